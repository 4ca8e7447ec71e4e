/*
 * Checks the texture renderer against formulas written out here and against other renderings of
 * the same picture. Each test builds TextureSettings, renders a TestPicture through the render
 * helper or straight through Texturer::renderRows, and compares bytes. Expected pixels come from
 * referenceValue, which gives a texture value in [0, 1], and referenceChannel, which mixes one
 * source channel with that value. The tests cover the seed-to-offset mapping, level limiting, the
 * per-pixel formulas of the five kinds in kKinds, masks, 24-bit layouts, row ranges split across
 * threads, and inputs that must leave the bytes untouched.
 */
#include "TestPictures.h"

#include "plugins/texture/Texturer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace texture;

namespace {

// The five kinds each per-kind loop runs through.
const TextureKind kKinds[] = {TextureKind::Clouds, TextureKind::Wood, TextureKind::Marble, TextureKind::Textile,
                              TextureKind::Labyrinth};

// Renders every row of src in one call into a copy of src, so any byte the renderer leaves alone
// keeps its source value and padding stays kPadByte.
TestPicture render(const TextureSettings& settings, const TestPicture& src, const TestPicture* mask = nullptr)
{
    // The copy constructor points dst.view.base at dst's own bytes, so the render writes into dst
    // and never into src.
    TestPicture dst(src);
    const Texturer texturer(settings, src.view.width, src.view.height);
    texturer.renderRows(src.view, dst.view, mask ? &mask->view : nullptr, 0, src.view.height);
    return dst;
}

// The texture value of a pixel straight from the noise generator, written out per texture.
float referenceValue(const TextureSettings& s, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y)
{
    // The offset shifts both coordinates by the same amount before the noise of this kind is
    // taken.
    const double n = noiseFor(s.kind).function2D(double(x + s.offset), double(y + s.offset));
    const double pi = 3.141592653589793;
    float v = 0.0f;
    switch (s.kind) {
    case TextureKind::Clouds:
        // Maps the noise around mid grey: n = 0 gives 0.5, and n = -0.5613805 at the origin gives
        // 0.2193.
        v = float(n) * 0.5f + 0.5f;
        break;
    case TextureKind::Labyrinth:
        v = std::fabs(float(n));
        break;
    case TextureKind::Marble: {
        // Algebraically 1/96, but the comparison is exact, so this float operation order has to
        // match the renderer's; the bands then move by x/96 + y/48, which makes them run
        // diagonally.
        const float perColumn = float(width) / 96.0f / float(width);
        const float perRow = float(height) / 48.0f / float(height);
        const float g = perColumn * float(x) + float(y) * perRow;
        v = std::fabs(float(std::sin((n + g) * pi)));
        break;
    }
    case TextureKind::Textile:
        // Sines in radians of noise plus row and plus column, each weighted by a quarter around
        // 0.5, so the result stays within [0, 1].
        v = 0.5f + 0.25f * (float(std::sin(n + y)) + float(std::sin(n + x)));
        break;
    case TextureKind::Wood: {
        // Distance from the centre in units of picture width and height; width / 2 is integer
        // division, so in a 300-wide picture the centre is column 150.
        const float dx = float(x - width / 2) / float(width);
        const float dy = float(y - height / 2) / float(height);
        const double d = std::sqrt(double(dx * dx + dy * dy));
        // The fabs halves the sine period, so v repeats every 1 / (2 rings) change in n + d; with
        // rings 7.5 that is every 1/15.
        v = std::fabs(float(std::sin(double(s.rings) * ((n + d) * pi) * 2.0)));
        break;
    }
    }
    // NaN passes both comparisons unchanged, so a NaN value stays NaN here.
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// With the texture colour the source fades linearly into the colour and the levels are ignored;
// otherwise the source is scaled by originalLevel and brightened by textureLevel times v. Example:
// source 200, levels 0.7 and 0.3, v 0.2193 gives 140 + 13.16, truncated to 153.
std::uint8_t referenceChannel(const TextureSettings& s, std::uint8_t source, float v, std::uint8_t color)
{
    const float f = float(source);
    const float r =
        s.useTextureColor ? f * (1.0f - v) + float(color) * v : f * s.originalLevel + f * s.textureLevel * v;
    return r > 255.0f ? 255 : std::uint8_t(r);
}

} // namespace

TEST(Texturer, LatticeOffsetIsTheFirstDrawOfTheSeedScaled)
{
    for (const unsigned seed : {1u, 7u, 1765432100u}) {
        std::srand(seed);
        // rand() / 2^31 lies in [0, 1), so scaling by 4999 and truncating gives 0 to 4998; seed 1
        // draws 1804289383, giving 4200.
        const std::int32_t expected = std::int32_t(double(std::rand()) / 2147483648.0 * 4999.0);
        EXPECT_EQ(latticeOffset(seed), expected);
        EXPECT_GE(latticeOffset(seed), 0);
        EXPECT_LE(latticeOffset(seed), 4998);
    }
}

TEST(Texturer, LevelsAreLimitedToZeroToOne)
{
    // Out-of-range levels and infinity are clamped, NaN becomes 0, and the result is a float, as
    // the exact double values of 0.7 and 0.3 below show.
    EXPECT_EQ(limitLevel(1.5), 1.0f);
    EXPECT_EQ(limitLevel(-0.2), 0.0f);
    EXPECT_EQ(limitLevel(std::nan("")), 0.0f);
    EXPECT_EQ(limitLevel(std::numeric_limits<double>::infinity()), 1.0f);
    EXPECT_EQ(double(limitLevel(0.7)), 0.699999988079071);
    EXPECT_EQ(double(limitLevel(0.3)), 0.30000001192092896);
}

TEST(Texturer, CloudsPixelAtTheLatticeOrigin)
{
    // With offset 0 every octave of pixel (0, 0) samples lattice value 0: N = -0.28179 * 1.9921875,
    // v = N / 2 + 1/2 = 0.2193; default levels 0.7 and 0.3 give 200 -> 153, 100 -> 76, 255 -> 195.
    TextureSettings s;
    // Offset 0 puts pixel (0, 0) on lattice point 0 at every octave.
    s.offset = 0;
    const Texturer texturer(s, 4, 3);
    EXPECT_NEAR(texturer.noiseAt(0, 0), -0.5613805, 1e-7);
    EXPECT_NEAR(texturer.valueAt(0, 0), 0.2193098, 1e-7);
    TestPicture src(4, 3);
    src.fillColor(0xC864FF);
    const TestPicture dst = render(s, src);
    EXPECT_EQ(dst.red(0, 0), 153);
    EXPECT_EQ(dst.green(0, 0), 76);
    EXPECT_EQ(dst.blue(0, 0), 195);
}

TEST(Texturer, EveryTextureMatchesItsFormulaAtEveryPixel)
{
    // The renderer evaluates the noise octave by octave over whole row segments from column
    // tables; each pixel must still come out as one evaluation of its own would give. The
    // picture is wider than one column block.
    const std::int32_t width = 300, height = 23;
    TestPicture src(width, height);
    src.fill(testPattern);
    for (const TextureKind kind : kKinds) {
        for (const bool useColor : {false, true}) {
            TextureSettings s;
            s.kind = kind;
            s.offset = 1234;
            s.rings = 7.5f;
            s.useTextureColor = useColor;
            s.textureColor = 0x20A0F0;
            s.originalLevel = 0.55f;
            s.textureLevel = 0.8f;
            const TestPicture dst = render(s, src);
            const Texturer texturer(s, width, height);
            for (std::int32_t y = 0; y < height; ++y)
                for (std::int32_t x = 0; x < width; ++x) {
                    const float v = referenceValue(s, width, height, x, y);
                    // Exact float equality: block-wise evaluation must give the same bits as one
                    // evaluation per pixel.
                    ASSERT_EQ(texturer.valueAt(x, y), v) << int(kind) << " at " << x << "," << y;
                    ASSERT_EQ(dst.red(x, y), referenceChannel(s, src.red(x, y), v, 0x20));
                    ASSERT_EQ(dst.green(x, y), referenceChannel(s, src.green(x, y), v, 0xA0));
                    ASSERT_EQ(dst.blue(x, y), referenceChannel(s, src.blue(x, y), v, 0xF0));
                    // Alpha is copied from the source unchanged.
                    ASSERT_EQ(dst.alpha(x, y), src.alpha(x, y));
                }
        }
    }
}

TEST(Texturer, FullLevelsLimitAtWhiteAndTextureColorIgnoresTheLevels)
{
    // Find pixels whose clouds value is exactly 1 and exactly 0.
    TextureSettings s;
    s.offset = 0;
    const std::int32_t width = 200, height = 200;
    const Texturer probe(s, width, height);
    // The first pixels in scan order whose clamped clouds value is exactly 1 and exactly 0; the
    // asserts below stop the test if the 200 by 200 probe finds none.
    std::int32_t oneX = -1, oneY = -1, zeroX = -1, zeroY = -1;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const float v = probe.valueAt(x, y);
            if (v == 1.0f && oneX < 0)
                oneX = x, oneY = y;
            if (v == 0.0f && zeroX < 0)
                zeroX = x, zeroY = y;
        }
    ASSERT_GE(oneX, 0);
    ASSERT_GE(zeroX, 0);

