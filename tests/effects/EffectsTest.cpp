// The picture effects the filters palette calls: their neutral values, their
// arithmetic on known pixels, refusals, the mask rule, and that any rectangle
// computes exactly as the same pixels of the whole picture.
#include "effects/BrightnessEffect.h"
#include "effects/ContrastEffect.h"
#include "effects/ConvolutionEffect.h"
#include "effects/DesaturateEffect.h"
#include "effects/GammaEffect.h"
#include "effects/GrayscaleEffect.h"
#include "effects/HueSaturation.h"
#include "effects/InvertEffect.h"
#include "effects/OilPaintFilter.h"
#include "effects/Pixelate.h"
#include "effects/SepiaEffect.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Cancel = EffectSupport::Cancel;

// Detail everywhere, every channel value present, no two neighbours alike.
PicturePtr busyPicture(int width = 97, int height = 83)
{
    PicturePtr picture = Picture::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture->setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 5 + y * 23) & 255, ((x ^ y) * 29) & 255));
    }
    return picture;
}

PicturePtr solid(QRgb colour, int width = 8, int height = 8)
{
    PicturePtr picture = Picture::create(width, height);
    picture->fill(colour);
    return picture;
}

struct Named {
    const char* name;
    std::function<PicturePtr(const PicturePtr&)> whole;
    std::function<QImage(const QImage&, const QRect&, const Cancel*)> region;
};

std::vector<Named> effects()
{
    HueSaturation hue;
    hue.reset();
    hue.setHue(0, 75);
    hue.setSaturation(0, 40);
    hue.setLightness(0, -30);
    hue.setSaturation(5, -50);
    hue.calculate();
    return {
        {"brightness", [](auto& p) { return BrightnessEffect::apply(p, 60); },
         [](auto& s, auto& a, auto c) { return BrightnessEffect::region(s, a, 60, c); }},
        {"contrast", [](auto& p) { return ContrastEffect::apply(p, -40); },
         [](auto& s, auto& a, auto c) { return ContrastEffect::region(s, a, -40, c); }},
        {"gamma", [](auto& p) { return GammaEffect::apply(p, 0.5, 1.5, 2.2); },
         [](auto& s, auto& a, auto c) { return GammaEffect::region(s, a, 0.5, 1.5, 2.2, c); }},
        {"grayscale", [](auto& p) { return GrayscaleEffect::apply(p, 1); },
         [](auto& s, auto& a, auto c) { return GrayscaleEffect::region(s, a, 1, c); }},
        {"sepia", [](auto& p) { return SepiaEffect::apply(p, 30); },
         [](auto& s, auto& a, auto c) { return SepiaEffect::region(s, a, 30, c); }},
        {"invert", [](auto& p) { return InvertEffect::apply(p); },
         [](auto& s, auto& a, auto c) { return InvertEffect::region(s, a, c); }},
        {"desaturate", [](auto& p) { return DesaturateEffect::apply(p); },
         [](auto& s, auto& a, auto c) { return DesaturateEffect::region(s, a, c); }},
        {"hue", [hue](auto& p) { return hue.apply(p); },
         [hue](auto& s, auto& a, auto c) { return hue.region(s, a, c); }},
        {"sharpen", [](auto& p) { return ConvolutionEffect::sharpen(p); },
         [](auto& s, auto& a, auto c) {
             const int k[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
             return ConvolutionEffect::convolve(s, a, k, 1, c);
         }},
        {"pixelate", [](auto& p) { return Pixelate::apply(p, 7); },
         [](auto& s, auto& a, auto c) { return Pixelate::region(s, a, 7, false, 0, c); }},
        {"oil paint", [](auto& p) { return OilPaintFilter::apply(p, 3, 40); },
         [](auto& s, auto& a, auto c) { return OilPaintFilter::region(s, a, 3, 40, c); }},
    };
}

TEST(Effects, AnyRectangleEqualsTheSamePixelsOfTheWhole)
{
    const PicturePtr source = busyPicture();
    // Inside, touching every edge, one pixel, and a single row and column.
    const QRect areas[] = {QRect(10, 12, 40, 33), QRect(0, 0, 97, 5),  QRect(60, 50, 37, 33),
                           QRect(96, 82, 1, 1),   QRect(0, 40, 97, 1), QRect(33, 0, 1, 83)};
    for (const Named& e : effects()) {
        const PicturePtr whole = e.whole(source);
        ASSERT_TRUE(whole) << e.name;
        EXPECT_EQ(whole->size(), source->size()) << e.name;
        EXPECT_EQ(whole->format(), QImage::Format_RGB32) << e.name;
        for (const QRect& area : areas)
            EXPECT_EQ(e.region(*source, area, nullptr), whole->copy(area))
                << e.name << " at " << area.x() << "," << area.y();
        // The source is left as it was.
        EXPECT_EQ(*source, *busyPicture()) << e.name;
    }
}

TEST(Effects, NilForNilAndARaisedFlagStopsTheWork)
{
    const PicturePtr source = busyPicture();
    Cancel raised(true);
    for (const Named& e : effects()) {
        EXPECT_EQ(e.whole(nullptr), nullptr) << e.name;
        EXPECT_TRUE(e.region(*source, source->rect(), &raised).isNull()) << e.name;
        EXPECT_TRUE(e.region(*source, QRect(90, 80, 20, 20), nullptr).isNull()) << e.name << " outside";
    }
}

TEST(Effects, NeutralValuesLeaveThePictureAsItIs)
{
    const PicturePtr source = busyPicture();
    HueSaturation hue;
    hue.reset();
    const PicturePtr white = solid(qRgb(255, 255, 255));
    const PicturePtr flat = solid(qRgb(40, 90, 200));
    const struct {
        const char* name;
        PicturePtr result;
        PicturePtr expected;
    } cases[] = {
        {"brightness 0", BrightnessEffect::apply(source, 0), source},
        {"contrast 0", ContrastEffect::apply(source, 0), source},
        {"gamma 1", GammaEffect::apply(source, 1, 1, 1), source},
        {"pixelate 1", Pixelate::apply(source, 1), source},
        {"oil paint brush 0", OilPaintFilter::apply(source, 0, 255), source},
        {"hue, saturation, lightness 0", hue.apply(source), source},
        {"invert twice", InvertEffect::apply(InvertEffect::apply(source)), source},
        {"smooth on white", ConvolutionEffect::smooth(white, 15), white},
        {"sharpen on a flat colour", ConvolutionEffect::sharpen(flat), flat},
        {"emboss on a flat colour", ConvolutionEffect::emboss(flat), flat},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.result) << c.name;
        EXPECT_EQ(*c.result, *c.expected) << c.name;
    }
}

