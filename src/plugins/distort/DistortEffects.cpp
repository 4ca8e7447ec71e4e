// The DistortEffects bundle: registers Diffuse, InterlaceEffect and PolarCoordinatesEffect with
// the host. The pixel work is in DistortAlgorithms.
#include "plugins/abi/ClassRecord.h"
#include "plugins/abi/MPImageFilter.h"
#include "plugins/common/PluginCommon.h"
#include "plugins/distort/DistortAlgorithms.h"

#include <cstddef>

namespace {
using plugin::guarded;

// Per-object storage behind gInterlaceEffect; ignoreAlpha is the IgnoreAlpha property handed to
// copyMask.
struct InterlaceData {
    bool ignoreAlpha;
};
// Per-object storage for the three PolarCoordinatesEffect properties, set by PolarConstructor.
struct PolarData {
    bool rectangularToPolar;
    bool flipMapping;
    std::uint32_t backColor;
};

// Handed to the run routine as a pointer and read back by interlacePart from block->params; the
// header is what the mp view helpers and mpRowDone read.
struct InterlaceParams {
    MPParamsHeader header;
    std::int32_t horizontal;
    std::int32_t vertical;
    std::uint8_t back[3]; // red, green, blue
};
struct PolarParams {
    MPParamsHeader header;
    bool flipMapping;
    bool rectangularToPolar;
    std::uint8_t back[4]; // the back colour in the picture's own pixel layout
};

// Declared ahead because classBlock calls above need the records that are defined at the end.
extern PluginClassRecord gInterlaceEffect, gPolarCoordinatesEffect;

// Splits 0xAARRGGBB into red, green and blue; 0xFF336699 gives 0x33, 0x66, 0x99 and the top byte
// is dropped.
void toRgb(std::uint32_t colour, std::uint8_t rgb[3])
{
    rgb[0] = std::uint8_t(colour >> 16);
    rgb[1] = std::uint8_t(colour >> 8);
    rgb[2] = std::uint8_t(colour);
}

// ---- Interlace ------------------------------------------------------------------------------
void interlacePart(MPParamBlock* block)
{
    auto* p = static_cast<InterlaceParams*>(block->params);
    // A null base tells interlaceRows there is no mask.
    PixelView mask;
    mask.base = nullptr;
    if (p->header.mask)
        mask = mpMaskView(p->header);
    // The pattern counts from the block's first row; blocks start at multiples of 4 rows, where
    // the pattern (period 4 rows at most) starts again, so any split gives the same pixels.
    distort::interlaceRows(mpSourceView(p->header), mpDestinationView(p->header), mask, p->horizontal, p->vertical,
                           p->back, block->firstRow, block->endRow);
    // One mpRowDone per row of the block, after all of its rows are done.
    for (std::int32_t y = block->firstRow; y < block->endRow; ++y)
        mpRowDone(p->header);
}

void* interlace(void* self, void* source, std::int32_t horizontal, std::int32_t vertical, std::uint32_t backColor,
                void* mask, bool inPlace)
{
    InterlaceData* d = classBlock<InterlaceData>(self, gInterlaceEffect);
    MPImageFilterData* base = plugin::filterData(d);
    // With no pattern the result is the source object itself, locked once more; in place there is
    // nothing to change.
    if (horizontal == 0 && vertical == 0 && source) {
        if (inPlace)
            return nullptr;
        plugin::lockObject(source);
        return source;
    }
    // A null source with both counts 0 ends here too, since the test above needs a source.
    if (!source || horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2) {
        base->errorCode = 4;
        return nullptr;
    }
    InterlaceParams params{};
    params.horizontal = horizontal;
    params.vertical = vertical;
    toRgb(backColor, params.back);
    // The in-place and new-picture runs share the parameters and part routine; a missing routine
    // is error 4.
    const MPRunRoutine run = inPlace ? base->runInPlace : base->runNew;
    if (!run) {
        base->errorCode = 4;
        return nullptr;
    }
    void* result = run(base, &params, &interlacePart, &interlacePart, source, mask, 2);
    // In place the result of run is dropped and nothing is returned.
    if (inPlace)
        return nullptr;
    // The new picture takes the source's mask, as ignoreAlpha allows.
    plugin::copyMask(source, result, d->ignoreAlpha);
    return result;
}

// guarded returns nullptr in place of whatever escapes interlace.
void* InterlaceApply(void* self, void* source, std::int32_t horizontal, std::int32_t vertical, std::uint32_t backColor,
                     void* mask)
{
    return guarded<void*>(nullptr,
                          [&] { return interlace(self, source, horizontal, vertical, backColor, mask, false); });
}
void InterlaceApplyInPlace(void* self, void* source, std::int32_t horizontal, std::int32_t vertical,
                           std::uint32_t backColor, void* mask)
{
    guarded<void*>(nullptr, [&] { return interlace(self, source, horizontal, vertical, backColor, mask, true); });
}
// IgnoreAlpha starts false.
void InterlaceConstructor(void* self)
{
    classBlock<InterlaceData>(self, gInterlaceEffect)->ignoreAlpha = false;
}

// ---- Polar coordinates ----------------------------------------------------------------------
void polarPart(MPParamBlock* block)
{
    auto* p = static_cast<PolarParams*>(block->params);
    const PixelView source = mpSourceView(p->header);
    // No mask is read here, unlike interlacePart.
    const PixelView destination = mpDestinationView(p->header);
    distort::polarRows(source, destination, p->back, p->rectangularToPolar, p->flipMapping, block->firstRow,
                       block->endRow);
    for (std::int32_t y = block->firstRow; y < block->endRow; ++y)
        mpRowDone(p->header);
}

void* polar(void* self, void* source, bool rectangularToPolar, bool flipMapping, std::uint32_t backColor)
{
    MPImageFilterData* base = plugin::filterData(classBlock<PolarData>(self, gPolarCoordinatesEffect));
    if (!source) {
        base->errorCode = 4;
        return nullptr;
    }
    // Zero-initialised, so back stays all zero unless the picture has 24 or 32 bits.
    PolarParams params{};
    params.flipMapping = flipMapping;
    params.rectangularToPolar = rectangularToPolar;
    // The back pixel in the picture's layout; its alpha (32-bit pictures) is opaque, as the
    // picture's own pixels are.
    PictureDescription layout{};
    {
        // The lock lasts only for reading the description; a picture that does not lock leaves
        // layout zero, and the back pixel stays zero.
        plugin::LockedPicture picture(source);
        if (picture.locked())
            layout = picture.bitmap().description;
    }
    std::uint8_t rgb[3];
    toRgb(backColor, rgb);
    if (layout.depth == 32 || layout.depth == 24) {
        // A negative alpha offset means no alpha byte in the layout.
        if (layout.alpha >= 0)
            params.back[layout.alpha] = 255;
        params.back[layout.red] = rgb[0];
        params.back[layout.green] = rgb[1];
        params.back[layout.blue] = rgb[2];
    }
    if (!base->runNew) {
        base->errorCode = 4;
        return nullptr;
    }
    // Only a new picture is made: there is no in-place variant and no mask.
    return base->runNew(base, &params, &polarPart, nullptr, source, nullptr, 4);
}

void* PolarApply(void* self, void* source, bool rectangularToPolar, bool flipMapping, std::uint32_t backColor)
{
    return guarded<void*>(nullptr, [&] { return polar(self, source, rectangularToPolar, flipMapping, backColor); });
}
// The IGraphicsEffect form: the stored properties stand in for the arguments.
void* PolarIEffectApply(void* self, void* source)
{
    const PolarData* d = classBlock<PolarData>(self, gPolarCoordinatesEffect);
    return PolarApply(self, source, d->rectangularToPolar, d->flipMapping, d->backColor);
}
// The defaults give rectangular to polar, flipped, on white (toRgb of 0xFFFFFFFF is 255, 255,
// 255).
void PolarConstructor(void* self)
{
    PolarData* d = classBlock<PolarData>(self, gPolarCoordinatesEffect);
    d->rectangularToPolar = true;
    d->flipMapping = true;
    d->backColor = 0xFFFFFFFFu;
}

// ---- Diffuse --------------------------------------------------------------------------------
void* diffuse(void* src, std::int32_t radius, bool blur, void* mask, void* handler)
{
    // A radius of 0 or less yields no picture at all.
    if (radius <= 0)
        return nullptr;
    const ProgressRoutine progress = plugin::getProgressProc(handler);
    plugin::LockedSourceAndResult pictures(src);
    if (!pictures.ok())
        return nullptr;
    const PixelView sourceView = pictures.source.view();
    const PixelView picture = pictures.destination.view();
    // The result first gets the source's colours, split over threads; diffuse then works on it in
    // place on this thread, since its draws must keep their order.
    plugin::parallelRows(picture.height, plugin::threadCount(), [&](std::int32_t first, std::int32_t end) {
        plugin::copyColours(sourceView, picture, first, end);
    });
    const std::int32_t height = picture.height;
    // Progress only on rows 0, 20, 40 and so on.
    const auto rowDone = [&](std::int32_t row) {
        if (row % 20 == 0)
            plugin::report(progress, handler, row, height);
    };
    if (mask) {
        plugin::LockedPicture maskPicture(mask);
        const PixelView maskView = maskPicture.view();
        // A grey mask or one smaller than the picture skips diffusion, and the unchanged copy is
        // still returned below.
        if (maskPicture.isColour() && maskView.width >= picture.width && maskView.height >= picture.height)
            distort::diffuse(picture, radius, blur, maskView, std::uint32_t(plugin::secondsNow()), rowDone);
    } else {
        PixelView none;
        none.base = nullptr;
        distort::diffuse(picture, radius, blur, none, std::uint32_t(plugin::secondsNow()), rowDone);
    }
    // finish is reached whether or not any diffusion took place.
    return pictures.finish(height, progress, handler);
}

void* Diffuse(void* src, std::int32_t radius, bool blur, void* mask, void* handler)
{
    return guarded<void*>(nullptr, [&] { return diffuse(src, radius, blur, mask, handler); });
}

// ---- Registration records -------------------------------------------------------------------
#define PLAIN CORVANO_PLAIN_PROPERTY
#define METHOD CORVANO_METHOD

// Binds the IgnoreAlpha name to the ignoreAlpha field of the object's storage.
PluginPropertyRecord InterlaceProperties[] = {PLAIN("IgnoreAlpha", CORVANO_TYPE_BOOLEAN, InterlaceData, ignoreAlpha)};
PluginMethodRecord InterlaceMethods[] = {
    METHOD(&InterlaceApply,
           "Apply(source as Picture,horizontal as Integer,vertical as Integer,backColor as Color,mask as Picture) as "
           "Picture"),
    METHOD(&InterlaceApplyInPlace,
           "ApplyInPlace(source as Picture, horizontal as Integer,vertical as Integer,backColor as Color,mask as "
           "Picture)"),
};
PluginPropertyRecord PolarCoordinatesProperties[] = {
    PLAIN("FlipMapping", CORVANO_TYPE_BOOLEAN, PolarData, flipMapping),
    PLAIN("RectangularToPolar", CORVANO_TYPE_BOOLEAN, PolarData, rectangularToPolar),
    PLAIN("BackColor", CORVANO_TYPE_COLOR, PolarData, backColor),
};
// Two Apply forms: one with every setting as an argument, one that reads the properties.
PluginMethodRecord PolarCoordinatesMethods[] = {
    METHOD(&PolarApply,
           "Apply(src as Picture,rectangularToPolar as Boolean,flipMapping as Boolean,backColor as Color) as Picture"),
    METHOD(&PolarIEffectApply, "Apply(source as Picture) as Picture"),
};
// Diffuse is a plain function of the bundle, not a method of either class.
PluginMethodRecord pluginMethodArray[] = {
    METHOD(&Diffuse,
           "Diffuse(src as Picture,radius as Integer,blur as Boolean,mask as Picture,progress as IProgressHandler) as "
           "Picture"),
};

using plugin::count;
// Interlace names no interface; the polar effect below names IGraphicsEffect, which
// PolarIEffectApply serves.
PluginClassRecord gInterlaceEffect =
    plugin::classRecord("InterlaceEffect", "MPImageFilter", sizeof(InterlaceData), &InterlaceConstructor, nullptr,
                        InterlaceProperties, count(InterlaceProperties), InterlaceMethods, count(InterlaceMethods), "");
PluginClassRecord gPolarCoordinatesEffect =
    plugin::classRecord("PolarCoordinatesEffect", "MPImageFilter", sizeof(PolarData), &PolarConstructor, nullptr,
                        PolarCoordinatesProperties, count(PolarCoordinatesProperties), PolarCoordinatesMethods,
                        count(PolarCoordinatesMethods), "IGraphicsEffect");
} // namespace

// Entry point called by the host: registers the Diffuse function and both effect classes.
CORVANO_PLUGIN_EXPORT void corvano_plugin_main(CorvanoResolver resolver)
{
    plugin::registerBundle(resolver, {&pluginMethodArray[0]}, {&gInterlaceEffect, &gPolarCoordinatesEffect});
}
