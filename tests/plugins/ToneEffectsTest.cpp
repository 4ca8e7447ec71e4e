// Tone effects through the loaded bundle: the tables of gain, exposure, contrast stretch and
// equalize, the map effect, replace colour and water drops, with their errors and masks.
#include "EffectTestSupport.h"

#include <array>
#include <cmath>
#include <limits>

using namespace EffectTest;

namespace {
// Signature strings passed to call. The first three are suffixes: apply, applyMask and the
// in-place call put an effect's class name in front of them. The other three are full signatures.
const QString kApply = QStringLiteral(".Apply(source as Picture) as Picture");
const QString kApplyMask = QStringLiteral(".Apply(source as Picture,mask as Picture) as Picture");
const QString kInPlaceMask = QStringLiteral(".ApplyInPlace(source as Picture,mask as Picture)");
const QString kMapApply = QStringLiteral(
    "MapEffect.Apply(source as Picture,red() as UInt8,green() as UInt8,blue() as UInt8,mask as Picture) as Picture");
const QString kReplace =
    QStringLiteral("ReplaceColorEffect.Apply(source as Picture,sourceColor as Color,fillColor as Color,tolerance as "
                   "Integer,outerFill as Boolean,shading as Boolean,mask as Picture) as Picture");
const QString kWaterDrops = QStringLiteral(
    "WaterDrops(src as Picture,largestDropSize as Integer, density as Integer,mask as Picture,progress as "
    "IProgressHandler) as Picture");

// A 256 x 1 picture whose pixel i is (i, i, i): an effect's result row is its table.
QImage ramp(QImage::Format format = QImage::Format_RGB32)
{
    // The ramp is filled in RGB32 and converted last, so a caller asking for another format gets
    // the same grey ramp in that layout.
    QImage image(256, 1, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        image.setPixel(i, 0, qRgb(i, i, i));
    return image.convertToFormat(format);
}

// Entry i of the table is pixel i of row 0. Channel 0 reads red, 1 reads green, and any other
// value reads blue.
std::array<int, 256> tableOf(const QImage& result, int channel = 0)
{
    std::array<int, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const QRgb p = result.pixel(i, 0);
        table[i] = channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p);
    }
    return table;
}

// Builds "<class name>.Apply(source as Picture) as Picture" from the effect's class and calls it.
// The result Ref is empty when the effect refuses the source.
Ref apply(const Ref& effect, const QImage& source)
{
    Ref in = picture(source);
    return Ref(call<void*>(QString::fromUtf8(PluginHost::classOf(effect.get())->name.toUtf8()) + kApply, effect.get(),
                           in.get()));
}

// The mask is a raw pointer, so tests can pass nullptr to reach the masked signature with no mask.
Ref applyMask(const Ref& effect, const Ref& source, void* mask)
{
    return Ref(call<void*>(PluginHost::classOf(effect.get())->name + kApplyMask, effect.get(), source.get(), mask));
}

// Sets both fields, then runs the effect on the ramp. EXPECT_TRUE only records a refusal; the
// table of whatever imageOf returns is still handed back.
std::array<int, 256> gainTable(float gain, float bias)
{
    Ref effect = object("GainEffect");
    setField(effect.get(), "Gain", gain);
    setField(effect.get(), "Bias", bias);
    Ref result = apply(effect, ramp());
    EXPECT_TRUE(result);
    return tableOf(imageOf(result));
}

std::array<int, 256> exposureTable(float exposure)
{
    Ref effect = object("ExposureEffect");
    setField(effect.get(), "Exposure", exposure);
    Ref result = apply(effect, ramp());
    EXPECT_TRUE(result);
    return tableOf(imageOf(result));
}
} // namespace