    TestPicture src(width, height);
    src.fillColor(0xC86400); // red 200, green 100
    s.originalLevel = 1.0f;
    s.textureLevel = 1.0f;
    TestPicture dst = render(s, src);
    // Both levels at 1 with v = 1 give 200 + 200 = 400 for red, limited to 255, and 100 + 100 =
    // 200 for green.
    EXPECT_EQ(dst.red(oneX, oneY), 255); // 400 limited
    EXPECT_EQ(dst.green(oneX, oneY), 200);
    EXPECT_EQ(dst.red(zeroX, zeroY), 200); // v = 0 adds nothing

    s.useTextureColor = true;
    s.textureColor = 0x336699;
    dst = render(s, src);
    // Mixing by v gives the texture colour alone at v = 1 and the source alone at v = 0.
    EXPECT_EQ(dst.rgb(oneX, oneY), 0x336699u);
    EXPECT_EQ(dst.rgb(zeroX, zeroY), 0xC86400u);
    s.originalLevel = 0.1f;
    s.textureLevel = 0.9f;
    // Changing the levels leaves every byte as before when the texture colour is used.
    EXPECT_EQ(render(s, src).bytes, dst.bytes);
}

TEST(Texturer, SameSeedSameTexture)
{
    TestPicture src(40, 30);
    src.fill(testPattern);
    TextureSettings a, b;
    // The same offset must give identical bytes, and the offsets of two neighbouring seeds must
    // give different bytes.
    a.offset = b.offset = latticeOffset(1765432100u);
    EXPECT_EQ(render(a, src).bytes, render(b, src).bytes);
    b.offset = latticeOffset(1765432101u);
    EXPECT_NE(render(a, src).bytes, render(b, src).bytes);
}

