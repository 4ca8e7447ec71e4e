// Texture effects through the loaded bundle: the texture renderer's levels, colours and seeds,
// crystallize's grid, ties, properties and masks, errors, and the same pixels for any number of
// threads.
#include "EffectTestSupport.h"

#include <cmath>
#include <limits>

using namespace EffectTest;

namespace {
const QString kClouds = QStringLiteral("TextureRenderer.RenderClouds(source as Picture,mask as Picture) as Picture");
const QString kWood = QStringLiteral("TextureRenderer.RenderWood(source as Picture,mask as Picture) as Picture");
// An overload with an explicit ring count; the form without it must match rings 12.
const QString kWoodRings =
    QStringLiteral("TextureRenderer.RenderWood(source as Picture,rings as Double,mask as Picture) as Picture");
// The five texture members share the (source, mask) signature, so the tests below loop over them
// alike.
const QString kTextures[] = {
    kClouds,
    kWood,
    QStringLiteral("TextureRenderer.RenderMarble(source as Picture,mask as Picture) as Picture"),
    QStringLiteral("TextureRenderer.RenderTextile(source as Picture,mask as Picture) as Picture"),
    QStringLiteral("TextureRenderer.RenderLabyrinth(source as Picture,mask as Picture) as Picture"),
};
const QString kCrystallize = QStringLiteral("CrystallizeEffect.Apply(source as Picture,mask as Picture) as Picture");
// This form takes no mask argument and reads the effect's Mask property instead.
const QString kCrystallizeProperties = QStringLiteral("CrystallizeEffect.Apply(source as Picture) as Picture");

// A second whose first random number puts the texture lattice at offset 0.
constexpr std::int64_t kOriginSecond = 1765401746;

// Typed null for nil Picture arguments, so call deduces void* as for real pictures.
void* none = nullptr;

// Returns the Ref rather than the image, so tests can check for nil through operator bool and read
// the result's own mask.
Ref render(const QString& declaration, const Ref& effect, const Ref& source, void* mask = nullptr)
{
    return Ref(call<void*>(declaration, effect.get(), source.get(), mask));
}

Ref crystallize(const Ref& effect, const Ref& source, void* mask = nullptr)
{
    return Ref(call<void*>(kCrystallize, effect.get(), source.get(), mask));
}

// Property getters and setters are called as members with an extra intptr_t 0 argument ahead of
// any value.
double level(const Ref& renderer, const char* name)
{
    return call<double>(QStringLiteral("TextureRenderer.%1.Get").arg(QLatin1String(name)), renderer.get(),
                        std::intptr_t(0));
}

void setLevel(const Ref& renderer, const char* name, double value)
{
    call<void>(QStringLiteral("TextureRenderer.%1.Set").arg(QLatin1String(name)), renderer.get(), std::intptr_t(0),
               value);
}

// Every pixel a colour of its own.
QImage unique(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    // Pixel (1, 1), for example, becomes qRgb(48, 94, 11); the picture is built in RGB32 and then
    // converted, so other formats hold the same colours.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 5 + y * 29 + 60) & 255, (x * y + 3 * x + 7) & 255));
    return image.convertToFormat(format);
}
} // namespace

TEST(TextureRenderer, LevelsAreHeldAsSinglesAndLimited)
{
    Ref renderer = object("TextureRenderer");
    // The defaults 0.7 and 0.3 read back as the doubles of the nearest floats, which shows the
    // levels are stored as singles.
    EXPECT_EQ(level(renderer, "OriginalLevel"), 0.699999988079071);
    EXPECT_EQ(level(renderer, "TextureLevel"), 0.30000001192092896);
    // Levels are limited to 0 to 1: 1.5 becomes 1, -0.2 becomes 0 and NaN becomes 0.
    setLevel(renderer, "OriginalLevel", 1.5);
    EXPECT_EQ(level(renderer, "OriginalLevel"), 1.0);
    setLevel(renderer, "OriginalLevel", -0.2);
    EXPECT_EQ(level(renderer, "OriginalLevel"), 0.0);
    setLevel(renderer, "TextureLevel", std::nan(""));
    EXPECT_EQ(level(renderer, "TextureLevel"), 0.0);
    setLevel(renderer, "TextureLevel", 0.25);
    EXPECT_EQ(level(renderer, "TextureLevel"), 0.25);
    EXPECT_EQ(field<std::uint32_t>(renderer.get(), "TextureColor"), 0x00FFFFFFu);
    EXPECT_FALSE(field<bool>(renderer.get(), "UseTextureColor"));
    EXPECT_FALSE(field<bool>(renderer.get(), "IgnoreAlpha"));
}

