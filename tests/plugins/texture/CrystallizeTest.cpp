/*
 * Checks the crystallize renderer directly. A Crystallizer built from settings and the picture
 * size renders a range of rows from a source view into a destination view, mixed through a mask
 * when one is given. The crystallize helper copies the source and renders every row in one call.
 * The other tests compare that result with renders split into chunks or single rows, with 3-byte
 * layouts and with both point-table modes. They also build a per-pixel reference from nearest()
 * and edgeFactor(), which must match byte for byte. Limit helpers and hostile settings are checked
 * for defined pixels and untouched padding.
 */
#include "TestPictures.h"

#include "plugins/texture/Crystallize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace texture;

namespace {

// Displaced points are shared by a run up to a limit, else displaced band by band per row range.
const std::size_t kPointTables[] = {Crystallizer::kSharedPoints, 0};

// The destination starts as a copy of the source, so any pixel the renderer does not write keeps
// its source value.
TestPicture crystallize(const CrystallizeSettings& settings, const TestPicture& src, const TestPicture* mask = nullptr,
                        std::size_t sharedPoints = Crystallizer::kSharedPoints)
{
    TestPicture dst(src);
    const Crystallizer c(settings, src.view.width, src.view.height, sharedPoints);
    c.renderRows(src.view, dst.view, mask ? &mask->view : nullptr, 0, src.view.height);
    return dst;
}

// The four valid cell types; isCellType rejects 0 and 5.
const std::int32_t kTypes[] = {kTriangle, kSquare, kHexagon, kBigAndSmall};

} // namespace

