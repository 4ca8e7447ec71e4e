// Distort effects through the loaded bundle: diffuse, polar coordinates and interlace.
#include "EffectTestSupport.h"

#include <QSet>

#include <algorithm>
#include <limits>

using namespace EffectTest;

namespace {
// The declaration has no class prefix, so diffuse() passes the picture itself as the first
// argument and no effect object.
const QString kDiffuse = QStringLiteral(
    "Diffuse(src as Picture,radius as Integer,blur as Boolean,mask as Picture,progress as IProgressHandler) as "
    "Picture");
// Apply here is a class member, so polar() passes the effect object ahead of the picture and the
// Apply arguments.
const QString kPolar = QStringLiteral(
    "PolarCoordinatesEffect.Apply(src as Picture,rectangularToPolar as Boolean,flipMapping as Boolean,backColor as "
    "Color) as Picture");
const QString kInterlace = QStringLiteral(
    "InterlaceEffect.Apply(source as Picture,horizontal as Integer,vertical as Integer,backColor as Color,mask as "
    "Picture) as Picture");
// This member returns nothing and is called through call<void>; it writes its result into the
// source picture.
const QString kInterlaceInPlace = QStringLiteral(
    "InterlaceEffect.ApplyInPlace(source as Picture, horizontal as Integer,vertical as Integer,backColor as "
    "Color,mask as Picture)");

// A typed null for nil Picture arguments: call deduces its parameter types from the arguments, so
// this keeps the deduced type void*, as for every other picture passed.
void* none = nullptr;

// Every pixel a colour of its own.
QImage unique(int width, int height)
{
    // Red x and green y alone tell pixels apart up to 256 x 256, which lets the sorted comparison
    // in the diffuse test catch a lost or doubled pixel; for example (2, 3) becomes qRgb(2, 3,
    // 53).
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) & 255));
    return image;
}

// Each helper wraps the returned object in a Ref, so it is released once imageOf has copied the
// picture; the tests expect a nil result to read back as a null QImage.
QImage diffuse(const Ref& in, int radius, bool blur, void* mask = nullptr, void* handler = nullptr)
{
    return imageOf(Ref(call<void*>(kDiffuse, in.get(), radius, blur, mask, handler)));
}

QImage polar(const Ref& effect, const Ref& in, bool toPolar, bool flip, std::uint32_t back = 0xFF0000)
{
    // The default back colour 0xFF0000 is the qRgb(255, 0, 0) that the rim checks expect, so
    // colours are passed as 0xRRGGBB.
    return imageOf(Ref(call<void*>(kPolar, effect.get(), in.get(), toPolar, flip, back)));
}

QImage interlace(const Ref& effect, const Ref& in, int h, int v, void* mask = nullptr)
{
    // The back colour is fixed at 0x0000FF, which is kBack below; mask images are compared against
    // that value.
    return imageOf(Ref(call<void*>(kInterlace, effect.get(), in.get(), h, v, std::uint32_t(0x0000FF), mask)));
}

const QRgb kBack = qRgb(0, 0, 255);
} // namespace

TEST(Diffuse, RadiusAndPermutation)
{
    // Seconds fixed at 42 seed the random partner choice, so the repeated call below must give the
    // same pixels.
    FixedTime time(42);
    const QImage source = unique(64, 48);
    Ref in = picture(source);
    // A radius of 0 or below gives nil rather than a picture.
    EXPECT_TRUE(diffuse(in, 0, false).isNull());
    EXPECT_TRUE(diffuse(in, -1, false).isNull());

    // Swapping keeps the set of colours: the result is a permutation of the source.
    const QImage swapped = diffuse(in, 3, false);
    ASSERT_FALSE(swapped.isNull());
    EXPECT_NE(swapped, source);
    std::vector<QRgb> a, b;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            a.push_back(source.pixel(x, y));
            b.push_back(swapped.pixel(x, y));
        }
    // Sorting both pixel lists and comparing them proves a permutation: every source colour
    // appears in the result exactly as often.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(diffuse(in, 3, false), swapped); // the same second, the same result

    // Radius 1 on a 1 x 1 picture: the only partner is the pixel itself, nothing moves.
    Ref single = picture(unique(1, 1));
    EXPECT_EQ(diffuse(single, 1, true), unique(1, 1));

    // A huge radius works in 64 bits: every partner is clamped to the picture.
    EXPECT_FALSE(diffuse(in, std::numeric_limits<std::int32_t>::max(), true).isNull());
}

