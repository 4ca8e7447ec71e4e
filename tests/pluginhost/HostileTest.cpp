// Every effect against hostile arguments: pictures of 1 x 1 and of no rows, sources the effects
// do not read, short masks, and numbers that are not numbers, infinite or huge. Nothing may
// read or write outside a picture (the sanitizer build checks), throw across the bundle, or
// report success with a broken result. And the thread count never changes a result.
#include "plugins/EffectTestSupport.h"

#include <cmath>
#include <limits>

using namespace EffectTest;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// A named void* rather than a nullptr literal, so the argument is passed with a pointer type and
// not std::nullptr_t.
void* none = nullptr;

// One call of an effect: the effect object (or null for a global function), a source and a mask.
struct Case {
    // Shown by SCOPED_TRACE and compared with "polar" and "depolar" to skip the cases that take no
    // mask.
    const char* name;
    // Null for a global function; objectFor then gives an empty Ref, and run receives a null
    // effect it ignores.
    const char* className;
    std::function<void*(void* effect, void* source, void* mask)> run;
};

const std::vector<Case>& cases()
{
    // An inverting lookup, entry i holding 255 - i, used for all three channels of the map case;
    // the bytes are static so the pointer in the array stays valid for every test.
    static const CorvanoByteArray table = [] {
        static std::uint8_t bytes[256];
        for (int i = 0; i < 256; ++i)
            bytes[i] = std::uint8_t(255 - i);
        return CorvanoByteArray{bytes, 256};
    }();
    // Built once on first use. Each signature string names the entry point and its argument types,
    // and the arguments after the effect follow in that order.
    static const std::vector<Case> list{
        {"map", "MapEffect",
         [](void* e, void* s, void* m) {
             return call<void*>(QStringLiteral("MapEffect.Apply(source as Picture,red() as UInt8,green() as "
                                               "UInt8,blue() as UInt8,mask as Picture) as Picture"),
                                e, s, &table, &table, &table, m);
         }},
        {"equalize", "EqualizeEffect",
         [](void* e, void* s, void* m) {
             return call<void*>(QStringLiteral("EqualizeEffect.Apply(source as Picture,mask as Picture) as Picture"), e,
                                s, m);
         }},
        {"contrast", "ContrastStretchEffect",
         [](void* e, void* s, void* m) {
             return call<void*>(
                 QStringLiteral("ContrastStretchEffect.Apply(source as Picture,mask as Picture) as Picture"), e, s, m);
         }},
        {"gain", "GainEffect",
         [](void* e, void* s, void* m) {
             // Gain is set on every run, so the effect always works with an ordinary finite value
             // whatever the object held before.
             setField(e, "Gain", 0.3f);
             return call<void*>(QStringLiteral("GainEffect.Apply(source as Picture,mask as Picture) as Picture"), e, s,
                                m);
         }},
        {"exposure", "ExposureEffect",
         [](void* e, void* s, void* m) {
             return call<void*>(QStringLiteral("ExposureEffect.Apply(source as Picture,mask as Picture) as Picture"), e,
                                s, m);
         }},
        {"replace", "ReplaceColorEffect",
         [](void* e, void* s, void* m) {
             // Tolerance 200, outerFill false and shading true; the mask comes last, as the
             // signature lists it.
             return call<void*>(QStringLiteral("ReplaceColorEffect.Apply(source as Picture,sourceColor as "
                                               "Color,fillColor as Color,tolerance as Integer,outerFill as "
                                               "Boolean,shading as Boolean,mask as Picture) as Picture"),
                                e, s, std::uint32_t(0x404040), std::uint32_t(0xA0A0A0), std::int32_t(200), false, true,
                                m);
         }},
        {"waterdrops", nullptr,
         [](void*, void* s, void* m) {
             // Drops of up to 100 with density 1000, and no progress handler.
             return call<void*>(QStringLiteral("WaterDrops(src as Picture,largestDropSize as Integer, density as "
                                               "Integer,mask as Picture,progress as IProgressHandler) as Picture"),
                                s, std::int32_t(100), std::int32_t(1000), m, none);
         }},
        {"diffuse", nullptr,
         [](void*, void* s, void* m) {
             // The largest Integer as the radius, yet the tiny-picture test still expects a 1 x 1
             // result, so such a radius has to be handled rather than refused.
             return call<void*>(QStringLiteral("Diffuse(src as Picture,radius as Integer,blur as Boolean,mask as "
                                               "Picture,progress as IProgressHandler) as Picture"),
                                s, std::int32_t(2147483647), false, m, none);
         }},
        {"polar", "PolarCoordinatesEffect",
         [](void* e, void* s, void*) {
             // This signature has no mask, so the mask argument is dropped.
             return call<void*>(QStringLiteral("PolarCoordinatesEffect.Apply(source as Picture) as Picture"), e, s);
         }},
        {"depolar", "PolarCoordinatesEffect",
         [](void* e, void* s, void*) {
             // The other direction of the mapping, unflipped, with a distinct background colour.
             return call<void*>(QStringLiteral("PolarCoordinatesEffect.Apply(src as Picture,rectangularToPolar as "
                                               "Boolean,flipMapping as Boolean,backColor as Color) as Picture"),
                                e, s, false, false, std::uint32_t(0x123456));
         }},
        {"interlace", "InterlaceEffect",
         [](void* e, void* s, void* m) {
             // Horizontal 2 and vertical 1, with a black background.
             return call<void*>(QStringLiteral("InterlaceEffect.Apply(source as Picture,horizontal as Integer,vertical "
                                               "as Integer,backColor as Color,mask as Picture) as Picture"),
                                e, s, std::int32_t(2), std::int32_t(1), std::uint32_t(0), m);
         }},
        {"crystallize", "CrystallizeEffect",
         [](void* e, void* s, void* m) {
             return call<void*>(QStringLiteral("CrystallizeEffect.Apply(source as Picture,mask as Picture) as Picture"),
                                e, s, m);
         }},
        {"wood", "TextureRenderer",
         [](void* e, void* s, void* m) {
             return call<void*>(
                 QStringLiteral("TextureRenderer.RenderWood(source as Picture,mask as Picture) as Picture"), e, s, m);
         }},
    };
    return list;
}