TEST(Crystallize, SizeAndTypeLimits)
{
    // Sizes are clamped to 1..300. NaN gives 16, the same as the plain value 16.
    EXPECT_EQ(limitCellSize(0.5f), 1.0f);
    EXPECT_EQ(limitCellSize(1000.0f), 300.0f);
    EXPECT_EQ(limitCellSize(16.0f), 16.0f);
    EXPECT_EQ(limitCellSize(std::nanf("")), 16.0f);
    EXPECT_EQ(limitCellSize(std::numeric_limits<float>::infinity()), 300.0f);
    EXPECT_EQ(limitCellSize(-std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_FALSE(isCellType(0));
    EXPECT_FALSE(isCellType(5));
    EXPECT_EQ(pointsPerCell(kTriangle), 2);
    EXPECT_EQ(pointsPerCell(kSquare), 1);
    EXPECT_EQ(pointsPerCell(kHexagon), 1);
    EXPECT_EQ(pointsPerCell(kBigAndSmall), 2);
}

TEST(Crystallize, SquareCellsTakeTheirCentreAndTiesTakeTheEdgeColour)
{
    // Size 10: cells of 10 pixels centred at 5, 15, 25... A pixel on a cell border (column or
    // row a multiple of 10, the picture's first included) is as far from two points: edge colour.
    TestPicture src(40, 30);
    src.fill(testPattern);
    CrystallizeSettings s;
    s.type = kSquare;
    s.size = 10.0f;
    s.edgeWidth = 0.001f;
    s.edgeColor = 0x336699;
    const TestPicture dst = crystallize(s, src);
    for (std::int32_t y = 0; y < 30; ++y)
        for (std::int32_t x = 0; x < 40; ++x) {
            const bool border = x % 10 == 0 || y % 10 == 0;
            // x / 10 * 10 + 5 is the centre of the pixel's cell; for example x = 23 reads column
            // 25.
            const std::uint32_t expected = border ? 0x336699u : src.rgb(x / 10 * 10 + 5, y / 10 * 10 + 5);
            ASSERT_EQ(dst.rgb(x, y), expected) << x << "," << y;
            ASSERT_EQ(dst.alpha(x, y), src.alpha(x, y));
        }
    // With hidden edges a tie takes the mean of the two cells: (5, 5) and (15, 5) for (10, 5).
    s.hideEdges = true;
    src.set(5, 5, 100, 0, 255);
    src.set(15, 5, 201, 50, 0);
    const TestPicture hidden = crystallize(s, src);
    // The means are (100 + 201) / 2 = 150.5, (0 + 50) / 2 = 25 and (255 + 0) / 2 = 127.5. The
    // fractions are dropped, giving 0x96, 0x19 and 0x7F.
    EXPECT_EQ(hidden.rgb(10, 5), 0x96197Fu); // 150, 25, 127
    // Column 12 is nearer the point at 15, so it takes that cell's colour.
    EXPECT_EQ(hidden.rgb(12, 5), src.rgb(15, 5));
}

TEST(Crystallize, EdgeFactor)
{
    CrystallizeSettings s; // edge width 0.4: full cell colour from a distance gap of 0.16 on
    const Crystallizer c(s, 1, 1);
    EXPECT_EQ(c.edgeFactor(0.2f, 0.2f), 0.0f);
    EXPECT_EQ(c.edgeFactor(0.2f, 0.2f + 0.16f), 1.0f);
    EXPECT_EQ(c.edgeFactor(0.0f, 0.5f), 1.0f);
    // Here u = gap / width / width. A gap of 0.08 gives u = 0.5 and 0.25 * (3 - 1) = 0.5. A gap of
    // 0.04 below gives u = 0.25 and 0.0625 * 2.5 = 0.15625.
    EXPECT_NEAR(c.edgeFactor(0.0f, 0.08f), 0.5f, 1e-6f); // u = 0.5: 0.25 * 2
    EXPECT_NEAR(c.edgeFactor(0.0f, 0.04f), 0.15625f, 1e-6f);
    // Width 0: a gap gives the cell colour, a tie the edge; NaN width: everything is edge.
    s.edgeWidth = 0.0f;
    const Crystallizer zero(s, 1, 1);
    EXPECT_EQ(zero.edgeFactor(0.3f, 0.30001f), 1.0f);
    EXPECT_EQ(zero.edgeFactor(0.3f, 0.3f), 0.0f);
    s.edgeWidth = std::nanf("");
    const Crystallizer nan(s, 1, 1);
    EXPECT_EQ(nan.edgeFactor(0.0f, 1.0f), 0.0f);

    // Around the squared width, where the band ends, the factor is the formula's to the bit.
    for (const float width : {0.4f, 0.013f, 3.7f, -0.25f, 1e-3f}) {
        s.edgeWidth = width;
        const Crystallizer banded(s, 1, 1);
        for (int i = 0; i < 4000; ++i) {
            // The gaps sweep 0.98 to 1.02 times width squared, so u crosses 1, where the factor is
            // capped. The negative width still squares to a positive band.
            const float gap = width * width * (0.98f + 0.04f * float(i) / 4000.0f);
            const float u = (gap / width) / width;
            const float expected = u >= 1.0f ? 1.0f : (u > 0.0f ? u * u * (3.0f - 2.0f * u) : 0.0f);
            ASSERT_EQ(banded.edgeFactor(0.0f, gap), expected) << width << " " << gap;
        }
    }
}

TEST(Crystallize, CellShapes)
{
    CrystalPoint p[3];
    const auto nearestOf = [&p](std::int32_t type, float qx, float qy) {
        CrystallizeSettings s;
        s.type = type;
        // nearest() fills all three entries. p[0] is the nearest point; p[1] and p[2] follow with
        // their distances.
        Crystallizer(s, 1, 1).nearest(qx, qy, p);
        return p[0];
    };
    // Hexagons: even cell columns at (0.75, 0), odd ones at (0.75, 0.5).
    EXPECT_EQ(nearestOf(kHexagon, 1000.8f, 1000.1f).x, 1000.75f);
    EXPECT_EQ(p[0].y, 1000.0f);
    EXPECT_EQ(nearestOf(kHexagon, 1001.7f, 1000.6f).y, 1000.5f);
    EXPECT_EQ(p[0].x, 1001.75f);
    // Triangles: even cell rows (0.25, 0.35) and (0.75, 0.65), odd rows mirrored.
    EXPECT_EQ(nearestOf(kTriangle, 1000.2f, 1000.3f).x, 1000.25f);
    EXPECT_EQ(nearestOf(kTriangle, 1000.7f, 1001.3f).x, 1000.75f);
    EXPECT_EQ(nearestOf(kTriangle, 1000.2f, 1001.6f).x, 1000.25f);
    EXPECT_EQ(p[0].y, 1001.65f);
    nearestOf(kTriangle, 1000.7f, 1001.3f);
    EXPECT_EQ(p[0].y, 1001.35f);
    // Big and small: the far point's distances weigh 1.6, so (0.46, 0.46) is nearer the point
    // at 0.207 although 0.707 lies closer.
    EXPECT_EQ(nearestOf(kBigAndSmall, 1000.46f, 1000.46f).x, 1000.207f);
    EXPECT_EQ(nearestOf(kBigAndSmall, 1000.7f, 1000.7f).x, 1000.707f);
    // Squares: the second and third are the neighbours.
    nearestOf(kSquare, 1000.6f, 1000.5f);
    EXPECT_EQ(p[0].x, 1000.5f);
    EXPECT_EQ(p[1].x, 1001.5f);
    // From x = 1000.6, the point at 1001.5 is 0.9 away. The third point is a row away: sqrt(0.1 *
    // 0.1 + 1).
    EXPECT_NEAR(p[1].distance, 0.9f, 1e-4f);
    EXPECT_NEAR(p[2].distance, std::sqrt(0.1f * 0.1f + 1.0f), 1e-4f);
}

TEST(Crystallize, DisorderedPointsAreLookedUpAsTheSearchComputesThem)
{
    // The renderer displaces each cell's points once, in a table shared by the run or band by
    // band; every pixel must still take the colour of the point a search displacing them on
    // every look-up finds.
    const std::int32_t width = 70, height = 45;
    TestPicture src(width, height);
    src.fill(testPattern);
    const auto sample = [](float v, std::int32_t limit) {
        // This turns a lattice coordinate back into a pixel, clamped to the picture. For example,
        // v = 1001.25 gives 7.5, which becomes pixel 7.
        const std::int32_t at = std::int32_t((v - 1000.0f) * 6.0f);
        return at < 0 ? 0 : (at >= limit ? limit - 1 : at);
    };
    for (const std::int32_t type : kTypes) {
        CrystallizeSettings s;
        s.type = type;
        s.size = 6.0f;
        s.disorder = 0.6f;
        s.edgeColor = 0x102030;
        const Crystallizer c(s, width, height);
        TestPicture expected(src);
        CrystalPoint p[3];
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                c.nearest(float(x) / 6.0f + 1000.0f, float(y) / 6.0f + 1000.0f, p);
                const std::uint32_t s0 = src.rgb(sample(p[0].x, width), sample(p[0].y, height));
                const float t = c.edgeFactor(p[0].distance, p[1].distance);
                const auto channel = [t](std::uint32_t edge, std::uint32_t cell) {
                    // Each channel moves from the edge colour toward the cell colour by t and is
                    // truncated to a byte. Alpha stays the source's.
                    return std::uint8_t(float(edge) + (float(cell) - float(edge)) * t);
                };
                expected.set(x, y, channel(0x10, s0 >> 16), channel(0x20, (s0 >> 8) & 0xFF), channel(0x30, s0 & 0xFF),
                             src.alpha(x, y));
            }
        for (const std::size_t shared : kPointTables)
            EXPECT_EQ(crystallize(s, src, nullptr, shared).bytes, expected.bytes) << type << " shared " << shared;
    }
}

TEST(Crystallize, MaskWhiteKeepsTheSourceBlackTheEffectGreyMixes)
{
    TestPicture src(30, 20);
    src.fill(testPattern);
    TestPicture mask(30, 20);
    // Mask columns 0..9 are white, 10..19 black, and the rest 0x80C040: red 128, green 192 and
    // blue 64.
    mask.fill([](std::int32_t x, std::int32_t) { return x < 10 ? 0xFFFFFFu : (x < 20 ? 0u : 0x80C040u); });
    CrystallizeSettings s;
    s.size = 5.0f;
    const TestPicture plain = crystallize(s, src);
    const TestPicture masked = crystallize(s, src, &mask);
    // The same mask in a 3-byte layout must give the same bytes.
    TestPicture mask24(30, 20, 3, 2); // read in its own layout
    mask24.fill([](std::int32_t x, std::int32_t) { return x < 10 ? 0xFFFFFFu : (x < 20 ? 0u : 0x80C040u); });
    EXPECT_EQ(crystallize(s, src, &mask24).bytes, masked.bytes);
    for (std::int32_t y = 0; y < 20; ++y)
        for (std::int32_t x = 0; x < 30; ++x) {
            if (x < 10) {
                ASSERT_EQ(masked.rgb(x, y), src.rgb(x, y));
            } else if (x < 20) {
                ASSERT_EQ(masked.rgb(x, y), plain.rgb(x, y));
            } else {
                // Each grey channel m weighs the source by m and the effect by 255 - m. Red uses
                // 128 and 127; green and blue follow from 192 and 64.
                ASSERT_EQ(masked.red(x, y), (plain.red(x, y) * 127 + src.red(x, y) * 128) >> 8);
                ASSERT_EQ(masked.green(x, y), (plain.green(x, y) * 63 + src.green(x, y) * 192) >> 8);
                ASSERT_EQ(masked.blue(x, y), (plain.blue(x, y) * 191 + src.blue(x, y) * 64) >> 8);
            }
        }
}

TEST(Crystallize, SplitRowsGiveTheSamePixels)
{
    const std::int32_t width = 211, height = 150;
    TestPicture src(width, height), mask(width, height);
    src.fill(testPattern);
    mask.fill([](std::int32_t x, std::int32_t y) { return (x / 7 + y / 5) % 3 == 0 ? 0xFFFFFFu : 0x204080u; });
    const auto check = [&](const CrystallizeSettings& s, const TestPicture* m, std::size_t shared) {
        SCOPED_TRACE(testing::Message() << "type " << s.type << " disorder " << s.disorder << " mask " << bool(m)
                                        << " shared " << shared);
        const TestPicture whole = crystallize(s, src, m, shared);
        const Crystallizer c(s, width, height, shared);
        TestPicture split(src);
        // Chunks of 8 rows must give the bytes of the whole render.
        runInChunks(height, 8, [&](std::int32_t begin, std::int32_t end) {
            c.renderRows(src.view, split.view, m ? &m->view : nullptr, begin, end);
        });
        EXPECT_EQ(split.bytes, whole.bytes);
        // A fresh Crystallizer, rendering one row at a time from the bottom up, must match as
        // well, so neither the order nor the size of row ranges may change a pixel.
        const Crystallizer fresh(s, width, height, shared);
        TestPicture rows(src);
        for (std::int32_t y = height - 1; y >= 0; --y)
            fresh.renderRows(src.view, rows.view, m ? &m->view : nullptr, y, y + 1);
        EXPECT_EQ(rows.bytes, whole.bytes);
    };
    for (const std::int32_t type : kTypes)
        for (const float disorder : {0.0f, 0.8f, 3.0f})
            for (const TestPicture* m : std::initializer_list<const TestPicture*>{nullptr, &mask})
                for (const std::size_t shared : kPointTables) {
                    CrystallizeSettings s;
                    s.type = type;
                    // Squares use size 1; the other types use 7.5.
                    s.size = type == kSquare ? 1.0f : 7.5f;
                    s.disorder = disorder;
                    s.hideEdges = type == kTriangle;
                    check(s, m, shared);
                }
}

TEST(Crystallize, TwentyFourBitPicturesGiveTheSamePixels)
{
    // 4-byte and 3-byte pixels; each picture's fourth argument differs. Both renders must keep the
    // row padding and agree on every colour.
    TestPicture src32(53, 31, 4, 8), src24(53, 31, 3, 7);
    src32.fill(testPattern);
    src24.fill(testPattern);
    for (const std::int32_t type : kTypes) {
        CrystallizeSettings s;
        s.type = type;
        s.size = 4.5f;
        s.disorder = 0.3f;
        const TestPicture a = crystallize(s, src32);
        const TestPicture b = crystallize(s, src24);
        EXPECT_TRUE(a.paddingIntact());
        EXPECT_TRUE(b.paddingIntact());
        for (std::int32_t y = 0; y < 31; ++y)
            for (std::int32_t x = 0; x < 53; ++x)
                ASSERT_EQ(a.rgb(x, y), b.rgb(x, y));
    }
}

TEST(Crystallize, HostileParametersGiveDefinedPixels)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    TestPicture src(23, 19, 4, 4);
    src.fill(testPattern);
    struct Case {
        float size, disorder, edgeWidth;
        std::int32_t type;
    };
    // NaN and infinite sizes, disorders and widths, plus a type of 99. Each must render, keep the
    // padding, and give the same bytes in chunks of 3 rows.
    const Case cases[] = {{nan, 0.0f, 0.4f, 3},    {inf, 1e30f, 0.4f, 1},   {1.0f, inf, 0.0f, 2},
                          {16.0f, nan, nan, 4},    {-inf, -1e38f, -inf, 3}, {3.0f, 3e38f, 1e-30f, 4},
                          {0.0f, 50.0f, 0.4f, 99}, {2.0f, 0.0f, 0.0f, 2}};
    for (const Case& k : cases) {
        CrystallizeSettings s;
        s.size = k.size;
        s.disorder = k.disorder;
        s.edgeWidth = k.edgeWidth;
        s.type = k.type;
        for (const bool hide : {false, true}) {
            s.hideEdges = hide;
            const TestPicture dst = crystallize(s, src);
            EXPECT_TRUE(dst.paddingIntact());
            const Crystallizer c(s, 23, 19);
            TestPicture split(src);
            runInChunks(19, 3,
                        [&](std::int32_t b, std::int32_t e) { c.renderRows(src.view, split.view, nullptr, b, e); });
            EXPECT_EQ(split.bytes, dst.bytes);
        }
    }
    // One pixel, no rows, short or foreign masks, 8-bit pictures: nothing outside is touched.
    TestPicture one(1, 1);
    one.fillColor(0x123456);
    CrystallizeSettings s;
    s.type = kSquare; // four points at the same distance from the pixel
    s.edgeWidth = 0.0f;
    // With width 0, a tie between equally distant points takes the edge colour, giving 0 here.
    EXPECT_EQ(crystallize(s, one).rgb(0, 0), 0x000000u) << "a tie with the cell beyond the edge";
    s.edgeWidth = 0.4f;
    s.hideEdges = true;
    // Hidden edges take the mean of tied cells. Every cell here reads the one pixel, so its colour
    // comes back unchanged.
    EXPECT_EQ(crystallize(s, one).rgb(0, 0), 0x123456u);
    TestPicture empty(4, 0);
    EXPECT_EQ(crystallize(s, empty).bytes, empty.bytes);
    const Crystallizer c(s, 23, 19);
    // An 18-row mask, a 1-byte mask, rows 19..40 beyond the picture, and a 1-byte source. None of
    // these may write a pixel.
    TestPicture out(src), shortMask(23, 18), thinMask(23, 19, 1), gray(23, 19, 1);
    c.renderRows(src.view, out.view, &shortMask.view, 0, 19);
    c.renderRows(src.view, out.view, &thinMask.view, 0, 19);
    c.renderRows(src.view, out.view, nullptr, 19, 40);
    EXPECT_EQ(out.bytes, src.bytes);
    TestPicture grayOut(gray);
    c.renderRows(gray.view, grayOut.view, nullptr, 0, 19);
    EXPECT_EQ(grayOut.bytes, gray.bytes);
}