TEST(GainEffect, TablesOfTheWorkedFigures)
{
    std::array<int, 256> identity{};
    for (int i = 0; i < 256; ++i)
        identity[i] = i;
    // Gain 0.5 with bias 0.5 leaves every value as it was.
    EXPECT_EQ(gainTable(0.5f, 0.5f), identity);

    // Gain 1: both stages flat at the middle; the ends are 0/0 and come out 0.
    const auto flat = gainTable(1.0f, 0.5f);
    EXPECT_EQ(flat[0], 0);
    EXPECT_EQ(flat[255], 0);
    for (int i = 1; i < 255; ++i)
        ASSERT_EQ(flat[i], 127) << i;

    // A zero gain, a zero bias or a NaN gain each send every entry to 0.
    std::array<int, 256> zero{};
    EXPECT_EQ(gainTable(0.0f, 0.5f), zero);
    EXPECT_EQ(gainTable(0.5f, 0.0f), zero);
    EXPECT_EQ(gainTable(std::numeric_limits<float>::quiet_NaN(), 0.5f), zero);

    // Lower gain steepens around the middle; a lower bias darkens.
    const auto steep = gainTable(0.2f, 0.5f);
    EXPECT_LT(steep[64], 64);
    EXPECT_GT(steep[192], 192);
    EXPECT_LT(gainTable(0.5f, 0.3f)[128], 128);
}

TEST(GainEffect, ClampsAndWritesBackItsParameters)
{
    Ref effect = object("GainEffect");
    call<void>(QStringLiteral("GainEffect.Constructor(gain as Single,bias as Single)"), effect.get(), 2.0f, -1.0f);
    // The constructor keeps out-of-range values; only apply clamps them into 0..1 and writes them
    // back (gain 2 becomes 1, bias -1 becomes 0).
    EXPECT_EQ(field<float>(effect.get(), "Gain"), 2.0f); // stored as passed
    EXPECT_TRUE(apply(effect, ramp()));
    EXPECT_EQ(field<float>(effect.get(), "Gain"), 1.0f);
    EXPECT_EQ(field<float>(effect.get(), "Bias"), 0.0f);
    // The cached table follows a changed parameter.
    setField(effect.get(), "Bias", 0.5f);
    const auto table = tableOf(imageOf(apply(effect, ramp())));
    EXPECT_EQ(table[100], 127);
}

TEST(ExposureEffect, TablesOfTheWorkedFigures)
{
    std::array<int, 256> zero{};
    EXPECT_EQ(exposureTable(0.0f), zero);
    EXPECT_EQ(exposureTable(std::numeric_limits<float>::quiet_NaN()), zero);
    // Exposure 1 lifts 255 only to 161. Exposure 5 reaches 253, and infinity gives the same top
    // entry as 5.
    EXPECT_EQ(exposureTable(1.0f)[255], 161);
    EXPECT_EQ(exposureTable(5.0f)[255], 253);
    EXPECT_EQ(exposureTable(std::numeric_limits<float>::infinity())[255], 253);

    Ref effect = object("ExposureEffect");
    // Constructor() sets the default exposure of 1.
    call<void>(QStringLiteral("ExposureEffect.Constructor()"), effect.get());
    EXPECT_EQ(field<float>(effect.get(), "Exposure"), 1.0f);
    // 7 is above the range; apply writes back the 5 it used.
    setField(effect.get(), "Exposure", 7.0f);
    EXPECT_TRUE(apply(effect, ramp()));
    EXPECT_EQ(field<float>(effect.get(), "Exposure"), 5.0f);
}

TEST(ContrastStretchEffect, StretchesEachChannelOnItsOwn)
{
    // Red spans 0..255 already; green holds 40..80; blue one value.
    QImage source(256, 2, QImage::Format_RGB32);
    for (int x = 0; x < 256; ++x) {
        // Row 1 reverses red, so red still spans 0..255 and must come out unchanged. Green is 40
        // in row 0 and 80 in row 1, so its stretch sends 40 to 0 and 80 to 255. Blue is 90
        // everywhere and ends at 255.
        source.setPixel(x, 0, qRgb(x, 40, 90));
        source.setPixel(x, 1, qRgb(255 - x, 80, 90));
    }
    Ref effect = object("ContrastStretchEffect");
    const QImage result = imageOf(apply(effect, source));
    ASSERT_FALSE(result.isNull());
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(qRed(result.pixel(x, 0)), x);
        EXPECT_EQ(qGreen(result.pixel(x, 0)), 0);
        EXPECT_EQ(qGreen(result.pixel(x, 1)), 255);
        EXPECT_EQ(qBlue(result.pixel(x, 0)), 255);
    }
    // 60 lies in between: (60 - 40) * 255 / 40 = 127.5, truncated.
    source.setPixel(0, 0, qRgb(0, 60, 90));
    EXPECT_EQ(qGreen(imageOf(apply(effect, source)).pixel(0, 0)), 127);
}

