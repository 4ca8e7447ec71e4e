// Where the crystallize preview crops the picture: never past the area it shows,
// on the cells' period, and far enough back that the effect rounds the crop's
// places as it rounds the whole picture's.
#include "filters/CrystalCrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A pixel's place on the lattice as the effect computes it, and the power of two
// below it, which sets the place's rounding step.
float place(int pixel, float size)
{
    return float(pixel) / size + 1000.0f;
}

int range(float place)
{
    return std::ilogb(place);
}

// The slider's values from the first to the last, and the step sizes the palette gives them.
const int kValues[] = {1, 60, 100, 101, 150, 300, 737, 849, 850, 1000, 1149, 1150, 1550, 1999, 2000};

float cellSize(int value)
{
    return std::max(1.0f, float(value / 100.0));
}

} // namespace

TEST(CrystalCropTest, ThePeriodSpansAnEvenNumberOfLatticeSteps)
{
    for (const int v : kValues) {
        const int period = crystalPeriod(v);
        const int hundredths = std::max(v, 100); // of a pixel, per lattice step
        EXPECT_GT(period, 0) << v;
        EXPECT_EQ(period * 100 % hundredths, 0) << v;
        EXPECT_EQ(period * 100 / hundredths % 2, 0) << v;
    }
}

// For every slider value, areas at the picture's first pixel, where the places leave
// the origin's own range, inside, and up to the last pixel of a 6000-pixel picture.
TEST(CrystalCropTest, TheCropStartsAtOrBeforeTheAreaOnThePeriodWithTheWholePicturesRounding)
{
    constexpr int kLastPixel = 5999;
    constexpr int kReach = 2048; // how far back the preview may start to round alike
    for (const int v : kValues) {
        const float size = cellSize(v);
        const int period = crystalPeriod(v);
        const int margin = 2 * int(std::ceil(size)) + 2;
        const int leaves = int(std::ceil(24 * size)); // the first pixel whose place is 1024 or more
        for (const int first : {0, 1, margin, leaves - 1, leaves, leaves + 1, 600 - margin, 1013 - margin, 3000,
                                kLastPixel - 249 - margin, kLastPixel}) {
            for (const int last : {first, first + 183 + 2 * margin, first + 249 + 2 * margin, kLastPixel}) {
                if (first < 0 || last < first || last > kLastPixel)
                    continue;
                const std::string name =
                    "value " + std::to_string(v) + " pixels " + std::to_string(first) + " to " + std::to_string(last);
                const int start = crystalCropStart(first, last, size, period);
                EXPECT_GE(start, 0) << name;
                EXPECT_LE(start, first) << name;
                EXPECT_EQ(start % period, 0) << name;
                // Places below 1024 lie within 24 steps of the corner: the crop then
                // starts there and computes the whole picture's very places.
                if (place(first, size) < 1024.0f) {
                    EXPECT_EQ(start, 0) << name;
                    continue;
                }
                // Otherwise an area whose places share one range keeps that range in the
                // crop, as long as the start it takes lies within reach.
                const int whole = range(place(first, size));
                const bool reachable = (std::exp2(whole) - 1000.0) * size <= kReach;
                if (whole == range(place(last, size)) && reachable) {
                    EXPECT_EQ(range(place(first - start, size)), whole) << name;
                    EXPECT_EQ(range(place(last - start, size)), whole) << name;
                }
            }
        }
    }
}