TEST(Effects, RefusedArgumentsGiveNil)
{
    const PicturePtr source = busyPicture();
    EXPECT_EQ(GammaEffect::apply(source, 0, 1, 1), nullptr);
    EXPECT_EQ(GammaEffect::apply(source, 1, -2, 1), nullptr);
    EXPECT_EQ(GrayscaleEffect::apply(source, 4), nullptr);
    EXPECT_EQ(GrayscaleEffect::apply(source, -1), nullptr);
    EXPECT_EQ(Pixelate::apply(source, 0), nullptr);
    EXPECT_EQ(OilPaintFilter::apply(source, 3, 0), nullptr);
    EXPECT_EQ(OilPaintFilter::apply(source, -1, 10), nullptr);
    EXPECT_EQ(ConvolutionEffect::smooth(source, 0), nullptr);
    // A mask must cover the picture exactly.
    EXPECT_EQ(InvertEffect::apply(source, solid(0, 5, 5)), nullptr);
}

TEST(Effects, PointArithmeticOnKnownPixels)
{
    const QRgb in = qRgb(10, 128, 250);
    const struct {
        const char* name;
        PicturePtr result;
        QRgb expected;
    } cases[] = {
        // Added and clamped.
        {"brightness 2", BrightnessEffect::apply(solid(in), 2), qRgb(12, 130, 252)},
        {"brightness 255", BrightnessEffect::apply(solid(in), 255), qRgb(255, 255, 255)},
        {"brightness -20", BrightnessEffect::apply(solid(in), -20), qRgb(0, 108, 230)},
        // 128 + (c - 128) * 1.5, truncated: 10 -> -49 -> 0, 250 -> 311 -> 255.
        {"contrast 50", ContrastEffect::apply(solid(in), 50), qRgb(0, 128, 255)},
        // Factor 0.5: 10 -> 128 - 59 = 69, 250 -> 128 + 61 = 189.
        {"contrast -50", ContrastEffect::apply(solid(in), -50), qRgb(69, 128, 189)},
        {"contrast -100", ContrastEffect::apply(solid(in), -100), qRgb(128, 128, 128)},
        // 255 * (c / 255) ^ (1 / 2): 10 -> 50.5 -> 50, 128 -> 180.7 -> 181, 250 -> 252.5 -> 252 (nearest).
        {"gamma 2", GammaEffect::apply(solid(in), 2, 2, 2), qRgb(50, 181, 252)},
        // Channels apart: red 1/2 brightens less than green 1 keeps.
        {"gamma per channel", GammaEffect::apply(solid(in), 0.5, 1, 1), qRgb(0, 128, 250)},
        {"invert", InvertEffect::apply(solid(in)), qRgb(245, 127, 5)},
        // 0.299 * 10 + 0.587 * 128 + 0.114 * 250 = 106.98 -> 107.
        {"gray NTSC", GrayscaleEffect::apply(solid(in), 0), qRgb(107, 107, 107)},
        // 0.2126 * 10 + 0.7152 * 128 + 0.0722 * 250 = 111.7 -> 112.
        {"gray ITU-R", GrayscaleEffect::apply(solid(in), 1), qRgb(112, 112, 112)},
        {"gray average", GrayscaleEffect::apply(solid(in), 2), qRgb(129, 129, 129)},
        // (10 + 256 + 250) / 4 = 129.
        {"gray weighted", GrayscaleEffect::apply(solid(in), 3), qRgb(129, 129, 129)},
        {"sepia 20", SepiaEffect::apply(solid(in), 20), qRgb(147, 127, 107)},
        {"desaturate", DesaturateEffect::apply(solid(in)), qRgb(130, 130, 130)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.result) << c.name;
        EXPECT_EQ(c.result->pixel(3, 3), c.expected) << c.name << " gave " << std::hex << c.result->pixel(3, 3);
    }
}