TEST(EqualizeEffect, SingleColourPictures)
{
    Ref effect = object("EqualizeEffect");
    // One colour: entries below it 0, from it upward 255 (254 where 255/N x N falls short, as for
    // 7 pixels in single precision).
    for (const auto& [pixels, top] : std::vector<std::pair<int, int>>{{16, 255}, {7, 254}}) {
        QImage source = filled(pixels, 1, qRgb(100, 0, 255));
        // The pixel set here has the fill colour, so the picture stays a single colour.
        source.setPixel(0, 0, qRgb(100, 0, 255));
        Ref in = picture(source);
        Ref result = applyMask(effect, in, nullptr);
        const QImage image = imageOf(result);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(qRed(image.pixel(0, 0)), top) << pixels;
        EXPECT_EQ(qGreen(image.pixel(0, 0)), top) << pixels;
        EXPECT_EQ(qBlue(image.pixel(0, 0)), top) << pixels;
    }
    // Two halves: the darker half maps to half the range.
    QImage halves = filled(4, 1, qRgb(10, 10, 10));
    halves.setPixel(2, 0, qRgb(200, 200, 200));
    halves.setPixel(3, 0, qRgb(200, 200, 200));
    const QImage result = imageOf(apply(effect, halves));
    EXPECT_EQ(qRed(result.pixel(0, 0)), 127);
    EXPECT_EQ(qRed(result.pixel(3, 0)), 255);
}

TEST(ToneEffects, RefuseSourcesTheyCannotRead)
{
    for (const char* cls : {"EqualizeEffect", "ContrastStretchEffect"}) {
        SCOPED_TRACE(cls);
        Ref effect = object(cls);
        // Each of these four formats is refused with error code 2.
        for (const QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_RGB16, QImage::Format_Indexed8,
                                            QImage::Format_ARGB32_Premultiplied}) {
            QImage source = gradient(8, 8).convertToFormat(format);
            EXPECT_FALSE(apply(effect, source)) << format;
            EXPECT_EQ(errorCode(effect.get()), 2);
        }
        // The code is not cleared by calls, so it is reset here. The null-source call below must
        // set 4 by itself.
        setField<std::int32_t>(effect.get(), "ErrorCode", 0);
        // A default Ref passes a null source.
        Ref none;
        EXPECT_FALSE(applyMask(effect, none, nullptr));
        EXPECT_EQ(errorCode(effect.get()), 4);
        // A later success leaves the code as it was.
        EXPECT_TRUE(apply(effect, gradient(8, 8)));
        EXPECT_EQ(errorCode(effect.get()), 4);
        // A 0-row picture has no pixels to read.
        EXPECT_FALSE(apply(effect, QImage(8, 0, QImage::Format_RGB32)));
    }
    // The table effects run on any 24- or 32-bit picture; others give 2.
    Ref gain = object("GainEffect");
    // A grey 8-bit picture is refused by the gain effect with code 2, just as by the other two
    // effects.
    EXPECT_FALSE(apply(gain, gradient(8, 8, QImage::Format_Grayscale8)));
    EXPECT_EQ(errorCode(gain.get()), 2);
}

TEST(ToneEffects, TwentyFourBitPicturesKeepTheirChannels)
{
    const QImage source = gradient(40, 30, QImage::Format_RGB888);
    Ref exposure = object("ExposureEffect");
    setField(exposure.get(), "Exposure", 2.0f);
    // The same gradient in its default format. The RGB888 result must match it after conversion to
    // RGB32, so reading 3-byte pixels changes no channel.
    const QImage wide = imageOf(apply(exposure, gradient(40, 30)));
    const QImage narrow = imageOf(apply(exposure, source));
    ASSERT_EQ(narrow.format(), QImage::Format_RGB888);
    EXPECT_EQ(narrow.convertToFormat(QImage::Format_RGB32), wide);

    Ref stretch = object("ContrastStretchEffect");
    EXPECT_EQ(imageOf(apply(stretch, source)).convertToFormat(QImage::Format_RGB32),
              imageOf(apply(stretch, gradient(40, 30))));
}