TEST(TextureRenderer, CloudsPixelAtTheLatticeOrigin)
{
    // At offset 0 every octave of pixel (0, 0) samples lattice value 0: v = 0.2193, and the
    // default levels give 200 -> 153, 100 -> 76, 255 -> 195.
    FixedTime time(kOriginSecond);
    Ref renderer = object("TextureRenderer");
    Ref in = picture(filled(4, 3, qRgb(200, 100, 255)));
    const QImage out = imageOf(render(kClouds, renderer, in));
    ASSERT_FALSE(out.isNull());
    // All three values fit each channel times 0.7 + 0.3 x 0.2193, about 0.766, truncated: 200
    // gives 153.16, 100 gives 76.58 and 255 gives 195.28.
    EXPECT_EQ(out.pixel(0, 0), qRgb(153, 76, 195));
    EXPECT_EQ(out.format(), QImage::Format_RGB32);

    // 24-bit pictures give the same pixels.
    Ref in24 = picture(filled(4, 3, qRgb(200, 100, 255), QImage::Format_RGB888));
    // A 24-bit source keeps its format and gives the same pixels after conversion.
    const QImage out24 = imageOf(render(kClouds, renderer, in24));
    EXPECT_EQ(out24.format(), QImage::Format_RGB888);
    EXPECT_EQ(out24.convertToFormat(QImage::Format_RGB32), out);
}

TEST(TextureRenderer, TheSecondSeedsTheTexture)
{
    Ref renderer = object("TextureRenderer");
    Ref in = picture(unique(64, 40));
    QImage first, again, later;
    {
        // Two renders in the same fixed second must agree, and one second later the texture must
        // change.
        FixedTime time(1765432100);
        first = imageOf(render(kClouds, renderer, in));
        again = imageOf(render(kClouds, renderer, in));
    }
    {
        FixedTime time(1765432101);
        later = imageOf(render(kClouds, renderer, in));
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, later);
}

