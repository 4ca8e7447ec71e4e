// Marking every frame that overlaps another at once must answer as asking every pair.
#include "model/LayoutOverlap.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the editor marked before: a frame is red when isOverlapping holds with any other.
std::vector<bool> pairwise(const Layout& layout)
{
    const int count = int(layout.layouts.size());
    std::vector<bool> marked(size_t(count), false);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            if (i != j && layout.isOverlapping(i, j))
                marked[size_t(i)] = true;
        }
    }
    return marked;
}

QString describe(const Layout& layout)
{
    QString text;
    for (const LayoutValues& f : layout.layouts)
        text += QStringLiteral("(%1 %2 %3 %4) ").arg(f.x).arg(f.y).arg(f.width).arg(f.height);
    return text;
}

struct Case {
    const char* name;
    std::vector<std::array<double, 4>> frames; // left, top, width, height
    std::vector<bool> overlapping;
};

TEST(LayoutOverlap, NamedCases)
{
    const Case cases[] = {
        {"empty", {}, {}},
        {"one frame", {{0, 0, 1, 1}}, {false}},
        {"edges touching left-right and top-bottom", {{0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}}, {false, false, false}},
        {"corners touching", {{0, 0, 1, 1}, {1, 1, 1, 1}}, {false, false}},
        {"containment", {{0, 0, 4, 4}, {1, 1, 1, 1}, {5, 5, 1, 1}}, {true, true, false}},
        {"identical frames", {{2, 2, 1, 1}, {2, 2, 1, 1}}, {true, true}},
        {"first and last overlap, the rest apart",
         {{0, 0, 2, 2}, {3, 0, 1, 1}, {3, 3, 1, 1}, {0, 3, 1, 1}, {1.5, 1.5, 1, 1}},
         {true, false, false, false, true}},
        {"a cross: neither holds a corner of the other", {{0, 1, 3, 1}, {1, 0, 1, 3}}, {true, true}},
        {"overlapping in x only", {{0, 0, 2, 1}, {1, 2, 2, 1}}, {false, false}},
        // A frame without width is a line; strictly inside another it overlaps it.
        {"a line inside a frame", {{0, 0, 2, 2}, {1, 0.5, 0, 1}}, {true, true}},
        {"a line on a frame's edge", {{0, 0, 2, 2}, {2, 0.5, 0, 1}}, {false, false}},
        // A negative width reaches back: x and x + width both inside the first frame's span.
        {"a negative width", {{0, 0, 4, 2}, {3, 0, -2, 1}}, {true, true}},
        {"a negative width outside", {{0, 0, 2, 2}, {3, 0, -2, 1}}, {false, false}},
        {"copies of a new frame, two inside a frame",
         {{-1, -1, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, {3, 3, 0, 0}},
         {true, true, true, false}},
        {"two lines crossing", {{0, 1, 2, 0}, {1, 0, 0, 2}}, {true, true}},
        {"two lines along each other", {{0, 1, 2, 0}, {1, 1, 2, 0}}, {false, false}},
        // 1e300 + 1 is 1e300: no extent, so it lies on nothing.
        {"a width lost to rounding", {{1e300, 0, 1, 1}, {1e300, 0, 1, 1}}, {false, false}},
        {"huge frames", {{-1e300, -1e300, 2e300, 2e300}, {0, 0, 1, 1}}, {true, true}},
        {"an infinite width", {{0, 0, kInf, 1}, {1e308, 0, 1e307, 1}}, {true, true}},
        {"infinite left and width sum to NaN", {{-kInf, 0, kInf, 1}, {0, 0, 1, 1}}, {false, false}},
        {"NaN overlaps nothing", {{kNaN, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, kNaN}}, {false, false, false}},
    };
    for (const Case& c : cases) {
        Layout layout;
        for (const auto& f : c.frames)
            layout.addFrame(f[0], f[1], f[2], f[3]);
        EXPECT_EQ(pairwise(layout), c.overlapping) << c.name << ": the expectation itself is wrong";
        EXPECT_EQ(overlappingFrames(layout), c.overlapping) << c.name;
    }
}

// Thousands of small layouts of values a file or the editor can hold, each
// compared frame by frame with the pairwise answer.
TEST(LayoutOverlap, MatchesEveryPairOnRandomLayouts)
{
    const double odd[] = {0,    -0.0,  1,      -1,    0.5,  2,     3,    -2.5,      1e-300,    5e-324,
                          1e16, 1e300, -1e300, 1e308, kInf, -kInf, kNaN, 1 + 1e-16, 0.1 + 0.2, 0.3};
    struct Pool {
        const char* name;
        int maxFrames;
        std::function<double(std::mt19937&)> value;
    };
    const Pool pools[] = {
        // Few values: equal edges, touching and identical frames are common.
        {"small grid", 12, [](std::mt19937& g) { return double(int(g() % 5)); }},
        {"half steps", 40, [](std::mt19937& g) { return double(int(g() % 13)) / 2 - 1; }},
        {"odd values", 10, [&odd](std::mt19937& g) { return odd[g() % std::size(odd)]; }},
        {"mixed", 25,
         [&odd](std::mt19937& g) { return g() % 4 == 0 ? odd[g() % std::size(odd)] : double(int(g() % 7)); }},
    };
    for (const Pool& pool : pools) {
        for (unsigned seed = 1; seed <= 3000; ++seed) {
            std::mt19937 generator(seed);
            Layout layout;
            const int frames = int(generator() % unsigned(pool.maxFrames + 1));
            for (int k = 0; k < frames; ++k) {
                const double x = pool.value(generator), y = pool.value(generator);
                const double w = pool.value(generator), h = pool.value(generator);
                layout.addFrame(x, y, w, h);
            }
            ASSERT_EQ(overlappingFrames(layout), pairwise(layout))
                << pool.name << " seed " << seed << ": " << describe(layout).toStdString();
        }
    }
}

// A sweep that keeps many frames open at once: long strips crossing small tiles.
TEST(LayoutOverlap, MatchesEveryPairOnCrowdedLayouts)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 generator(seed);
        Layout layout;
        for (int k = 0; k < 400; ++k) {
            const double x = int(generator() % 200) * 0.05, y = int(generator() % 200) * 0.05;
            if (generator() % 10 == 0)
                layout.addFrame(x, y, int(generator() % 3) * 0.05, 5);
            else
                layout.addFrame(x, y, int(generator() % 4 + 1) * 0.05, int(generator() % 4 + 1) * 0.05);
        }
        ASSERT_EQ(overlappingFrames(layout), pairwise(layout)) << "seed " << seed;
    }
}

} // namespace
