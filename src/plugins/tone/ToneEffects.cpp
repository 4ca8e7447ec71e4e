// The ToneEffects bundle: registers the tone classes and WaterDrops with the host and runs them
// through the base class's services. The pixel work is in ToneAlgorithms and WaterDrops.
#include "plugins/abi/ClassRecord.h"
#include "plugins/abi/MPImageFilter.h"
#include "plugins/common/PluginCommon.h"
#include "plugins/tone/ToneAlgorithms.h"
#include "plugins/tone/WaterDrops.h"

#include <cstddef>
#include <cstring>

namespace {
using plugin::guarded;

// ---- Instance data --------------------------------------------------------------------------
struct MapData {
    // Passed to copyMask when Apply returns a new picture.
    bool ignoreAlpha;
};
// mask must be the first field, matching GainData and ExposureData, since SubclassMethods reads it
// through each class's own Data type.
struct MaskData { // ContrastStretchEffect, EqualizeEffect
    void* mask;
};
// tableGain and tableBias hold the clamped gain and bias the cached table was built from.
struct GainData {
    void* mask;
    float gain;
    float bias;
    std::uint8_t table[256];
    float tableGain;
    float tableBias;
};
struct ExposureData {
    void* mask;
    float exposure;
    std::uint8_t table[256];
    float tableExposure;
};
struct ReplaceColorData {
    // Must stay the first member. The part routine casts the parameter record back to
    // ReplaceColorData, and run is given the address of header.
    MPParamsHeader header; // the part routines' parameter record is the object's own data
    std::uint32_t sourceColor;
    std::uint32_t fillColor;
    std::int32_t tolerance;
    bool outerFill;
    bool shading;
    void* mask;
    // Byte 0 is zero and bytes 1..3 hold red, green and blue, as colourPixel writes them and
    // replaceColorPart reads them.
    std::uint8_t sourcePixel[4];
    std::uint8_t fillPixel[4];
};

// Declared ahead because the routines below look up their data through these records, which are
// defined at the end.
extern PluginClassRecord gMapEffect, gEqualizeEffect, gContrastStretchEffect, gGainEffect, gExposureEffect,
    gReplaceColorEffect;

// Every subclass reaches the filter base through MapEffect's block, which all of them inherit.
MPImageFilterData* baseOf(void* self)
{
    return plugin::filterData(classBlock<MapData>(self, gMapEffect));
}

// ---- The common flow of the table effects ---------------------------------------------------
void* runTables(void* self, void* source, void* mask, const std::uint8_t* red, const std::uint8_t* green,
                const std::uint8_t* blue, bool inPlace)
{
    MPImageFilterData* base = baseOf(self);
    // The base supplies a routine for each mode. A missing base routine or a null result sets
    // ErrorCode 4.
    const MPChannelTableRoutine routine =
        base->channelTables ? base->channelTables(inPlace ? kMPInPlace : kMPNewPicture) : nullptr;
    if (!routine) {
        base->errorCode = 4;
        return nullptr;
    }
    // Zero-initialised first, so any field other than the three table pointers stays 0.
    MPChannelTables record{};
    record.red = red;
    record.green = green;
    record.blue = blue;
    void* result = routine(base, source, mask, &record);
    // In place, the picture is changed directly and the routine's result is not returned.
    if (inPlace)
        return nullptr;
    // A new picture receives the source's mask, subject to IgnoreAlpha.
    plugin::copyMask(source, result, classBlock<MapData>(self, gMapEffect)->ignoreAlpha);
    return result;
}

// Tables that depend on the picture: the picture must be a colour picture that can be locked.
// false when they cannot be made (ErrorCode 2 for a depth other than 24/32, 4 for no pixels).
template <class MakeTables>
bool pictureTables(void* self, void* source, MakeTables&& make)
{
    MPImageFilterData* base = baseOf(self);
    plugin::LockedPicture picture(source);
    // A lock failure returns false without setting an ErrorCode.
    if (!picture.locked())
        return false;
    if (!picture.isColour()) {
        base->errorCode = 2;
        return false;
    }
    if (picture.view().isEmpty()) {
        base->errorCode = 4;
        return false;
    }
    // The tables are built from the locked view before runTables applies them to source.
    make(picture.view(), plugin::threadCount(base->multiprocessingHint));
    return true;
}

// ---- MapEffect ------------------------------------------------------------------------------
bool validArray(const CorvanoByteArray* array)
{
    // At least 256 entries, so every byte value 0..255 has an entry.
    return array && array->data && array->count >= 256;
}

void* mapApply(void* self, void* source, const CorvanoByteArray* red, const CorvanoByteArray* green,
               const CorvanoByteArray* blue, void* mask, bool inPlace)
{
    // Any missing picture or short table sets ErrorCode 4 before the base is asked for a routine.
    if (!source || !validArray(red) || !validArray(green) || !validArray(blue)) {
        baseOf(self)->errorCode = 4;
        return nullptr;
    }
    return runTables(self, source, mask, red->data, green->data, blue->data, inPlace);
}

void* MapApply(void* self, void* source, const CorvanoByteArray* red, const CorvanoByteArray* green,
               const CorvanoByteArray* blue, void* mask)
{
    return guarded<void*>(nullptr, [&] { return mapApply(self, source, red, green, blue, mask, false); });
}

void MapApplyInPlace(void* self, void* source, const CorvanoByteArray* red, const CorvanoByteArray* green,
                     const CorvanoByteArray* blue, void* mask)
{
    // The in-place form discards the value the shared path returns.
    guarded<void*>(nullptr, [&] { return mapApply(self, source, red, green, blue, mask, true); });
}

void MapConstructor(void* self)
{
    // IgnoreAlpha starts false.
    classBlock<MapData>(self, gMapEffect)->ignoreAlpha = false;
}

// ---- The four subclasses: tables made per call or cached ------------------------------------
struct Tables {
    // Built on the stack for each call. Only gain and exposure cache their table.
    std::uint8_t red[256], green[256], blue[256];
};

bool contrastStretchTables(void* self, void* source, Tables& tables)
{
    return pictureTables(self, source, [&](const PixelView& view, int threads) {
        const tone::ChannelRange range = tone::channelRanges(view, threads);
        // Each channel is stretched by its own range. Red spanning 50..200 widens to 0..255 while
        // the other channels keep their own spans.
        tone::stretchTable(range.low[0], range.high[0], tables.red);
        tone::stretchTable(range.low[1], range.high[1], tables.green);
        tone::stretchTable(range.low[2], range.high[2], tables.blue);
    });
}

bool equalizeTables(void* self, void* source, Tables& tables)
{
    return pictureTables(self, source, [&](const PixelView& view, int threads) {
        const tone::Histograms counts = tone::histograms(view, threads);
        // The product is formed in 64 bits so a large picture's pixel count does not wrap.
        // pictureTables has already rejected empty pictures, so it is above 0.
        const std::uint64_t pixels = std::uint64_t(view.width) * std::uint64_t(view.height);
        tone::equalizeTable(counts.count[0], pixels, tables.red);
        tone::equalizeTable(counts.count[1], pixels, tables.green);
        tone::equalizeTable(counts.count[2], pixels, tables.blue);
    });
}

// Clamps into low..high and writes the value back; a value that is not a number stays as is.
float clampBack(float& value, float low, float high)
{
    // Both comparisons are false for a value that is not a number, so it passes through unchanged.
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
    return value;
}

const std::uint8_t* gainTable(void* self)
{
    // clampBack writes the clamped value into the property, so Gain reads back clamped after an
    // apply.
    GainData* d = classBlock<GainData>(self, gGainEffect);
    const float gain = clampBack(d->gain, 0.0f, 1.0f);
    const float bias = clampBack(d->bias, 0.0f, 1.0f);
    // The negated equality rebuilds whenever either value differs. The initial -1 differs from any
    // clamped value, and a gain that is not a number never equals itself, so it rebuilds on every
    // call.
    if (!(gain == d->tableGain) || !(bias == d->tableBias)) {
        d->tableGain = gain;
        d->tableBias = bias;
        tone::gainTable(gain, bias, d->table);
    }
    // The table lives in the object and is shared by all three channels.
    return d->table;
}

const std::uint8_t* exposureTable(void* self)
{
    ExposureData* d = classBlock<ExposureData>(self, gExposureEffect);
    // Exposure is clamped to 0..5 and written back in the same way as gain.
    const float exposure = clampBack(d->exposure, 0.0f, 5.0f);
    if (!(exposure == d->tableExposure)) {
        d->tableExposure = exposure;
        tone::exposureTable(exposure, d->table);
    }
    return d->table;
}

// Apply and ApplyInPlace of a subclass, with its way of making the tables.
template <bool (*MakeTables)(void*, void*, Tables&)>
void* pictureTableApply(void* self, void* source, void* mask, bool inPlace)
{
    if (!source) {
        baseOf(self)->errorCode = 4;
        return nullptr;
    }
    Tables tables;
    // On false, pictureTables has set ErrorCode 2 or 4, or none if the lock failed.
    if (!MakeTables(self, source, tables))
        return nullptr;
    return runTables(self, source, mask, tables.red, tables.green, tables.blue, inPlace);
}

template <const std::uint8_t* (*Table)(void*)>
void* toneTableApply(void* self, void* source, void* mask, bool inPlace)
{
    if (!source) {
        baseOf(self)->errorCode = 4;
        return nullptr;
    }
    const std::uint8_t* table = Table(self);
    // One table for red, green and blue alike.
    return runTables(self, source, mask, table, table, table, inPlace);
}

// The four declarations every subclass registers, over its apply and where its Mask lies.
template <void* (*Apply)(void*, void*, void*, bool), class Data, PluginClassRecord* Cls>
struct SubclassMethods {
    // Reads the Mask property of the class's own data.
    static void* maskOf(void* self) { return classBlock<Data>(self, *Cls)->mask; }
    static void* apply(void* self, void* source)
    {
        // The forms without a mask argument use the Mask property.
        return guarded<void*>(nullptr, [&] { return Apply(self, source, maskOf(self), false); });
    }
    static void applyInPlace(void* self, void* source)
    {
        guarded<void*>(nullptr, [&] { return Apply(self, source, maskOf(self), true); });
    }
    static void* applyMask(void* self, void* source, void* mask)
    {
        // An explicit mask argument is used instead of the Mask property.
        return guarded<void*>(nullptr, [&] { return Apply(self, source, mask, false); });
    }
    static void applyInPlaceMask(void* self, void* source, void* mask)
    {
        guarded<void*>(nullptr, [&] { return Apply(self, source, mask, true); });
    }
    static void destructor(void* self)
    {
        Data* d = classBlock<Data>(self, *Cls);
        // Releases the Mask property's picture and clears it, so the field is never left pointing
        // at an unlocked picture.
        plugin::unlockObject(d->mask);
        d->mask = nullptr;
    }
};

using EqualizeMethods = SubclassMethods<&pictureTableApply<&equalizeTables>, MaskData, &gEqualizeEffect>;
using ContrastStretchMethods =
    SubclassMethods<&pictureTableApply<&contrastStretchTables>, MaskData, &gContrastStretchEffect>;
using GainMethods = SubclassMethods<&toneTableApply<&gainTable>, GainData, &gGainEffect>;
using ExposureMethods = SubclassMethods<&toneTableApply<&exposureTable>, ExposureData, &gExposureEffect>;

// Shared by Equalize and ContrastStretch, which differ only in the record used to find the block.
void MaskConstructor(void* self, const PluginClassRecord& cls)
{
    classBlock<MaskData>(self, cls)->mask = nullptr;
}
void EqualizeConstructor(void* self)
{
    MaskConstructor(self, gEqualizeEffect);
}
void ContrastStretchConstructor(void* self)
{
    MaskConstructor(self, gContrastStretchEffect);
}

void GainDefaultConstructor(void* self)
{
    GainData* d = classBlock<GainData>(self, gGainEffect);
    d->mask = nullptr;
    // Gain and bias of 0.5 give the near-identity curve.
    d->gain = 0.5f;
    d->bias = 0.5f;
    std::memset(d->table, 0, sizeof d->table);
    // -1 lies outside the clamp range 0..1, so the first gainTable call always builds the table.
    d->tableGain = -1.0f;
    d->tableBias = -1.0f;
}
// Changes nothing in the data.
void GainConstructor1(void*)
{
}
// Stored unclamped. gainTable clamps them at first use.
void GainConstructor2(void* self, float gain, float bias)
{
    GainData* d = classBlock<GainData>(self, gGainEffect);
    d->gain = gain;
    d->bias = bias;
}

void ExposureDefaultConstructor(void* self)
{
    ExposureData* d = classBlock<ExposureData>(self, gExposureEffect);
    d->mask = nullptr;
    // Exposure 1 is the default. tableExposure -1 forces a build on first use.
    d->exposure = 1.0f;
    std::memset(d->table, 0, sizeof d->table);
    d->tableExposure = -1.0f;
}
void ExposureConstructor1(void*)
{
}
void ExposureConstructor2(void* self, float exposure)
{
    // Stored unclamped. exposureTable clamps it at first use.
    classBlock<ExposureData>(self, gExposureEffect)->exposure = exposure;
}

// ---- ReplaceColorEffect ---------------------------------------------------------------------
void colourPixel(std::uint32_t colour, std::uint8_t pixel[4])
{
    // Red comes from bits 16..23, green from 8..15 and blue from 0..7. The top byte is dropped.
    // 0x00FF8000 becomes {0, 255, 128, 0}.
    pixel[0] = 0;
    pixel[1] = std::uint8_t(colour >> 16);
    pixel[2] = std::uint8_t(colour >> 8);
    pixel[3] = std::uint8_t(colour);
}

void replaceColorPart(MPParamBlock* block)
{
    // block->params is the header address passed to run, so this cast relies on header being the
    // first member.
    auto* d = static_cast<ReplaceColorData*>(block->params);
    tone::ReplaceColorParams params{{d->sourcePixel[1], d->sourcePixel[2], d->sourcePixel[3]},
                                    {d->fillPixel[1], d->fillPixel[2], d->fillPixel[3]},
                                    d->tolerance,
                                    d->outerFill,
                                    d->shading};
    // A null base makes replaceColorRows take the unmasked loops when the header has no mask.
    PixelView mask;
    mask.base = nullptr;
    if (d->header.mask)
        mask = mpMaskView(d->header);
    // Each call covers only the rows firstRow up to endRow that the base assigned to this block.
    tone::replaceColorRows(mpSourceView(d->header), mpDestinationView(d->header), mask, params, block->firstRow,
                           block->endRow);
    // Progress is counted once per row, after the whole range is done.
    for (std::int32_t y = block->firstRow; y < block->endRow; ++y)
        mpRowDone(d->header);
}

void* replaceColor(void* self, void* source, std::uint32_t sourceColor, std::uint32_t fillColor, std::int32_t tolerance,
                   bool outerFill, bool shading, void* mask, bool inPlace)
{
    ReplaceColorData* d = classBlock<ReplaceColorData>(self, gReplaceColorEffect);
    MPImageFilterData* base = plugin::filterData(d);
    // Tolerance is limited to 0..442. At 442 every pixel lies within reach, as the
    // squared-distance limit shows.
    if (!source || tolerance < 0 || tolerance > 442) {
        base->errorCode = 4;
        return nullptr;
    }
    // Stored in the object because the part routine reads its settings from there through the
    // header.
    colourPixel(sourceColor, d->sourcePixel);
    colourPixel(fillColor, d->fillPixel);
    d->tolerance = tolerance;
    d->outerFill = outerFill;
    d->shading = shading;
    // The in-place and new-picture modes use different base routines. A missing one sets ErrorCode
    // 4.
    const MPRunRoutine run = inPlace ? base->runInPlace : base->runNew;
    if (!run) {
        base->errorCode = 4;
        return nullptr;
    }
    void* result = run(base, &d->header, &replaceColorPart, &replaceColorPart, source, mask, 2);
    // In place, the result is dropped and nullptr returned, matching the other effects.
    return inPlace ? nullptr : result;
}

void* ReplaceApply(void* self, void* source, std::uint32_t sourceColor, std::uint32_t fillColor, std::int32_t tolerance,
                   bool outerFill, bool shading, void* mask)
{
    return guarded<void*>(nullptr, [&] {
        return replaceColor(self, source, sourceColor, fillColor, tolerance, outerFill, shading, mask, false);
    });
}
void ReplaceApplyInPlace(void* self, void* source, std::uint32_t sourceColor, std::uint32_t fillColor,
                         std::int32_t tolerance, bool outerFill, bool shading, void* mask)
{
    guarded<void*>(nullptr, [&] {
        return replaceColor(self, source, sourceColor, fillColor, tolerance, outerFill, shading, mask, true);
    });
}
void* ReplaceIEffectApply(void* self, void* source)
{
    const ReplaceColorData* d = classBlock<ReplaceColorData>(self, gReplaceColorEffect);
    // The property-driven Apply forwards the stored properties, which then pass the same range
    // checks.
    return ReplaceApply(self, source, d->sourceColor, d->fillColor, d->tolerance, d->outerFill, d->shading, d->mask);
}
void ReplaceIEffectApplyInPlace(void* self, void* source)
{
    const ReplaceColorData* d = classBlock<ReplaceColorData>(self, gReplaceColorEffect);
    ReplaceApplyInPlace(self, source, d->sourceColor, d->fillColor, d->tolerance, d->outerFill, d->shading, d->mask);
}
void ReplaceConstructor(void* self)
{
    ReplaceColorData* d = classBlock<ReplaceColorData>(self, gReplaceColorEffect);
    // Colours, tolerance and flags start at 0 or false, and the pixel copies start zeroed.
    d->sourceColor = 0;
    d->fillColor = 0;
    d->tolerance = 0;
    d->outerFill = false;
    d->shading = false;
    d->mask = nullptr;
    std::memset(d->sourcePixel, 0, 4);
    std::memset(d->fillPixel, 0, 4);
}
void ReplaceDestructor(void* self)
{
    ReplaceColorData* d = classBlock<ReplaceColorData>(self, gReplaceColorEffect);
    // Releases the Mask property's picture, as the subclass destructors do.
    plugin::unlockObject(d->mask);
    d->mask = nullptr;
}

// ---- WaterDrops -----------------------------------------------------------------------------
void* waterDrops(void* src, std::int32_t largestDropSize, std::int32_t density, void* mask, void* handler)
{
    // Invalid input returns nullptr. There is no filter object here to carry an ErrorCode.
    if (!src || largestDropSize < 2 || largestDropSize > 100 || density < 1 || density > 1000)
        return nullptr;
    const ProgressRoutine progress = plugin::getProgressProc(handler);
    plugin::LockedSourceAndResult pictures(src);
    if (!pictures.ok())
        return nullptr;
    const PixelView sourceView = pictures.source.view();
    const PixelView destinationView = pictures.destination.view();
    const std::int32_t height = sourceView.height;
    // The progress total counts density units plus one per row. A usable mask adds another height
    // for the blend pass.
    std::int32_t total = density + height;

    // threads is set afterwards from the machine's count. total and progress are filled in by
    // drops.
    tone::WaterDropsParams params{largestDropSize, density, true, std::uint32_t(plugin::secondsNow()), total, 1, {}};
    params.threads = plugin::threadCount();
    // The lambda reads total when it runs, so setting total before calling it changes the progress
    // scale for the whole run.
    const auto drops = [&] {
        params.total = total;
        params.progress = [&](std::int32_t done) { plugin::report(progress, handler, done, total); };
        tone::waterDrops(sourceView, destinationView, params);
    };
    if (mask) {
        plugin::LockedPicture maskPicture(mask);
        const PixelView maskView = maskPicture.view();
        // The mask must be a colour picture at least as large as the source. Otherwise no drops
        // are drawn and the source colours are copied unchanged.
        if (maskPicture.isColour() && maskView.width >= sourceView.width && maskView.height >= sourceView.height) {
            total = density + 2 * height;
            drops();
            // After the drops, the source is mixed back wherever the mask is not black. Progress
            // continues from density + height, reported every 20 rows.
            tone::blendWithMask(sourceView, destinationView, maskView, [&](std::int32_t row) {
                if (row % 20 == 0)
                    plugin::report(progress, handler, density + height + row, total);
            });
        } else {
            plugin::copyColours(sourceView, destinationView, 0, sourceView.height);
        }
    } else {
        drops();
    }
    // finish completes the run against the same total.
    return pictures.finish(total, progress, handler);
}

void* WaterDrops(void* src, std::int32_t largestDropSize, std::int32_t density, void* mask, void* handler)
{
    return guarded<void*>(nullptr, [&] { return waterDrops(src, largestDropSize, density, mask, handler); });
}

// ---- Registration records -------------------------------------------------------------------
#define PLAIN CORVANO_PLAIN_PROPERTY
#define METHOD CORVANO_METHOD

// The four subclasses and ReplaceColorEffect list these interfaces. MapEffect lists none.
const char* const kInterfaces = "IGraphicsEffect,IGraphicsEffectInPlace";

PluginPropertyRecord MapProperties[] = {PLAIN("IgnoreAlpha", CORVANO_TYPE_BOOLEAN, MapData, ignoreAlpha)};
PluginMethodRecord MapMethods[] = {
    METHOD(&MapApply,
           "Apply(source as Picture,red() as UInt8,green() as UInt8,blue() as UInt8,mask as Picture) as Picture"),
    METHOD(&MapApplyInPlace,
           "ApplyInPlace(source as Picture,red() as UInt8,green() as UInt8,blue() as UInt8,mask as Picture)"),
};

// Expands to the four Apply and ApplyInPlace forms shared by every table subclass.
#define SUBCLASS_METHODS(Methods)                                                                                      \
    METHOD(&Methods::apply, "Apply(source as Picture) as Picture"),                                                    \
        METHOD(&Methods::applyInPlace, "ApplyInPlace(source as Picture)"),                                             \
        METHOD(&Methods::applyMask, "Apply(source as Picture,mask as Picture) as Picture"),                            \
        METHOD(&Methods::applyInPlaceMask, "ApplyInPlace(source as Picture,mask as Picture)")

PluginPropertyRecord EqualizeProperties[] = {PLAIN("Mask", CORVANO_TYPE_PICTURE, MaskData, mask)};
PluginMethodRecord EqualizeMethods_[] = {SUBCLASS_METHODS(EqualizeMethods)};
PluginPropertyRecord ContrastStretchProperties[] = {PLAIN("Mask", CORVANO_TYPE_PICTURE, MaskData, mask)};
PluginMethodRecord ContrastStretchMethods_[] = {SUBCLASS_METHODS(ContrastStretchMethods)};
PluginPropertyRecord GainProperties[] = {
    PLAIN("Mask", CORVANO_TYPE_PICTURE, GainData, mask),
    PLAIN("Bias", CORVANO_TYPE_SINGLE, GainData, bias),
    PLAIN("Gain", CORVANO_TYPE_SINGLE, GainData, gain),
};
PluginMethodRecord GainMethods_[] = {
    METHOD(&GainConstructor1, "Constructor()"),
    METHOD(&GainConstructor2, "Constructor(gain as Single,bias as Single)"),
    SUBCLASS_METHODS(GainMethods),
};
PluginPropertyRecord ExposureProperties[] = {
    PLAIN("Mask", CORVANO_TYPE_PICTURE, ExposureData, mask),
    PLAIN("Exposure", CORVANO_TYPE_SINGLE, ExposureData, exposure),
};
PluginMethodRecord ExposureMethods_[] = {
    METHOD(&ExposureConstructor1, "Constructor()"),
    METHOD(&ExposureConstructor2, "Constructor(exposure as Single)"),
    SUBCLASS_METHODS(ExposureMethods),
};
PluginPropertyRecord ReplaceColorProperties[] = {
    PLAIN("Mask", CORVANO_TYPE_PICTURE, ReplaceColorData, mask),
    PLAIN("SourceColor", CORVANO_TYPE_COLOR, ReplaceColorData, sourceColor),
    PLAIN("FillColor", CORVANO_TYPE_COLOR, ReplaceColorData, fillColor),
    PLAIN("Tolerance", CORVANO_TYPE_INTEGER, ReplaceColorData, tolerance),
    PLAIN("OuterFill", CORVANO_TYPE_BOOLEAN, ReplaceColorData, outerFill),
    PLAIN("Shading", CORVANO_TYPE_BOOLEAN, ReplaceColorData, shading),
};
PluginMethodRecord ReplaceColorMethods[] = {
    METHOD(&ReplaceIEffectApply, "Apply(source as Picture) as Picture"),
    METHOD(&ReplaceIEffectApplyInPlace, "ApplyInPlace(source as Picture)"),
    METHOD(&ReplaceApply,
           "Apply(source as Picture,sourceColor as Color,fillColor as Color,tolerance as Integer,outerFill as "
           "Boolean,shading as Boolean,mask as Picture) as Picture"),
    METHOD(&ReplaceApplyInPlace,
           "ApplyInPlace(source as Picture,sourceColor as Color,fillColor as Color,tolerance as Integer,outerFill as "
           "Boolean,shading as Boolean,mask as Picture)"),
};
PluginMethodRecord pluginMethodArray[] = {
    METHOD(&WaterDrops,
           "WaterDrops(src as Picture,largestDropSize as Integer, density as Integer,mask as Picture,progress as "
           "IProgressHandler) as Picture"),
};

using plugin::count;

// ReplaceColorEffect derives straight from MPImageFilter. The four table effects derive from
// MapEffect and size only their own data.
PluginClassRecord gReplaceColorEffect =
    plugin::classRecord("ReplaceColorEffect", "MPImageFilter", sizeof(ReplaceColorData), &ReplaceConstructor,
                        &ReplaceDestructor, ReplaceColorProperties, count(ReplaceColorProperties), ReplaceColorMethods,
                        count(ReplaceColorMethods), kInterfaces);
PluginClassRecord gMapEffect =
    plugin::classRecord("MapEffect", "MPImageFilter", sizeof(MapData), &MapConstructor, nullptr, MapProperties,
                        count(MapProperties), MapMethods, count(MapMethods), "");
PluginClassRecord gEqualizeEffect = plugin::classRecord(
    "EqualizeEffect", "MapEffect", sizeof(MaskData), &EqualizeConstructor, &EqualizeMethods::destructor,
    EqualizeProperties, count(EqualizeProperties), EqualizeMethods_, count(EqualizeMethods_), kInterfaces);
PluginClassRecord gContrastStretchEffect = plugin::classRecord(
    "ContrastStretchEffect", "MapEffect", sizeof(MaskData), &ContrastStretchConstructor,
    &ContrastStretchMethods::destructor, ContrastStretchProperties, count(ContrastStretchProperties),
    ContrastStretchMethods_, count(ContrastStretchMethods_), kInterfaces);
PluginClassRecord gGainEffect =
    plugin::classRecord("GainEffect", "MapEffect", sizeof(GainData), &GainDefaultConstructor, &GainMethods::destructor,
                        GainProperties, count(GainProperties), GainMethods_, count(GainMethods_), kInterfaces);
PluginClassRecord gExposureEffect = plugin::classRecord(
    "ExposureEffect", "MapEffect", sizeof(ExposureData), &ExposureDefaultConstructor, &ExposureMethods::destructor,
    ExposureProperties, count(ExposureProperties), ExposureMethods_, count(ExposureMethods_), kInterfaces);
} // namespace

CORVANO_PLUGIN_EXPORT void corvano_plugin_main(CorvanoResolver resolver)
{
    // Registers the WaterDrops module method and the six classes with the host.
    plugin::registerBundle(
        resolver, {&pluginMethodArray[0]},
        {&gReplaceColorEffect, &gMapEffect, &gEqualizeEffect, &gContrastStretchEffect, &gGainEffect, &gExposureEffect});
}
