#pragma once
// Pictures in plain memory for the effect algorithms: 32-bit (blue, green, red, alpha) or 24-bit
// (red, green, blue) pixels with optional padding after each row, which the tests check is
// never written.
#include "plugins/abi/PixelView.h"

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

struct TestPicture {
    static constexpr std::uint8_t kPadByte = 0xA5;

    std::vector<std::uint8_t> bytes;
    PixelView view;

    TestPicture(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel = 4, std::int32_t pad = 0)
    {
        view.width = width;
        view.height = height;
        view.bytesPerPixel = bytesPerPixel;
        view.rowBytes = std::ptrdiff_t(width) * bytesPerPixel + pad;
        if (bytesPerPixel == 3) {
            view.red = 0;
            view.green = 1;
            view.blue = 2;
            view.alpha = -1;
        } else if (bytesPerPixel == 1) {
            view.red = view.green = view.blue = 0;
            view.alpha = -1;
        }
        bytes.assign(std::size_t(view.rowBytes) * std::size_t(height > 0 ? height : 0) + 1, kPadByte);
        view.base = bytes.data();
    }
    TestPicture(const TestPicture& other) : bytes(other.bytes), view(other.view) { view.base = bytes.data(); }
    TestPicture& operator=(const TestPicture& other)
    {
        bytes = other.bytes;
        view = other.view;
        view.base = bytes.data();
        return *this;
    }

    void set(std::int32_t x, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0x5A)
    {
        std::uint8_t* p = view.pixel(x, y);
        p[view.red] = r;
        p[view.green] = g;
        p[view.blue] = b;
        if (view.hasAlpha())
            p[view.alpha] = a;
    }
    // Every pixel from a function of its position giving &hRRGGBB.
    void fill(const std::function<std::uint32_t(std::int32_t, std::int32_t)>& rgb)
    {
        for (std::int32_t y = 0; y < view.height; ++y)
            for (std::int32_t x = 0; x < view.width; ++x) {
                const std::uint32_t c = rgb(x, y);
                set(x, y, std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c));
            }
    }
    void fillColor(std::uint32_t rgb)
    {
        fill([rgb](std::int32_t, std::int32_t) { return rgb; });
    }
    std::uint8_t red(std::int32_t x, std::int32_t y) const { return view.pixel(x, y)[view.red]; }
    std::uint8_t green(std::int32_t x, std::int32_t y) const { return view.pixel(x, y)[view.green]; }
    std::uint8_t blue(std::int32_t x, std::int32_t y) const { return view.pixel(x, y)[view.blue]; }
    std::uint32_t rgb(std::int32_t x, std::int32_t y) const
    {
        return std::uint32_t(red(x, y)) << 16 | std::uint32_t(green(x, y)) << 8 | blue(x, y);
    }
    std::uint8_t alpha(std::int32_t x, std::int32_t y) const { return view.pixel(x, y)[view.alpha]; }
    // Whether every byte beyond a row's last pixel (and after the last row) is untouched.
    bool paddingIntact() const
    {
        const std::ptrdiff_t used = std::ptrdiff_t(view.width) * view.bytesPerPixel;
        for (std::int32_t y = 0; y < view.height; ++y)
            for (std::ptrdiff_t i = used; i < view.rowBytes; ++i)
                if (bytes[std::size_t(y * view.rowBytes + i)] != kPadByte)
                    return false;
        return bytes.back() == kPadByte;
    }
};

// A varied picture: every pixel a different mix.
inline std::uint32_t testPattern(std::int32_t x, std::int32_t y)
{
    return std::uint32_t((x * 37 + y * 11) & 0xFF) << 16 | std::uint32_t((x * 5 + y * 29 + 60) & 0xFF) << 8
        | std::uint32_t((x * y + 3 * x + 7) & 0xFF);
}

// Runs a row routine over [0, height) in chunks that start at multiples of four rows, one thread
// per chunk, as the host's runner may.
inline void runInChunks(std::int32_t height, std::int32_t chunks,
                        const std::function<void(std::int32_t, std::int32_t)>& part)
{
    std::int32_t per = (height + chunks - 1) / chunks;
    per = (per + 3) / 4 * 4;
    std::vector<std::thread> threads;
    for (std::int32_t begin = 0; begin < height; begin += per)
        threads.emplace_back(part, begin, std::min(height, begin + per));
    for (auto& t : threads)
        t.join();
}
