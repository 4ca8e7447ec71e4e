#pragma once
// The guard every part routine passes before it touches a pixel: source and destination of the
// size the effect was prepared for, of one format with red, green and blue, a colour mask (if
// any; read with its own pixel step) at least as large, and the rows clipped to the picture.
#include "plugins/abi/PixelView.h"

#include <algorithm>
#include <cstdint>

namespace plugin {

inline bool clipRows(const PixelView& src, const PixelView& dst, const PixelView* mask, std::int32_t width,
                     std::int32_t height, std::int32_t& rowBegin, std::int32_t& rowEnd)
{
    if (src.width != width || dst.width != width || src.height != height || dst.height != height)
        return false;
    if (src.bytesPerPixel < 3 || dst.bytesPerPixel != src.bytesPerPixel || !src.base || !dst.base)
        return false;
    if (mask && (mask->width < width || mask->height < height || mask->bytesPerPixel < 3 || !mask->base))
        return false;
    rowBegin = std::max(rowBegin, std::int32_t(0));
    rowEnd = std::min(rowEnd, height);
    return rowBegin < rowEnd && width > 0;
}

} // namespace plugin