TEST(MapEffect, TablesOfAtLeast256Entries)
{
    Ref effect = object("MapEffect");
    Ref source = picture(ramp());
    // invert has 300 entries. Entries past 255 hold 7, which no 8-bit value can index. A table of
    // 255 entries is one short.
    std::vector<std::uint8_t> invert(300), same(256), shortTable(255);
    for (int i = 0; i < 300; ++i)
        invert[i] = std::uint8_t(i < 256 ? 255 - i : 7);
    for (int i = 0; i < 256; ++i)
        same[i] = std::uint8_t(i);
    const CorvanoByteArray red{invert.data(), 300}, green{same.data(), 256}, tooShort{shortTable.data(), 255};
    // Red is inverted; green and blue share the identity table. The mask is null.
    Ref result(call<void*>(kMapApply, effect.get(), source.get(), &red, &green, &green, static_cast<void*>(nullptr)));
    const QImage image = imageOf(result);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qRed(image.pixel(0, 0)), 255);
    EXPECT_EQ(qRed(image.pixel(255, 0)), 0);
    EXPECT_EQ(qGreen(image.pixel(10, 0)), 10);

    // A table shorter than 256 entries gives null and code 4.
    EXPECT_EQ(call<void*>(kMapApply, effect.get(), source.get(), &red, &tooShort, &green, static_cast<void*>(nullptr)),
              nullptr);
    EXPECT_EQ(errorCode(effect.get()), 4);
    // A null table pointer also gives null.
    EXPECT_EQ(call<void*>(kMapApply, effect.get(), source.get(), &red, static_cast<const CorvanoByteArray*>(nullptr),
                          &green, static_cast<void*>(nullptr)),
              nullptr);
}

