#pragma once
// The distort effects' pixel work as plain functions over pixel views: diffuse, the polar
// mapping with its bilinear sampling, and interlace over a row range. No host, no framework.
#include "plugins/abi/PixelView.h"

#include <cstdint>
#include <functional>

namespace distort {

// Diffuse: every pixel of picture is swapped (blur false) or averaged (blur true) with a
// partner drawn within radius rows and columns, in reading order, with the C library's
// generator seeded with seed. With a mask view (base not null) only pixels whose mask is
// black take part. rowDone(row) after each row.
void diffuse(const PixelView& picture, std::int64_t radius, bool blur, const PixelView& mask, std::uint32_t seed,
             const std::function<void(std::int32_t row)>& rowDone);

// Where the polar mapping samples the source for the destination pixel (x, y) of a picture of
// width by height.
struct Sample {
    double x, y;
};
// The polar-to-rectangular direction of a column: a sample lies at the centre plus t times it.
struct Direction {
    double x, y;
};
Direction depolarDirection(std::int32_t x, std::int32_t width, bool flipMapping);
Sample polarSample(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool rectangularToPolar,
                   bool flipMapping);

// Polar coordinates over rows [first, end) of destination, sampling source bilinearly; back is
// the pixel (in the picture's own layout) for samples outside the picture.
void polarRows(const PixelView& source, const PixelView& destination, const std::uint8_t* back, bool rectangularToPolar,
               bool flipMapping, std::int32_t first, std::int32_t end);

// Interlace over rows [first, end): horizontal and vertical each 0, 1 or 2; the pattern counts
// from the range's first row. back is the colour (red, green, blue). A mask view (base not null)
// mixes the back colour with the source by the mask blend rule.
void interlaceRows(const PixelView& source, const PixelView& destination, const PixelView& mask,
                   std::int32_t horizontal, std::int32_t vertical, const std::uint8_t back[3], std::int32_t first,
                   std::int32_t end);

} // namespace distort