TEST(Crystallize, PicturesWiderThanSinglePrecisionCounts)
{
    // Beyond 2^24 columns the lattice coordinates of neighbouring pixels round together; the
    // pixels there still take the colour of the point a search from scratch finds.
    const std::int32_t width = (1 << 24) + 3000;
    TestPicture src(width, 1);
    for (std::int32_t x = width - 600; x < width; ++x)
        src.set(x, 0, std::uint8_t(x), std::uint8_t(x >> 3), std::uint8_t(x >> 6));
    CrystallizeSettings s;
    s.type = kSquare;
    s.size = 1.0f;
    const Crystallizer c(s, width, 1);
    TestPicture dst(src);
    c.renderRows(src.view, dst.view, nullptr, 0, 1);
    CrystalPoint p[3];
    for (std::int32_t x = width - 600; x < width; ++x) {
        c.nearest(float(x) + 1000.0f, 1000.0f, p);
        const auto at = [width](float v) { return std::min(width - 1, std::max(0, std::int32_t(v - 1000.0f))); };
        const std::uint32_t s0 = src.rgb(at(p[0].x), 0);
        const float t = c.edgeFactor(p[0].distance, p[1].distance);
        // The edge term is left out. This matches the earlier blend only when the edge colour is
        // 0.
        const auto channel = [t](std::uint32_t cell) { return std::uint32_t(float(cell) * t); };
        ASSERT_EQ(dst.rgb(x, 0), channel(s0 >> 16) << 16 | channel((s0 >> 8) & 0xFF) << 8 | channel(s0 & 0xFF)) << x;
    }
}