TEST(ToneEffects, MaskBlendRule)
{
    // Exposure 0 makes every channel 0: the effect value is 0, so a mixed channel is
    // (source * m) >> 8.
    QImage source = filled(3, 1, qRgb(200, 100, 50));
    QImage maskImage(3, 1, QImage::Format_RGB32);
    // Mask pixel 0 is black, so the output is the effect value 0. Mask pixel 1 is white, giving
    // 200 * 255 >> 8 = 199, 100 * 255 >> 8 = 99 and 50 * 255 >> 8 = 49. Pixel 2 masks only red
    // with 128: 200 * 128 >> 8 = 100.
    maskImage.setPixel(0, 0, qRgb(0, 0, 0));
    maskImage.setPixel(1, 0, qRgb(255, 255, 255));
    maskImage.setPixel(2, 0, qRgb(128, 0, 0));
    Ref effect = object("ExposureEffect");
    setField(effect.get(), "Exposure", 0.0f);
    Ref in = picture(source);
    Ref mask = picture(maskImage);
    const QImage result = imageOf(applyMask(effect, in, mask.get()));
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(result.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(result.pixel(1, 0), qRgb(199, 99, 49)); // white: source x 255 / 256
    EXPECT_EQ(result.pixel(2, 0), qRgb((200 * 128) >> 8, 0, 0));

    // In place, through the same rule; the source changes.
    call<void>(QStringLiteral("ExposureEffect") + kInPlaceMask, effect.get(), in.get(), mask.get());
    // The in-place call writes its result into in. Pixel 1 gets the same 199, 99, 49 as the
    // copying call.
    EXPECT_EQ(imageOf(in).pixel(1, 0), qRgb(199, 99, 49));

    // A mask smaller than the picture, or of a depth the effects do not read, is refused.
    for (const QImage& bad : {filled(2, 1, qRgb(0, 0, 0)), filled(3, 1, qRgb(0, 0, 0), QImage::Format_Grayscale8)}) {
        setField<std::int32_t>(effect.get(), "ErrorCode", 0);
        Ref badMask = picture(bad);
        EXPECT_FALSE(applyMask(effect, in, badMask.get()));
        EXPECT_EQ(errorCode(effect.get()), 4);
    }
}

TEST(ToneEffects, IgnoreAlphaDecidesWhetherTheSourceMaskIsCopied)
{
    Ref source = picture(gradient(8, 8));
    Ref mask = picture(filled(8, 8, qRgb(0, 0, 0)));
    Ref effect = object("ContrastStretchEffect");
    Ref plain = applyMask(effect, source, nullptr);
    // Both host routines are looked up by name through the resolver and cast to their function
    // types.
    HostGetPictureMask getMask = reinterpret_cast<HostGetPictureMask>(PluginHost::resolver()("GetPictureMask"));
    HostSetPictureMask setMask = reinterpret_cast<HostSetPictureMask>(PluginHost::resolver()("PictureMaskSetter"));
    // A source without a mask gives a result without one.
    EXPECT_EQ(getMask(plain.get(), false), nullptr);

    setMask(source.get(), mask.get());
    Ref copied = applyMask(effect, source, nullptr);
    Ref copiedMask(getMask(copied.get(), false));
    // The result carries the very mask object set on the source, compared by pointer.
    EXPECT_EQ(copiedMask.get(), mask.get());

    // With IgnoreAlpha set, the source's mask is no longer passed on.
    setField(effect.get(), "IgnoreAlpha", true);
    Ref ignored = applyMask(effect, source, nullptr);
    EXPECT_EQ(getMask(ignored.get(), false), nullptr);
}

TEST(ReplaceColorEffect, ToleranceOuterFillAndShading)
{
    Ref effect = object("ReplaceColorEffect");
    QImage source(4, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(100, 100, 100));
    // sqrt(3 * 10 * 10) = 17.3, so a tolerance of 17 already reaches this pixel.
    source.setPixel(1, 0, qRgb(110, 110, 110)); // distance 17.3
    source.setPixel(2, 0, qRgb(0, 0, 0));
    source.setPixel(3, 0, qRgb(255, 255, 255));
    Ref in = picture(source);
    // Source colour 0x646464 is qRgb(100, 100, 100) and the fill is qRgb(0x10, 0xC0, 0x20). No
    // mask is passed.
    const auto replace = [&](std::int32_t tolerance, bool outer, bool shading) {
        return imageOf(
            Ref(call<void*>(kReplace, effect.get(), in.get(), std::uint32_t(0x646464), std::uint32_t(0x10C020),
                            tolerance, outer, shading, static_cast<void*>(nullptr))));
    };
    // Tolerance 0 replaces only the exact source colour.
    QImage r = replace(0, false, false);
    EXPECT_EQ(r.pixel(0, 0), qRgb(0x10, 0xC0, 0x20));
    EXPECT_EQ(r.pixel(1, 0), source.pixel(1, 0));
    r = replace(17, false, false);
    EXPECT_EQ(r.pixel(1, 0), qRgb(0x10, 0xC0, 0x20));
    // 442 lies just above sqrt(3 * 255 * 255) = 441.7, so even black and white are replaced.
    r = replace(442, false, false);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(r.pixel(x, 0), qRgb(0x10, 0xC0, 0x20));
    // outerFill replaces the pixels outside the tolerance. With 442 there are none, so the source
    // comes back unchanged.
    EXPECT_EQ(replace(442, true, false), source);
    // Shading: the source colour becomes the fill; 10 brighter becomes 10 darker.
    r = replace(20, false, true);
    EXPECT_EQ(r.pixel(0, 0), qRgb(0x10, 0xC0, 0x20));
    EXPECT_EQ(r.pixel(1, 0), qRgb(0x10 - 10, 0xC0 - 10, 0x20 - 10));

    // 443 and -1 are refused with code 4, and the result is a null image.
    for (const std::int32_t bad : {443, -1}) {
        setField<std::int32_t>(effect.get(), "ErrorCode", 0);
        EXPECT_TRUE(replace(bad, false, false).isNull());
        EXPECT_EQ(errorCode(effect.get()), 4);
    }

    // An explicit Apply stores tolerance, outerFill and shading; the colours and Mask stay.
    setField<std::uint32_t>(effect.get(), "SourceColor", 0x123456);
    replace(30, true, false);
    EXPECT_EQ(field<std::int32_t>(effect.get(), "Tolerance"), 30);
    EXPECT_TRUE(field<bool>(effect.get(), "OuterFill"));
    EXPECT_FALSE(field<bool>(effect.get(), "Shading"));
    EXPECT_EQ(field<std::uint32_t>(effect.get(), "SourceColor"), 0x123456u);
    EXPECT_EQ(field<void*>(effect.get(), "Mask"), nullptr);

    // The property form: white mask gives input x 255 >> 8, black the replacement.
    setField<std::uint32_t>(effect.get(), "SourceColor", 0x646464);
    setField<std::uint32_t>(effect.get(), "FillColor", 0xFFFFFF);
    setField<std::int32_t>(effect.get(), "Tolerance", 442);
    setField(effect.get(), "OuterFill", false);
    QImage maskImage = filled(4, 1, qRgb(255, 255, 255));
    maskImage.setPixel(0, 0, qRgb(0, 0, 0));
    Ref mask = picture(maskImage);
    PluginHost::lockObject(mask.get());
    setField<void*>(effect.get(), "Mask", mask.get()); // the object now holds one reference
    const QImage masked = imageOf(apply(effect, source));
    EXPECT_EQ(masked.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(masked.pixel(1, 0), qRgb(109, 109, 109));
    EXPECT_EQ(masked.pixel(2, 0), qRgb(0, 0, 0));
}

TEST(WaterDrops, RefusesOutOfRangeArguments)
{
    Ref in = picture(gradient(20, 20));
    // Sizes 1 and 101 and densities 0 and 1001 each give null. Other tests run with size 2 and 100
    // and with density 1000.
    for (const auto& [size, density] : std::vector<std::pair<int, int>>{{1, 10}, {101, 10}, {10, 0}, {10, 1001}})
        EXPECT_EQ(
            call<void*>(kWaterDrops, in.get(), size, density, static_cast<void*>(nullptr), static_cast<void*>(nullptr)),
            nullptr)
            << size << ' ' << density;
    // A null source and a grey 8-bit source are refused as well.
    EXPECT_EQ(call<void*>(kWaterDrops, static_cast<void*>(nullptr), 10, 10, static_cast<void*>(nullptr),
                          static_cast<void*>(nullptr)),
              nullptr);
    Ref grey = picture(gradient(20, 20, QImage::Format_Grayscale8));
    EXPECT_EQ(call<void*>(kWaterDrops, grey.get(), 10, 10, static_cast<void*>(nullptr), static_cast<void*>(nullptr)),
              nullptr);
}

TEST(WaterDrops, ProgressSequence)
{
    // The time is fixed, so the drops, and with them the reports, repeat from run to run.
    FixedTime time(1234567);
    Ref in = picture(gradient(200, 50));
    Progress progress;
    Ref result(call<void*>(kWaterDrops, in.get(), 10, 100, static_cast<void*>(nullptr), progress.handler.get()));
    ASSERT_TRUE(result);
    // Each pair is (done, total). 150 is the height 50 plus the density 100, just as 1012 below is
    // 12 plus 1000 and 90 is 40 plus 50.
    const std::vector<std::pair<int, int>> expected{{50, 150},  {50, 150},  {70, 150}, {90, 150},
                                                    {110, 150}, {130, 150}, {150, 150}};
    EXPECT_EQ(progress.reports, expected);
}

TEST(WaterDrops, RepeatableForOneSecondAndTheSameOnAnyNumberOfThreads)
{
    FixedTime time(99);
    Ref in = picture(gradient(300, 200));
    const auto run = [&] {
        return imageOf(
            Ref(call<void*>(kWaterDrops, in.get(), 60, 200, static_cast<void*>(nullptr), static_cast<void*>(nullptr))));
    };
    QImage one;
    {
        // Runs with one thread inside this scope; the next run uses the default thread count.
        Threads single(1);
        one = run();
    }
    const QImage all = run();
    ASSERT_FALSE(all.isNull());
    EXPECT_EQ(one, all);
    // The drops must change the picture.
    EXPECT_NE(all, imageOf(in));
    {
        // One more second gives different drops.
        FixedTime later(100);
        EXPECT_NE(run(), all);
    }
}

TEST(WaterDrops, SmallestDropsOnlySoftenTheirCentre)
{
    FixedTime time(5);
    // A checkerboard: every pixel a drop changes becomes the mean of its 3 x 3 square.
    QImage board(30, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            board.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    Ref in = picture(board);
    const QImage result = imageOf(
        Ref(call<void*>(kWaterDrops, in.get(), 2, 20, static_cast<void*>(nullptr), static_cast<void*>(nullptr))));
    ASSERT_FALSE(result.isNull());
    // No refracted pixel: only single pixels change, each to a mean of its neighbourhood
    // (never black or white again), at most one a drop.
    int changed = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (result.pixel(x, y) != board.pixel(x, y)) {
                ++changed;
                EXPECT_GT(qRed(result.pixel(x, y)), 0);
                EXPECT_LT(qRed(result.pixel(x, y)), 255);
            }
    EXPECT_GT(changed, 0);
    // At most 20 pixels change, the density passed.
    EXPECT_LE(changed, 20);
}

TEST(WaterDrops, FullPictureStopsPlacingDrops)
{
    FixedTime time(77);
    Ref in = picture(gradient(12, 12));
    Progress progress;
    Ref result(call<void*>(kWaterDrops, in.get(), 100, 1000, static_cast<void*>(nullptr), progress.handler.get()));
    ASSERT_TRUE(result);
    ASSERT_FALSE(progress.reports.empty());
    // Placing stopped early, yet the last report still reaches the total of 12 rows plus 1000.
    EXPECT_EQ(progress.reports.back(), std::make_pair(1012, 1012));
    EXPECT_LT(progress.reports.size(), 52u); // the drops' reports stopped early
}

TEST(WaterDrops, MaskTooSmallGivesACopyAndAMaskBlends)
{
    FixedTime time(3);
    const QImage source = gradient(60, 40);
    Ref in = picture(source);
    Ref narrow = picture(filled(59, 40, qRgb(0, 0, 0)));
    Progress progress;
    // A mask 59 wide is one column short. The result is a copy of the source, with a single report
    // of 90 of 90.
    Ref copy(call<void*>(kWaterDrops, in.get(), 30, 50, narrow.get(), progress.handler.get()));
    EXPECT_EQ(imageOf(copy), source);
    EXPECT_EQ(progress.reports, (std::vector<std::pair<int, int>>{{90, 90}}));

    Ref white = picture(filled(60, 40, qRgb(255, 255, 255)));
    const QImage whiteResult =
        imageOf(Ref(call<void*>(kWaterDrops, in.get(), 30, 50, white.get(), static_cast<void*>(nullptr))));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb s = source.pixel(x, y);
            // A white mask keeps the source in every pixel, scaled by 255 >> 8 per channel.
            ASSERT_EQ(whiteResult.pixel(x, y), qRgb(qRed(s) * 255 >> 8, qGreen(s) * 255 >> 8, qBlue(s) * 255 >> 8));
        }
    Ref black = picture(filled(60, 40, qRgb(0, 0, 0)));
    Progress masked;
    const QImage blackResult =
        imageOf(Ref(call<void*>(kWaterDrops, in.get(), 30, 50, black.get(), masked.handler.get())));
    // A black mask gives the same pixels as no mask at all.
    EXPECT_EQ(blackResult,
              imageOf(Ref(call<void*>(kWaterDrops, in.get(), 30, 50, static_cast<void*>(nullptr),
                                      static_cast<void*>(nullptr)))));
    // With a mask the total grows to 130 = 50 + 40 + 40. The report before last is 110 = 50 + 40 +
    // 20.
    EXPECT_EQ(masked.reports.back(), std::make_pair(130, 130));
    EXPECT_EQ(masked.reports[masked.reports.size() - 2], std::make_pair(50 + 40 + 20, 130));
}