TEST(Texturer, MaskBlend)
{
    // Black: the effect; white: source * 255 / 256; (128, 0, 0): red mixed half and half,
    // green and blue the effect * 255 / 256.
    TextureSettings s;
    s.offset = 77;
    s.useTextureColor = true;
    s.textureColor = 0x000000;
    TestPicture src(3, 1);
    src.fillColor(0xFFC880);
    TestPicture mask(3, 1);
    mask.set(0, 0, 0, 0, 0);
    mask.set(1, 0, 255, 255, 255);
    mask.set(2, 0, 128, 0, 0);
    const TestPicture plain = render(s, src);
    const TestPicture masked = render(s, src, &mask);
    EXPECT_EQ(masked.rgb(0, 0), plain.rgb(0, 0));
    EXPECT_EQ(masked.red(1, 0), 255 * 255 / 256);
    EXPECT_EQ(masked.green(1, 0), 200 * 255 / 256);
    EXPECT_EQ(masked.blue(1, 0), 128 * 255 / 256);
    // Red is weighted by the mask's red 128 for the source and 127 for the effect, then divided by
    // 256.
    EXPECT_EQ(masked.red(2, 0), (plain.red(2, 0) * 127 + 255 * 128) >> 8);
    EXPECT_EQ(masked.green(2, 0), (plain.green(2, 0) * 255) >> 8);
    EXPECT_EQ(masked.blue(2, 0), (plain.blue(2, 0) * 255) >> 8);
}

