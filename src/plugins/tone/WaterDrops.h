#pragma once
// Water drops, the tone bundle's largest effect, as a plain function over pixel views.
#include "plugins/abi/PixelView.h"

#include <cstdint>
#include <functional>

namespace tone {

// Water drops: destination receives a copy of source's colours with density drops of up to
// largestDropSize - 1 pixels across, placed by the C library's generator seeded with seed.
// progress(done) is called with done counted against total as the drops proceed.
struct WaterDropsParams {
    std::int32_t largestDropSize; // 2..100
    std::int32_t density;         // 1..1000
    bool shading;
    std::uint32_t seed;
    std::int32_t total; // progress total
    int threads = 1;    // the drops' drawing runs on up to this many threads, same pixels
    std::function<void(std::int32_t done)> progress;
};
void waterDrops(const PixelView& source, const PixelView& destination, const WaterDropsParams& params);

} // namespace tone