Ref objectFor(const Case& c)
{
    // Global functions get an empty Ref, whose get() is null.
    return c.className ? object(c.className) : Ref();
}
} // namespace

TEST(HostileArguments, TinyEmptyAndUnreadablePictures)
{
    FixedTime time(11);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Ref effect = objectFor(c);
        // 1 x 1 in both layouts: a result of the same size and layout.
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
            Ref tiny = picture(filled(1, 1, qRgb(10, 200, 30), format));
            Ref result(c.run(effect.get(), tiny.get(), nullptr));
            const QImage image = imageOf(result);
            ASSERT_FALSE(image.isNull()) << format;
            EXPECT_EQ(image.size(), QSize(1, 1));
            EXPECT_EQ(image.depth(), QImage(1, 1, format).depth());
        }
        // No rows, no picture at all, 8- and 16-bit sources: nil, never a crash.
        for (const QImage& bad :
             {QImage(5, 0, QImage::Format_RGB32), QImage(), filled(6, 6, qRgb(1, 2, 3), QImage::Format_Grayscale8),
              filled(6, 6, qRgb(1, 2, 3), QImage::Format_RGB16),
              filled(6, 6, qRgb(1, 2, 3), QImage::Format_RGBA8888)}) {
            Ref in = picture(bad);
            // Format and height are printed so a failure shows which bad source it came from.
            EXPECT_FALSE(Ref(c.run(effect.get(), in.get(), nullptr))) << bad.format() << ' ' << bad.height();
        }
        // A null source pointer as well, not just an empty picture.
        EXPECT_FALSE(Ref(c.run(effect.get(), nullptr, nullptr)));
        if (c.className) {
            // Only effect objects hold an error code; global functions have none to read, so the
            // check is skipped for them.
            EXPECT_NE(errorCode(effect.get()), 0);
        }
    }
}

TEST(HostileArguments, ShortAndUnreadableMasks)
{
    FixedTime time(12);
    const QImage source = gradient(23, 17);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Ref effect = objectFor(c);
        Ref in = picture(source);
        // One column short, one row short, an 8-bit grey mask of the right size, and no picture at
        // all.
        for (const QImage& maskImage : {filled(22, 17, qRgb(0, 0, 0)), filled(23, 16, qRgb(0, 0, 0)),
                                        filled(23, 17, qRgb(0, 0, 0), QImage::Format_Grayscale8), QImage()}) {
            Ref mask = picture(maskImage);
            Ref result(c.run(effect.get(), in.get(), mask.get()));
            if (c.className) {
                if (std::string(c.name) == "polar" || std::string(c.name) == "depolar")
                    continue; // no mask argument
                EXPECT_FALSE(result);
                // Every unusable mask here gives error code 4; it is reset to 0 so the next mask's
                // code comes from its own call.
                EXPECT_EQ(errorCode(effect.get()), 4);
                setField<std::int32_t>(effect.get(), "ErrorCode", 0);
            } else {
                // The functions ignore a mask they cannot use: the plain copy of the source.
                EXPECT_EQ(imageOf(result), source);
            }
        }
        // A larger mask, in the other layout, is fine.
        Ref large = picture(filled(40, 40, qRgb(0, 0, 0), QImage::Format_RGB888));
        // 40 x 40 is larger than the 23 x 17 source in both directions, and RGB888 has a different
        // depth from the source.
        EXPECT_TRUE(Ref(c.run(effect.get(), in.get(), large.get())));
    }
}

