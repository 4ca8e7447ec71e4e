#pragma once
// Chunks 0 .. count - 1 of a picture's rows shared by a number of workers: each worker starts on
// its own band of neighbouring chunks and then helps with the other bands where they are not yet
// done. A worker then mostly writes the memory it touched first (a new picture's pages, which
// the system clears on the core that touches them) and reads its rows in order. Which worker
// takes a chunk never changes what the chunk gives.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plugin {

class ChunkBands {
public:
    ChunkBands(int chunks, int workers) : m_bands(static_cast<std::size_t>(std::max(workers, 1)))
    {
        const int n = int(m_bands.size());
        for (int t = 0; t < n; ++t) {
            m_bands[std::size_t(t)].next = int(std::int64_t(chunks) * t / n);
            m_bands[std::size_t(t)].end = int(std::int64_t(chunks) * (t + 1) / n);
        }
    }

    // A worker number for the calling thread: 0, 1, 2... in the order of asking.
    int join() { return m_joined.fetch_add(1, std::memory_order_relaxed) % int(m_bands.size()); }

    // Calls take(chunk) for chunks until none is left or take returns false.
    template <class Take>
    void forEach(int own, Take&& take)
    {
        const int n = int(m_bands.size());
        for (int k = 0; k < n; ++k) {
            Band& band = m_bands[std::size_t((own + k) % n)];
            for (;;) {
                const int chunk = band.next.fetch_add(1, std::memory_order_relaxed);
                if (chunk >= band.end)
                    break;
                if (!take(chunk))
                    return;
            }
        }
    }

private:
    struct alignas(64) Band {
        std::atomic<int> next{0};
        int end = 0;
    };
    std::vector<Band> m_bands;
    std::atomic<int> m_joined{0};
};

} // namespace plugin
