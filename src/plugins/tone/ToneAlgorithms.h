#pragma once
// The tone effects' pixel work as plain functions over pixel views: the tables of gain,
// exposure, contrast stretch and equalize, and replace colour per row range; water drops are
// in WaterDrops.h.
// No host, no framework: the registration unit feeds them locked pictures.
#include "plugins/abi/PixelView.h"

#include <cstdint>
#include <functional>

namespace tone {

using Table = std::uint8_t[256];

// Gain and bias curves (single precision); gain and bias as given, not clamped. Entries that
// come out as not-a-number are 0.
void gainTable(float gain, float bias, Table table);
// 1 - e^(-x * exposure), scaled to 0..255 (single precision).
void exposureTable(float exposure, Table table);

// Each channel's smallest and largest value over the whole picture; rows split over threads.
struct ChannelRange {
    std::int32_t low[3] = {255, 255, 255}; // red, green, blue
    std::int32_t high[3] = {0, 0, 0};
};
ChannelRange channelRanges(const PixelView& picture, int threads);
// The table that stretches low..high onto 0..255.
void stretchTable(std::int32_t low, std::int32_t high, Table table);

// Per-channel histograms over the whole picture, counted in 64 bits.
struct Histograms {
    std::uint64_t count[3][256] = {};
};
Histograms histograms(const PixelView& picture, int threads);
// The equalizing table of one channel for a picture of pixels pixels (above 0).
void equalizeTable(const std::uint64_t count[256], std::uint64_t pixels, Table table);

// Replace colour over rows [first, end): source into destination (may be the same view); a mask
// view (or one with a null base) mixes the result back by the mask blend rule.
struct ReplaceColorParams {
    std::uint8_t source[3]; // red, green, blue
    std::uint8_t fill[3];
    std::int32_t tolerance; // 0..442
    bool outerFill;
    bool shading;
};
void replaceColorRows(const PixelView& source, const PixelView& destination, const PixelView& mask,
                      const ReplaceColorParams& params, std::int32_t first, std::int32_t end);

// Mixes source back into destination where the mask is not black, row by row;
// rowDone(row) after each row.
void blendWithMask(const PixelView& source, const PixelView& destination, const PixelView& mask,
                   const std::function<void(std::int32_t row)>& rowDone);

} // namespace tone