TEST(Effects, HueSaturationAndLightnessInHsl)
{
    HueSaturation effect;
    const auto run = [&](QRgb colour, auto set) {
        effect.reset();
        set();
        effect.calculate();
        return effect.apply(solid(colour))->pixel(0, 0);
    };
    // Red turned by 120 degrees is green, by -120 blue; lightness and saturation stay.
    EXPECT_EQ(run(qRgb(200, 40, 40), [&] { effect.setHue(0, 120); }), qRgb(40, 200, 40));
    EXPECT_EQ(run(qRgb(200, 40, 40), [&] { effect.setHue(0, -120); }), qRgb(40, 40, 200));
    // Saturation -100 and below is grey of the same HSL lightness.
    EXPECT_EQ(run(qRgb(200, 40, 40), [&] { effect.setSaturation(0, -200); }), qRgb(120, 120, 120));
    // Lightness 200 is white, -200 black, 100 half way to white.
    EXPECT_EQ(run(qRgb(200, 40, 40), [&] { effect.setLightness(0, 200); }), qRgb(255, 255, 255));
    EXPECT_EQ(run(qRgb(200, 40, 40), [&] { effect.setLightness(0, -200); }), qRgb(0, 0, 0));
    EXPECT_EQ(run(qRgb(101, 1, 201), [&] { effect.setLightness(0, 100); }), qRgb(178, 128, 228));
    // A sector setting acts on its hues alone: the reds turn, the blues do not.
    EXPECT_EQ(run(qRgb(200, 40, 40), [&] { effect.setHue(1, 120); }), qRgb(40, 200, 40));
    EXPECT_EQ(run(qRgb(40, 40, 200), [&] { effect.setHue(1, 120); }), qRgb(40, 40, 200));
    // Reset forgets every setting.
    EXPECT_EQ(run(qRgb(200, 40, 40), [] {}), qRgb(200, 40, 40));
}

