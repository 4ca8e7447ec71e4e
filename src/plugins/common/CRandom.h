#pragma once
// The C library's srand/rand sequence (the additive feedback generator of glibc's default
// TYPE_3 state) for one seed, kept per call so no effect touches the process's own generator.
// Values are 0 .. 2^31 - 1.
#include <cstdint>

namespace plugin {
class CRandom
{
public:
    explicit CRandom(std::uint32_t seed)
    {
        if (seed == 0)
            seed = 1;
        std::int32_t r[34];
        r[0] = std::int32_t(seed);
        for (int i = 1; i < 31; ++i) {
            // 16807 * r mod (2^31 - 1) without overflow (Schrage), as the library does.
            const std::int32_t hi = r[i - 1] / 127773;
            const std::int32_t lo = r[i - 1] % 127773;
            std::int32_t word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            r[i] = word;
        }
        for (int i = 0; i < 31; ++i)
            m_state[i] = std::uint32_t(r[i]);
        m_front = 3;
        m_rear = 0;
        for (int i = 0; i < 310; ++i)
            step();
    }

    std::int32_t next() { return std::int32_t(step() >> 1); }
    // A value in [0, 1): next() x 2^-31.
    double fraction() { return next() * (1.0 / 2147483648.0); }

private:
    std::uint32_t step()
    {
        m_state[m_front] += m_state[m_rear];
        const std::uint32_t result = m_state[m_front];
        m_front = m_front + 1 == 31 ? 0 : m_front + 1;
        m_rear = m_rear + 1 == 31 ? 0 : m_rear + 1;
        return result;
    }

    std::uint32_t m_state[31];
    int m_front;
    int m_rear;
};
} // namespace plugin
