#pragma once
// The C library's rand() sequence for a seed, as a value each call owns: the effects draw
// reproducible numbers without touching the process-wide generator other code may use. This is
// the additive feedback generator behind srand()/rand() of the GNU C library (degree 31,
// separation 3, seeded by a Lehmer sequence, first 310 outputs dropped), so a seed gives the
// same numbers the library would.
#include <cstdint>

namespace plugins {

class CRandom
{
public:
    static constexpr std::int32_t kMax = 2147483647;  // values are 0 .. kMax

    explicit CRandom(std::uint32_t seed) { seedWith(seed); }

    void seedWith(std::uint32_t seed)
    {
        if (seed == 0)
            seed = 1;
        m_state[0] = std::int32_t(seed);
        std::int32_t word = std::int32_t(seed);
        for (int i = 1; i < kDegree; ++i) {
            // 16807 * word mod (2^31 - 1), without overflowing 32 bits.
            const long hi = word / 127773;
            const long lo = word % 127773;
            long next = 16807 * lo - 2836 * hi;
            if (next < 0)
                next += 2147483647;
            word = std::int32_t(next);
            m_state[i] = word;
        }
        m_front = kSeparation;
        m_rear = 0;
        for (int i = 0; i < kDegree * 10; ++i)
            next();
    }

    std::int32_t next()
    {
        const std::uint32_t value = std::uint32_t(m_state[m_front]) + std::uint32_t(m_state[m_rear]);
        m_state[m_front] = std::int32_t(value);
        if (++m_front == kDegree)
            m_front = 0;
        if (++m_rear == kDegree)
            m_rear = 0;
        return std::int32_t(value >> 1);
    }

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::int32_t m_state[kDegree] = {};
    int m_front = 0;
    int m_rear = 0;
};

}  // namespace plugins