TEST(Effects, ConvolutionKernelsWithClampedEdges)
{
    // One bright pixel in the corner of a dark picture: the edge repeats it outwards.
    PicturePtr spot = solid(qRgb(0, 0, 0), 4, 4);
    spot->setPixel(0, 0, qRgb(230, 230, 230));
    // Smooth weight 15: at the corner the spot counts 15 + 3 times (itself and three
    // repeats), / 23 -> 180; its neighbour to the right sees it twice -> 460 / 23 = 20.
    const PicturePtr smooth = ConvolutionEffect::smooth(spot, 15);
    EXPECT_EQ(qRed(smooth->pixel(0, 0)), 180);
    EXPECT_EQ(qRed(smooth->pixel(1, 0)), 20);
    EXPECT_EQ(qRed(smooth->pixel(2, 2)), 0);
    // Sharpen: the corner 5c - 2c (two repeats of itself) = 690 -> 255; the right neighbour -230 -> 0.
    const PicturePtr sharp = ConvolutionEffect::sharpen(spot);
    EXPECT_EQ(qRed(sharp->pixel(0, 0)), 255);
    EXPECT_EQ(qRed(sharp->pixel(1, 0)), 0);
    // Emboss: the spot sees itself (with its repeats) under -2 -1 -1 +1 -> 0, and (1,1)
    // has it at its top left under -2 -> 0.
    const PicturePtr emboss = ConvolutionEffect::emboss(spot);
    EXPECT_EQ(qRed(emboss->pixel(0, 0)), 0);
    EXPECT_EQ(qRed(emboss->pixel(1, 1)), 0);
    PicturePtr hole = solid(qRgb(100, 100, 100), 4, 4);
    hole->setPixel(2, 2, qRgb(0, 0, 0));
    // The weights sum to 1, so grey 100 stays 100 but where the hole is: (1,1) has it at
    // its bottom right (weight 2), 100 - 200 -> 0; (3,3) at its top left (weight -2), 100 + 200 -> 255.
    EXPECT_EQ(qRed(ConvolutionEffect::emboss(hole)->pixel(1, 1)), 0);
    EXPECT_EQ(qRed(ConvolutionEffect::emboss(hole)->pixel(3, 3)), 255);
}

TEST(Effects, PixelateAveragesBlocksFromTheTopLeft)
{
    // A 5 by 3 picture in 2 by 2 blocks: the last column and row of blocks are smaller.
    PicturePtr picture = Picture::create(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture->setPixel(x, y, qRgb(x * 10 + y, 0, 0));
    const PicturePtr result = Pixelate::apply(picture, 2);
    // Block (0,0): 0, 10, 1, 11 -> 5; block (2,0): 20, 30, 21, 31 -> 25;
    // block (4,0): 40, 41 -> 40 (truncated); block (0,2): 2, 12 -> 7.
    const int expected[3][5] = {{5, 5, 25, 25, 40}, {5, 5, 25, 25, 40}, {7, 7, 27, 27, 42}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(qRed(result->pixel(x, y)), expected[y][x]) << x << "," << y;
    // The grid marks each block's top row and left column.
    const PicturePtr grid = Pixelate::apply(picture, 2, true, qRgb(0, 0, 255));
    EXPECT_EQ(grid->pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(grid->pixel(3, 0), qRgb(0, 0, 255));
    EXPECT_EQ(grid->pixel(3, 1), qRgb(25, 0, 0));
}

TEST(Effects, OilPaintTakesTheFullestIntensityLevel)
{
    // Three columns: dark, dark, light. With two levels and brush 1 the middle pixel
    // sees six dark and three light: it takes the dark average.
    PicturePtr picture = Picture::create(3, 3);
    for (int y = 0; y < 3; ++y) {
        picture->setPixel(0, y, qRgb(10, 20, 30));
        picture->setPixel(1, y, qRgb(30, 40, 50));
        picture->setPixel(2, y, qRgb(250, 240, 230));
    }
    const PicturePtr result = OilPaintFilter::apply(picture, 1, 2);
    EXPECT_EQ(result->pixel(1, 1), qRgb(20, 30, 40));
    // At the right edge the window is clipped: four dark against two light... also dark.
    EXPECT_EQ(result->pixel(2, 0), qRgb(30, 40, 50));
    // Equally full levels: the darker one wins.
    PicturePtr tie = Picture::create(2, 1);
    tie->setPixel(0, 0, qRgb(200, 200, 200));
    tie->setPixel(1, 0, qRgb(0, 0, 0));
    EXPECT_EQ(OilPaintFilter::apply(tie, 1, 2)->pixel(0, 0), qRgb(0, 0, 0));
}

TEST(Effects, MaskRuleOfTheBundles)
{
    const PicturePtr source = solid(qRgb(200, 100, 40), 2, 1);
    PicturePtr mask = solid(qRgb(0, 0, 0), 2, 1);
    mask->setPixel(1, 0, qRgb(0xdf, 0xdf, 0xdf));
    const PicturePtr result = DesaturateEffect::apply(source, mask);
    // Black: the full effect, grey (200 + 40) / 2 = 120.
    EXPECT_EQ(result->pixel(0, 0), qRgb(120, 120, 120));
    // 223: (120 * 32 + c * 223) >> 8 per channel.
    EXPECT_EQ(result->pixel(1, 0),
              qRgb((120 * 32 + 200 * 223) >> 8, (120 * 32 + 100 * 223) >> 8, (120 * 32 + 40 * 223) >> 8));
}

} // namespace