TEST(Texturer, TwentyFourBitPicturesGiveTheSamePixelsAndStayInsideTheirRows)
{
    for (const TextureKind kind : kKinds) {
        TextureSettings s;
        s.kind = kind;
        // 4998 is the largest offset latticeOffset can give.
        s.offset = 4998;
        // Different paddings give each layout its own row stride, and paddingIntact checks those
        // bytes afterwards.
        TestPicture src32(61, 17, 4, 12), src24(61, 17, 3, 5), mask32(61, 17, 4, 12), mask24(61, 17, 3, 5);
        src32.fill(testPattern);
        src24.fill(testPattern);
        // Two pixels in three get mask (128, 255, 0), the rest black.
        const auto maskPattern = [](std::int32_t x, std::int32_t y) { return (x + y) % 3 ? 0x80FF00u : 0u; };
        mask32.fill(maskPattern);
        mask24.fill(maskPattern);
        for (const bool masked : {false, true}) {
            const TestPicture dst32 = render(s, src32, masked ? &mask32 : nullptr);
            const TestPicture dst24 = render(s, src24, masked ? &mask24 : nullptr);
            EXPECT_TRUE(dst24.paddingIntact());
            EXPECT_TRUE(dst32.paddingIntact());
            // A mask is read in its own layout.
            if (masked) {
                // A 24-bit mask on a 32-bit picture must give the same bytes as the 32-bit mask,
                // so mask channels are found through the mask's own view.
                EXPECT_EQ(render(s, src32, &mask24).bytes, dst32.bytes);
            }
            for (std::int32_t y = 0; y < 17; ++y)
                for (std::int32_t x = 0; x < 61; ++x)
                    ASSERT_EQ(dst24.rgb(x, y), dst32.rgb(x, y)) << int(kind) << " at " << x << "," << y;
        }
    }
}

TEST(Texturer, SplitRowsGiveTheSamePixels)
{
    // With 97 rows and 7 chunks, runInChunks takes ceil(97 / 7) = 14 rows per chunk, rounds that
    // up to 16, and starts chunks at rows 0, 16, ..., 96, so the last chunk holds a single row.
    const std::int32_t width = 530, height = 97;
    TestPicture src(width, height), mask(width, height);
    src.fill(testPattern);
    mask.fill([](std::int32_t x, std::int32_t y) { return std::uint32_t(x * 7 + y) % 5 ? 0x406080u : 0u; });
    for (const TextureKind kind : kKinds) {
        for (const bool masked : {false, true}) {
            TextureSettings s;
            s.kind = kind;
            s.offset = 321;
            const PixelView* m = masked ? &mask.view : nullptr;
            const TestPicture whole = render(s, src, m ? &mask : nullptr);
            TestPicture split(src);
            const Texturer texturer(s, width, height);
            // One const Texturer is shared by all threads, each writing a disjoint range of rows
            // of split.
            runInChunks(height, 7, [&](std::int32_t begin, std::int32_t end) {
                texturer.renderRows(src.view, split.view, m, begin, end);
            });
            EXPECT_EQ(split.bytes, whole.bytes) << int(kind);
            // Rows rendered one at a time, in any order.
            TestPicture rows(src);
            // Rows go bottom to top, one call each, so the result cannot depend on anything
            // carried between calls.
            for (std::int32_t y = height - 1; y >= 0; --y)
                texturer.renderRows(src.view, rows.view, m, y, y + 1);
            EXPECT_EQ(rows.bytes, whole.bytes) << int(kind);
        }
    }
}