TEST(Diffuse, MasksAndProgress)
{
    // The mask results are only comparable to the unmasked ones because both runs draw from the
    // same seed.
    FixedTime time(7);
    const QImage source = unique(30, 45);
    Ref in = picture(source);
    Ref white = picture(filled(30, 45, qRgb(255, 255, 255)));
    // A white mask, a mask one row short and a grayscale mask each give back the source pixels
    // unchanged.
    EXPECT_EQ(diffuse(in, 2, false, white.get()), source);
    EXPECT_EQ(diffuse(in, 2, true, white.get()), source);
    Ref lower = picture(filled(30, 44, qRgb(0, 0, 0)));
    EXPECT_EQ(diffuse(in, 2, false, lower.get()), source);
    Ref grey = picture(filled(30, 45, qRgb(0, 0, 0), QImage::Format_Grayscale8));
    EXPECT_EQ(diffuse(in, 2, false, grey.get()), source);
    // A black mask lets every pixel take part; blurring draws for every pixel either way.
    Ref black = picture(filled(30, 45, qRgb(0, 0, 0)));
    // A black mask matches no mask at all, with and without blur.
    EXPECT_EQ(diffuse(in, 2, true, black.get()), diffuse(in, 2, true));
    EXPECT_EQ(diffuse(in, 2, false, black.get()), diffuse(in, 2, false));

    Progress progress;
    diffuse(in, 2, true, nullptr, progress.handler.get());
    // The total is the row count 45; reports come at rows 0, 20 and 40 and once more at the end.
    EXPECT_EQ(progress.reports, (std::vector<std::pair<int, int>>{{0, 45}, {20, 45}, {40, 45}, {45, 45}}));

    Ref grey8 = picture(source.convertToFormat(QImage::Format_Grayscale8));
    // A grayscale source gives nil, while a 24-bit source keeps its format and, after conversion,
    // matches the 32-bit result.
    EXPECT_TRUE(diffuse(grey8, 2, true).isNull());
    Ref narrow = picture(source.convertToFormat(QImage::Format_RGB888));
    const QImage narrowResult = diffuse(narrow, 2, true);
    ASSERT_EQ(narrowResult.format(), QImage::Format_RGB888);
    EXPECT_EQ(narrowResult.convertToFormat(QImage::Format_RGB32), diffuse(in, 2, true));
}

TEST(PolarCoordinates, CentreAndRim)
{
    const QImage source = unique(101, 101);
    Ref in = picture(source);
    Ref effect = object("PolarCoordinatesEffect");
    for (const bool flip : {true, false}) {
        const QImage result = polar(effect, in, true, flip);
        ASSERT_FALSE(result.isNull());
        // The centre samples row 0 at column 25 (flipped) or 75.
        EXPECT_EQ(result.pixel(50, 50), source.pixel(flip ? 25 : 75, 0)) << flip;
        // The rim is 100.5 x 50 / 101, about 49.75; any pixel at least that far from the centre
        // (50, 50) must be the back colour red, and the 1e-9 allows for rounding.
        const double rim = 100.5 * 50 / 101;
        for (int y = 0; y < 101; ++y)
            for (int x = 0; x < 101; ++x) {
                const double d = std::hypot(x - 50.0, y - 50.0);
                if (d >= rim + 1e-9) {
                    ASSERT_EQ(result.pixel(x, y), qRgb(255, 0, 0)) << x << ',' << y;
                }
            }
        EXPECT_EQ(result.pixel(0, 0), qRgb(255, 0, 0));
        // (50, 0) lies 50 from the centre, just beyond the 49.75 rim, and so is back colour.
        EXPECT_EQ(result.pixel(50, 0), qRgb(255, 0, 0));
    }
    // One pixel wide: no radius, every pixel the back colour.
    Ref thin = picture(unique(1, 20));
    // A width of 1 leaves no radius, so the whole column is back colour.
    const QImage line = polar(effect, thin, true, true);
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(line.pixel(0, y), qRgb(255, 0, 0));
}

