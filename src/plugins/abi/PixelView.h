#pragma once
// One picture's pixels as the effect algorithms see them: plain memory, no framework types, so
// the algorithms run and are tested without a host. The host fills it from a locked picture.
#include <cstddef>
#include <cstdint>

struct PixelView {
    std::uint8_t* base = nullptr; // row 0, pixel 0
    std::ptrdiff_t rowBytes = 0;  // distance between rows; may exceed width * bytesPerPixel
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerPixel = 4; // 4 (32-bit) or 3 (24-bit)
    // Byte offsets of the channels inside one pixel. For 32-bit pictures held as
    // QImage::Format_RGB32/ARGB32 on a little-endian machine: blue 0, green 1, red 2, alpha 3.
    // For 24-bit (QImage::Format_RGB888): red 0, green 1, blue 2, and no alpha (-1).
    std::int32_t alpha = 3;
    std::int32_t red = 2;
    std::int32_t green = 1;
    std::int32_t blue = 0;

    std::uint8_t* row(std::int32_t y) const { return base + y * rowBytes; }
    std::uint8_t* pixel(std::int32_t x, std::int32_t y) const { return row(y) + std::ptrdiff_t(x) * bytesPerPixel; }
    bool hasAlpha() const { return alpha >= 0; }
    bool isEmpty() const { return base == nullptr || width <= 0 || height <= 0; }
};