TEST(TextureRenderer, WoodTakesTwelveRingsUnlessTold)
{
    FixedTime time(1765432100);
    Ref renderer = object("TextureRenderer");
    Ref in = picture(unique(50, 30));
    // The form without a ring count must match rings 12 exactly and differ from rings 5.
    const QImage twelve = imageOf(render(kWood, renderer, in));
    ASSERT_FALSE(twelve.isNull());
    EXPECT_EQ(imageOf(Ref(call<void*>(kWoodRings, renderer.get(), in.get(), 12.0, none))), twelve);
    EXPECT_NE(imageOf(Ref(call<void*>(kWoodRings, renderer.get(), in.get(), 5.0, none))), twelve);
    // A ring count that is no number or beyond a Single gives a picture, not a fault.
    for (const double rings : {std::nan(""), 1e300, -std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(imageOf(Ref(call<void*>(kWoodRings, renderer.get(), in.get(), rings, none))).isNull());
}

TEST(TextureRenderer, TextureColourIgnoresTheLevels)
{
    FixedTime time(1765432100);
    Ref renderer = object("TextureRenderer");
    // With UseTextureColor set, swapping the levels between 0.1/0.9 and 1.0/0.0 must leave every
    // texture's output unchanged.
    setField(renderer.get(), "UseTextureColor", true);
    setField<std::uint32_t>(renderer.get(), "TextureColor", 0x336699);
    Ref in = picture(unique(40, 30));
    for (const QString& texture : kTextures) {
        setLevel(renderer, "OriginalLevel", 0.1);
        setLevel(renderer, "TextureLevel", 0.9);
        const QImage a = imageOf(render(texture, renderer, in));
        setLevel(renderer, "OriginalLevel", 1.0);
        setLevel(renderer, "TextureLevel", 0.0);
        EXPECT_EQ(imageOf(render(texture, renderer, in)), a) << texture.toStdString();
    }
}

TEST(TextureRenderer, RefusesWhatItCannotRender)
{
    Ref renderer = object("TextureRenderer");
    // A nil source and a grayscale source both give nil with ErrorCode 2.
    EXPECT_FALSE(render(kClouds, renderer, Ref()));
    EXPECT_EQ(errorCode(renderer.get()), 2);
    // ErrorCode is cleared between cases, so each check reads only the latest call's code.
    setField<std::int32_t>(renderer.get(), "ErrorCode", 0);
    Ref gray = picture(filled(5, 5, qRgb(9, 9, 9), QImage::Format_Grayscale8));
    EXPECT_FALSE(render(kClouds, renderer, gray));
    EXPECT_EQ(errorCode(renderer.get()), 2);

    // A mask smaller than the picture or without colours: nil and ErrorCode 4.
    Ref in = picture(unique(6, 6));
    // A mask one row short and a grayscale mask give nil with ErrorCode 4, unlike the 2 for a bad
    // source.
    for (const QImage& bad : {filled(6, 5, qRgb(0, 0, 0)), filled(6, 6, qRgb(0, 0, 0), QImage::Format_Grayscale8)}) {
        setField<std::int32_t>(renderer.get(), "ErrorCode", 0);
        Ref badMask = picture(bad);
        EXPECT_FALSE(render(kClouds, renderer, in, badMask.get()));
        EXPECT_EQ(errorCode(renderer.get()), 4);
    }
    // A picture of one pixel.
    EXPECT_FALSE(imageOf(render(kClouds, renderer, picture(unique(1, 1)))).isNull());
}

TEST(TextureRenderer, MaskBlendAndTheSourceMask)
{
    FixedTime time(1765432100);
    Ref renderer = object("TextureRenderer");
    Ref in = picture(filled(3, 1, qRgb(255, 200, 128)));
    QImage maskImage(3, 1, QImage::Format_RGB32);
    maskImage.setPixel(0, 0, qRgb(0, 0, 0));
    maskImage.setPixel(1, 0, qRgb(255, 255, 255));
    maskImage.setPixel(2, 0, qRgb(128, 0, 0));
    Ref mask = picture(maskImage);
    const QImage plain = imageOf(render(kClouds, renderer, in));
    const QImage masked = imageOf(render(kClouds, renderer, in, mask.get()));
    // A black mask pixel keeps the unmasked result, and a white one gives the source times 255 >>
    // 8: 255 becomes 254, 200 becomes 199 and 128 becomes 127.
    EXPECT_EQ(masked.pixel(0, 0), plain.pixel(0, 0));
    EXPECT_EQ(masked.pixel(1, 0), qRgb(254, 199, 127));
    // The half-red mask pixel mixes each channel by that channel of the mask. Red 128 blends the
    // texture with source 255, and green 0 leaves the texture result times 255 >> 8.
    EXPECT_EQ(qRed(masked.pixel(2, 0)), (qRed(plain.pixel(2, 0)) * 127 + 255 * 128) >> 8);
    EXPECT_EQ(qGreen(masked.pixel(2, 0)), (qGreen(plain.pixel(2, 0)) * 255) >> 8);

    // The result carries the source's mask unless IgnoreAlpha is set.
    HostGetPictureMask getMask = reinterpret_cast<HostGetPictureMask>(PluginHost::resolver()("GetPictureMask"));
    HostSetPictureMask setMask = reinterpret_cast<HostSetPictureMask>(PluginHost::resolver()("PictureMaskSetter"));
    Ref bare = render(kClouds, renderer, in);
    EXPECT_EQ(getMask(bare.get(), false), nullptr);
    // Once the source carries a mask, the result must carry that same mask object.
    setMask(in.get(), mask.get());
    Ref copied = render(kClouds, renderer, in);
    // The non-nil mask is held in a Ref so its reference is released; the two calls expecting nil
    // need no release.
    Ref copiedMask(getMask(copied.get(), false));
    EXPECT_EQ(copiedMask.get(), mask.get());
    // With IgnoreAlpha set the result carries no mask even though the source still has one.
    setField(renderer.get(), "IgnoreAlpha", true);
    Ref ignored = render(kClouds, renderer, in);
    EXPECT_EQ(getMask(ignored.get(), false), nullptr);
}

TEST(CrystallizeEffect, PropertiesAndLimits)
{
    Ref effect = object("CrystallizeEffect");
    // The defaults are Size 16, Type 3, EdgeWidth 0.4 and EdgeColor 0.
    EXPECT_EQ(field<float>(effect.get(), "Size"), 16.0f);
    EXPECT_EQ(field<std::int32_t>(effect.get(), "Type"), 3);
    EXPECT_EQ(field<float>(effect.get(), "EdgeWidth"), 0.4f);
    const QString getEdge = QStringLiteral("CrystallizeEffect.EdgeColor.Get");
    const QString setEdge = QStringLiteral("CrystallizeEffect.EdgeColor.Set");
    EXPECT_EQ(call<std::uint32_t>(getEdge, effect.get(), std::intptr_t(0)), 0u);
    call<void>(setEdge, effect.get(), std::intptr_t(0), std::uint32_t(0x336699));
    EXPECT_EQ(call<std::uint32_t>(getEdge, effect.get(), std::intptr_t(0)), 0x336699u);

    // Type: 1 to 4 taken, anything else ignored.
    const QString setType = QStringLiteral("CrystallizeEffect.Type.Set");
    // Type values outside 1 to 4 (0, 5 and -1 here) leave the stored 3 untouched, while 2 is
    // taken.
    for (const std::int32_t ignored : {0, 5, -1})
        call<void>(setType, effect.get(), std::intptr_t(0), ignored);
    EXPECT_EQ(field<std::int32_t>(effect.get(), "Type"), 3);
    call<void>(setType, effect.get(), std::intptr_t(0), std::int32_t(2));
    EXPECT_EQ(field<std::int32_t>(effect.get(), "Type"), 2);

    // Apply limits Size and writes it back; a size that is no number becomes the default.
    Ref in = picture(unique(12, 9));
    const float inf = std::numeric_limits<float>::infinity();
    // Apply limits Size to 1 through 300 and writes it back: 0.5 becomes 1, 1000 becomes 300,
    // infinity becomes 300 and minus infinity becomes 1, while NaN becomes the default 16.
    for (const auto& [size, limited] : std::vector<std::pair<float, float>>{
             {0.5f, 1.0f}, {1000.0f, 300.0f}, {std::nanf(""), 16.0f}, {inf, 300.0f}, {-inf, 1.0f}}) {
        setField(effect.get(), "Size", size);
        EXPECT_TRUE(crystallize(effect, in));
        EXPECT_EQ(field<float>(effect.get(), "Size"), limited);
    }
}

TEST(CrystallizeEffect, SquareGridAndTies)
{
    // Square cells of 10 pixels take the colour under their centre; pixels on a cell border are
    // as far from two points and take the edge colour, or with hidden edges the two cells' mean.
    Ref effect = object("CrystallizeEffect");
    call<void>(QStringLiteral("CrystallizeEffect.Type.Set"), effect.get(), std::intptr_t(0), std::int32_t(2));
    call<void>(QStringLiteral("CrystallizeEffect.EdgeColor.Set"), effect.get(), std::intptr_t(0),
               std::uint32_t(0x336699));
    // Size 10 gives cells 10 pixels wide, and the tiny edge width paints only exact ties in the
    // edge colour.
    setField(effect.get(), "Size", 10.0f);
    setField(effect.get(), "EdgeWidth", 0.001f);
    QImage source = unique(40, 30);
    Ref in = picture(source);
    const QImage out = imageOf(crystallize(effect, in));
    ASSERT_FALSE(out.isNull());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb expected =
                (x % 10 == 0 || y % 10 == 0) ? qRgb(0x33, 0x66, 0x99) : source.pixel(x / 10 * 10 + 5, y / 10 * 10 + 5);
            ASSERT_EQ(out.pixel(x, y), expected) << x << "," << y;
        }
    setField(effect.get(), "HideEdges", true);
    source.setPixel(5, 5, qRgb(100, 0, 255));
    source.setPixel(15, 5, qRgb(201, 50, 0));
    Ref in2 = picture(source);
    // (10, 5) ties the cells centred at (5, 5) and (15, 5); with HideEdges the result is their
    // truncated mean: (100 + 201) / 2 = 150, (0 + 50) / 2 = 25 and (255 + 0) / 2 = 127.
    EXPECT_EQ(imageOf(crystallize(effect, in2)).pixel(10, 5), qRgb(150, 25, 127));
}

TEST(CrystallizeEffect, MasksAndErrors)
{
    Ref effect = object("CrystallizeEffect");
    setField(effect.get(), "Size", 5.0f);
    const QImage source = unique(30, 20);
    Ref in = picture(source);
    // The left half (x below 15) is white and keeps the source exactly; the black right half keeps
    // the unmasked crystallize result.
    QImage maskImage(30, 20, QImage::Format_RGB32);
    maskImage.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 20; ++y)
        for (int x = 15; x < 30; ++x)
            maskImage.setPixel(x, y, qRgb(0, 0, 0));
    Ref mask = picture(maskImage);
    const QImage plain = imageOf(crystallize(effect, in));
    const QImage masked = imageOf(crystallize(effect, in, mask.get()));
    ASSERT_FALSE(masked.isNull());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(masked.pixel(x, y), x < 15 ? source.pixel(x, y) : plain.pixel(x, y)) << x << "," << y;

    // The one-argument form takes the Mask property, which holds a reference of its own.
    PluginHost::lockObject(mask.get());
    setField<void*>(effect.get(), "Mask", mask.get());
    EXPECT_EQ(imageOf(Ref(call<void*>(kCrystallizeProperties, effect.get(), in.get()))), masked);

    // A nil source gives ErrorCode 4 here, where the texture renderer gives 2; a mask one row
    // short also gives 4 and a grayscale picture gives 2.
    EXPECT_FALSE(crystallize(effect, Ref()));
    EXPECT_EQ(errorCode(effect.get()), 4);
    setField<std::int32_t>(effect.get(), "ErrorCode", 0);
    Ref shortMask = picture(filled(30, 19, qRgb(0, 0, 0)));
    EXPECT_FALSE(crystallize(effect, in, shortMask.get()));
    EXPECT_EQ(errorCode(effect.get()), 4);
    setField<std::int32_t>(effect.get(), "ErrorCode", 0);
    Ref gray = picture(filled(5, 5, qRgb(9, 9, 9), QImage::Format_Grayscale8));
    EXPECT_FALSE(crystallize(effect, gray));
    EXPECT_EQ(errorCode(effect.get()), 2);
}