TEST(PolarCoordinates, LastRowAndColumnBlendWithTheBackColour)
{
    // Polar to rectangular samples around the centre; the back colour fills what lies outside.
    Ref effect = object("PolarCoordinatesEffect");
    Ref in = picture(filled(40, 30, qRgb(0, 200, 0)));
    // Rectangular to polar is off here, with flip on and a blue back colour, on a plain green
    // source.
    const QImage result = polar(effect, in, false, true, 0x0000FF);
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(result.pixel(0, 0), qRgb(0, 200, 0)); // the centre of the source
    bool blended = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb p = result.pixel(x, y);
            if (qBlue(p) > 0 && qGreen(p) > 0)
                blended = true;
            ASSERT_EQ(qRed(p), 0);
            // Red stays 0, and green scaled from 200 to 255 plus blue must reach 253: each pixel
            // is a near-full mix of green 200 and blue 255, with room for rounding loss. Pure
            // green gives 200 x 255 / 200 = 255 and pure blue gives 255.
            ASSERT_EQ(qGreen(p) * 255 / 200 + qBlue(p) >= 253, true) << x << ',' << y;
        }
    EXPECT_TRUE(blended);

    // The property form reads RectangularToPolar, FlipMapping and BackColor.
    setField(effect.get(), "RectangularToPolar", false);
    setField<std::uint32_t>(effect.get(), "BackColor", 0x0000FF);
    EXPECT_EQ(imageOf(Ref(call<void*>(QStringLiteral("PolarCoordinatesEffect.Apply(source as Picture) as Picture"),
                                      effect.get(), in.get()))),
              result);
    // ErrorCode is cleared first, so the 4 read afterwards comes only from the nil-source call.
    setField<std::int32_t>(effect.get(), "ErrorCode", 0);
    EXPECT_EQ(call<void*>(kPolar, effect.get(), none, true, true, std::uint32_t(0)), nullptr);
    EXPECT_EQ(errorCode(effect.get()), 4);
}

TEST(Interlace, RowsColumnsAndCheckerboard)
{
    Ref effect = object("InterlaceEffect");
    const QImage source = unique(4, 8);
    Ref in = picture(source);
    // With horizontal 1 the even rows become kBack and the odd rows keep the source; with 2, row 0
    // is kept and row 1 is painted.
    QImage rows = interlace(effect, in, 1, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(rows.pixel(x, y), y % 2 == 0 ? kBack : source.pixel(x, y)) << x << ',' << y;
    rows = interlace(effect, in, 2, 0);
    EXPECT_EQ(rows.pixel(0, 1), kBack);
    EXPECT_EQ(rows.pixel(0, 0), source.pixel(0, 0));

    const QImage columns = interlace(effect, in, 0, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(columns.pixel(x, y), x % 2 == 0 ? kBack : source.pixel(x, y)) << x << ',' << y;

    // An odd width: the painted pixels move one column from row to row.
    Ref odd = picture(unique(5, 8));
    // With an odd width the painted pixels are those where x + y is even, so they shift one column
    // per row into a checkerboard.
    const QImage board = interlace(effect, odd, 0, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(board.pixel(x, y) == kBack, (x + y) % 2 == 0) << x << ',' << y;

    // Both 0: the very source picture; out of range: nil and ErrorCode 4.
    void* same = call<void*>(kInterlace, effect.get(), in.get(), 0, 0, std::uint32_t(0), none);
    // Both counts 0 return the source object itself; same is not held by a Ref, so its reference
    // is released by hand while in keeps its own.
    EXPECT_EQ(same, in.get());
    PluginHost::unlockObject(same);
    for (const auto& [h, v] : std::vector<std::pair<int, int>>{{3, 0}, {0, -1}}) {
        // The code is cleared on each pass, so each out-of-range pair must set 4 by itself.
        setField<std::int32_t>(effect.get(), "ErrorCode", 0);
        EXPECT_TRUE(interlace(effect, in, h, v).isNull());
        EXPECT_EQ(errorCode(effect.get()), 4);
    }
}

TEST(Interlace, MaskAndInPlace)
{
    Ref effect = object("InterlaceEffect");
    const QImage source = filled(4, 2, qRgb(200, 100, 0));
    Ref in = picture(source);
    QImage maskImage = filled(4, 2, qRgb(0, 0, 0));
    maskImage.setPixel(2, 0, qRgb(255, 255, 255));
    Ref mask = picture(maskImage);
    // With vertical 1, columns 0 and 2 are due for painting; the black mask at (0, 0) lets the
    // back colour through.
    const QImage result = interlace(effect, in, 0, 1, mask.get());
    EXPECT_EQ(result.pixel(0, 0), kBack);
    // Under the white mask pixel the result is the source times 255 >> 8: 200 gives 199, 100 gives
    // 99 and blue 0 stays 0, so the back colour is dropped.
    EXPECT_EQ(result.pixel(2, 0), qRgb(199, 99, 255 * 0 >> 8));
    EXPECT_EQ(result.pixel(1, 0), source.pixel(1, 0));

    // In place with horizontal 1, row 0 of in becomes kBack and row 1 keeps the source.
    call<void>(kInterlaceInPlace, effect.get(), in.get(), 1, 0, std::uint32_t(0x0000FF), none);
    EXPECT_EQ(imageOf(in).pixel(0, 0), kBack);
    EXPECT_EQ(imageOf(in).pixel(0, 1), source.pixel(0, 1));
}