TEST(HostileArguments, NumbersThatAreNotNumbers)
{
    const QImage source = gradient(31, 19);
    Ref in = picture(source);
    for (const float value : {kNaN, kInf, -kInf, 1e30f, -1e30f}) {
        SCOPED_TRACE(value);
        Ref gain = object("GainEffect");
        // Gain and Bias both get the value, so neither can make up for the other.
        setField(gain.get(), "Gain", value);
        setField(gain.get(), "Bias", value);
        // Apply without a mask must still return a picture for NaN, both infinities and 1e30
        // either way.
        EXPECT_TRUE(
            Ref(call<void*>(QStringLiteral("GainEffect.Apply(source as Picture) as Picture"), gain.get(), in.get())));
        Ref exposure = object("ExposureEffect");
        setField(exposure.get(), "Exposure", value);
        EXPECT_TRUE(Ref(call<void*>(QStringLiteral("ExposureEffect.Apply(source as Picture) as Picture"),
                                    exposure.get(), in.get())));
    }
    // Huge and negative integers where the effects take counts and sizes.
    Ref replace = object("ReplaceColorEffect");
    // The most negative tolerance is refused with a null result.
    setField<std::int32_t>(replace.get(), "Tolerance", std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(Ref(call<void*>(QStringLiteral("ReplaceColorEffect.Apply(source as Picture) as Picture"),
                                 replace.get(), in.get())));
    // A radius of INT32_MIN or 0 is refused even with blur on.
    for (const std::int32_t radius : {std::numeric_limits<std::int32_t>::min(), 0}) {
        EXPECT_FALSE(Ref(call<void*>(QStringLiteral("Diffuse(src as Picture,radius as Integer,blur as Boolean,mask as "
                                                    "Picture,progress as IProgressHandler) as Picture"),
                                     in.get(), radius, true, none, none)));
    }
    Ref interlace = object("InterlaceEffect");
    // INT32_MAX rows across with zero down is refused.
    EXPECT_FALSE(Ref(call<void*>(
        QStringLiteral("InterlaceEffect.Apply(source as Picture,horizontal as Integer,vertical "
                       "as Integer,backColor as Color,mask as Picture) as Picture"),
        interlace.get(), in.get(), std::numeric_limits<std::int32_t>::max(), std::int32_t(0), std::uint32_t(0), none)));
}

TEST(Threads, OneThreadGivesThePixelsOfAll)
{
    FixedTime time(2024);
    // Odd sizes, so chunks end in the middle of every pattern.
    const QImage source = gradient(301, 203);
    QImage maskImage = gradient(301, 203);
    // The mask is black except every third row and every second column, where red follows x & 255,
    // so only part of the picture is selected, with varied strengths.
    maskImage.fill(qRgb(0, 0, 0));
    for (int y = 0; y < 203; y += 3)
        for (int x = 0; x < 301; x += 2)
            maskImage.setPixel(x, y, qRgb(x & 255, 128, 255));
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        for (const bool masked : {false, true}) {
            Ref effect = objectFor(c);
            Ref in = picture(source);
            Ref mask = masked ? picture(maskImage) : Ref();
            QImage one;
            {
                // The one-thread limit lasts only to the closing brace, so the next run uses the
                // usual count.
                Threads single(1);
                one = imageOf(Ref(c.run(effect.get(), in.get(), mask.get())));
            }
            // The same effect object and source are used again, so the two runs differ only in the
            // thread count.
            const QImage all = imageOf(Ref(c.run(effect.get(), in.get(), mask.get())));
            ASSERT_FALSE(all.isNull());
            EXPECT_EQ(one, all) << masked;
        }
    }
}

TEST(SharedPictures, AreReadInPlaceAndChangedOnlyInTheirOwnCopy)
{
    FixedTime time(31);
    const QImage original = gradient(64, 48);
    // Copying a QImage shares its pixel data until one holder writes, so both images start with
    // the same bits.
    auto shared = std::make_shared<QImage>(original); // shares the pixels of original
    Ref in(PluginHost::newPicture(shared));
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Ref effect = objectFor(c);
        EXPECT_TRUE(Ref(c.run(effect.get(), in.get(), nullptr)));
        // constBits() does not detach, so equal pointers show the effect neither wrote to the
        // source nor made it copy its pixels.
        EXPECT_EQ(shared->constBits(), original.constBits()); // read, not copied
    }
    // In place, the picture gets pixels of its own; the other holder keeps its picture.
    Ref interlace = object("InterlaceEffect");
    // Rows 1 across and 0 down with a black background, written into the picture itself.
    call<void>(QStringLiteral("InterlaceEffect.ApplyInPlace(source as Picture, horizontal as Integer,vertical as "
                              "Integer,backColor as Color,mask as Picture)"),
               interlace.get(), in.get(), 1, 0, std::uint32_t(0), none);
    // The in-place call gave the shared image pixels of its own; original still holds the old
    // ones.
    EXPECT_NE(shared->constBits(), original.constBits());
    EXPECT_EQ(original, gradient(64, 48));
    // The first pixel is now black.
    EXPECT_EQ(shared->pixel(0, 0), qRgb(0, 0, 0));
}