TEST(Texturer, HostileInputsNeverReadOrWriteOutsideThePicture)
{
    TestPicture src(9, 6);
    src.fill(testPattern);
    const double nan = std::nan("");
    const float inf = std::numeric_limits<float>::infinity();
    // NaN and infinite parameters: defined pixels.
    for (const float rings : {std::nanf(""), inf, -inf}) {
        TextureSettings s;
        s.kind = TextureKind::Wood;
        s.rings = rings;
        s.originalLevel = float(nan);
        s.textureLevel = inf;
        const TestPicture dst = render(s, src);
        for (std::int32_t y = 0; y < 6; ++y)
            for (std::int32_t x = 0; x < 9; ++x)
                EXPECT_EQ(dst.rgb(x, y), 0u) << "level 0 and NaN texture value give black";
    }
    {
        TextureSettings s;
        s.kind = TextureKind::Wood;
        // A huge sine argument; only the padding is checked.
        s.rings = 1e30f;
        EXPECT_TRUE(render(s, src).paddingIntact());
    }
    {
        // A picture of one pixel, and the largest offset.
        TestPicture one(1, 1);
        one.fillColor(0x808080);
        TextureSettings s;
        // In a one-pixel picture x and y are 0, so adding the largest offset reaches INT32_MAX
        // without passing it.
        s.offset = std::numeric_limits<std::int32_t>::max();
        for (const TextureKind kind : kKinds) {
            s.kind = kind;
            const TestPicture dst = render(s, one);
            EXPECT_TRUE(dst.paddingIntact());
        }
    }
    {
        // No rows at all, or rows outside the picture: nothing is written.
        TestPicture empty(5, 0);
        TextureSettings s;
        const TestPicture dst = render(s, empty);
        EXPECT_EQ(dst.bytes, empty.bytes);
        TestPicture out(src);
        const Texturer texturer(s, 9, 6);
        // Both ranges lie wholly outside rows 0 to 5.
        texturer.renderRows(src.view, out.view, nullptr, 6, 100);
        texturer.renderRows(src.view, out.view, nullptr, -5, 0);
        EXPECT_EQ(out.bytes, src.bytes);
    }
    {
        // A mask smaller than the picture or without colours, an 8-bit source, or a destination
        // of another size: nothing is read or written.
        TextureSettings s;
        // The mask is one row short, the thin mask and the gray source have one byte per pixel,
        // and small is one column narrower than the Texturer's width of 9.
        TestPicture shortMask(9, 5), thinMask(9, 6, 1), gray(9, 6, 1), small(8, 6);
        const Texturer texturer(s, 9, 6);
        TestPicture out(src);
        texturer.renderRows(src.view, out.view, &shortMask.view, 0, 6);
        texturer.renderRows(src.view, out.view, &thinMask.view, 0, 6);
        // Each rejected call must leave out byte for byte equal to the source it was copied from.
        EXPECT_EQ(out.bytes, src.bytes);
        TestPicture grayOut(gray);
        texturer.renderRows(gray.view, grayOut.view, nullptr, 0, 6);
        EXPECT_EQ(grayOut.bytes, gray.bytes);
        TestPicture smallOut(small);
        texturer.renderRows(src.view, smallOut.view, nullptr, 0, 6);
        EXPECT_EQ(smallOut.bytes, small.bytes);
    }
}
