#pragma once
// The C library's srand/rand sequence (the additive feedback generator of glibc's default
// TYPE_3 state) for one seed, kept per call so no effect touches the process's own generator.
// Values are 0 .. 2^31 - 1.
#include <cstdint>

namespace plugin {
class CRandom {
public:
    explicit CRandom(std::uint32_t seed)
    {
        if (seed == 0)
            seed = 1;
        std::int32_t r[31];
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
        // The library's ring of 31 words, stepped over the 310 values it discards...
        std::uint32_t ring[31];
        for (int i = 0; i < 31; ++i)
            ring[i] = std::uint32_t(r[i]);
        int front = 3, rear = 0;
        for (int i = 0; i < 310; ++i) {
            ring[front] += ring[rear];
            front = front + 1 == 31 ? 0 : front + 1;
            rear = rear + 1 == 31 ? 0 : rear + 1;
        }
        // ...then laid out oldest first, so the sequence grows in bulk: v[i] = v[i - 31] + v[i - 3].
        for (int i = 0; i < 31; ++i)
            m_buffer[kSize - 31 + i] = ring[(front + i) % 31];
        m_next = kSize;
    }

    std::int32_t next()
    {
        if (m_next == kSize)
            refill();
        return std::int32_t(m_buffer[m_next++] >> 1);
    }
    // A value in [0, 1): next() x 2^-31.
    double fraction() { return next() * (1.0 / 2147483648.0); }

private:
    static constexpr int kSize = 31 + 3 * 171;

    void refill()
    {
        for (int i = 0; i < 31; ++i)
            m_buffer[i] = m_buffer[kSize - 31 + i];
        // Three interleaved chains, each in a register: v[i - 3] is the chain's last value.
        std::uint32_t a = m_buffer[28], b = m_buffer[29], c = m_buffer[30];
        for (int i = 31; i < kSize; i += 3) {
            a += m_buffer[i - 31];
            b += m_buffer[i - 30];
            c += m_buffer[i - 29];
            m_buffer[i] = a;
            m_buffer[i + 1] = b;
            m_buffer[i + 2] = c;
        }
        m_next = 31;
    }

    std::uint32_t m_buffer[kSize];
    int m_next;
};
} // namespace plugin