TEST(CrystallizeEffect, HostileSettingsGivePictures)
{
    Ref in = picture(unique(23, 17));
    const float inf = std::numeric_limits<float>::infinity();
    for (const auto& [disorder, edgeWidth] : std::vector<std::pair<float, float>>{
             {std::nanf(""), 0.0f}, {inf, std::nanf("")}, {3e38f, -inf}, {-1e30f, 1e-30f}}) {
        // Each setting pair gets a new object, so no earlier Size or Disorder carries over; every
        // pair must still give a picture with ErrorCode 0.
        Ref effect = object("CrystallizeEffect");
        setField(effect.get(), "Disorder", disorder);
        setField(effect.get(), "EdgeWidth", edgeWidth);
        setField(effect.get(), "Size", 2.0f);
        EXPECT_FALSE(imageOf(crystallize(effect, in)).isNull());
        EXPECT_EQ(errorCode(effect.get()), 0);
    }
}

TEST(TextureEffects, SamePixelsForAnyNumberOfThreads)
{
    FixedTime time(1765432100);
    // Tall enough for many row chunks, wide enough for several column blocks.
    Ref in = picture(unique(601, 203));
    // A 24-bit mask that is white where (x / 9 + y / 7) % 3 is 0 and a mixed colour elsewhere, so
    // both mask paths show up across rows and columns.
    QImage maskImage(601, 203, QImage::Format_RGB888);
    for (int y = 0; y < 203; ++y)
        for (int x = 0; x < 601; ++x)
            maskImage.setPixel(x, y, (x / 9 + y / 7) % 3 ? qRgb(40, 200, 90) : qRgb(255, 255, 255));
    Ref mask = picture(maskImage);
    Ref renderer = object("TextureRenderer");
    Ref effect = object("CrystallizeEffect");
    setField(effect.get(), "Disorder", 0.7f);
    setField(effect.get(), "Size", 6.5f);
    // Runs the five textures with the mask and each of the four crystallize types with and without
    // it: 13 images in a fixed order.
    const auto all = [&] {
        std::vector<QImage> results;
        for (const QString& texture : kTextures)
            results.push_back(imageOf(render(texture, renderer, in, mask.get())));
        for (const std::int32_t type : {1, 2, 3, 4}) {
            call<void>(QStringLiteral("CrystallizeEffect.Type.Set"), effect.get(), std::intptr_t(0), type);
            results.push_back(imageOf(crystallize(effect, in)));
            results.push_back(imageOf(crystallize(effect, in, mask.get())));
        }
        return results;
    };
    std::vector<QImage> one, many;
    {
        // One thread and then eight, under the same fixed second, must give identical pictures at
        // each index.
        Threads threads(1);
        one = all();
    }
    {
        Threads threads(8);
        many = all();
    }
    ASSERT_EQ(one.size(), many.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_FALSE(one[i].isNull()) << i;
        EXPECT_EQ(one[i], many[i]) << i;
    }
}
