// The TextureEffects bundle: registers TextureRenderer and CrystallizeEffect with the host and
// runs them through the base class's services. The pixel work is in Texturer and Crystallize.
#include "plugins/abi/ClassRecord.h"
#include "plugins/abi/MPImageFilter.h"
#include "plugins/common/PluginCommon.h"
#include "plugins/common/Truncate.h"
#include "plugins/texture/Crystallize.h"
#include "plugins/texture/Texturer.h"

#include <cstddef>
#include <optional>

namespace {

// ---- Instance data --------------------------------------------------------------------------
struct TextureRendererData {
    // Passed to copyMask after each render to decide how the source's mask reaches the result.
    bool ignoreAlpha;
    // Only the low 24 bits reach a render; the top byte is cleared when the settings are built.
    std::uint32_t textureColor;
    bool useTextureColor;
    // Both levels pass through texture::limitLevel in their property setters.
    float originalLevel;
    float textureLevel;
};

// The cell shape a Type selects.
struct CellShape {
    // The cell type handed to the Crystallizer and the number of feature points per cell for it.
    std::int32_t type;
    std::int32_t pointsPerCell;
};
// Indexed by type - 1, so the entries must stay in the order of the CellType values 1 to 4. For
// example, type 4 selects {kBigAndSmall, 2}.
const CellShape kCellShapes[] = {
    {texture::kTriangle, 2}, {texture::kSquare, 1}, {texture::kHexagon, 1}, {texture::kBigAndSmall, 2}};

struct CrystallizeData {
    bool ignoreAlpha;
    // Plain property, so any value can be stored; each Apply replaces it with limitCellSize's
    // result, and later reads return the limited value.
    float size;
    float disorder;
    // The Type property reads this field, but a run reads shape->type; CrystallizeSetType and the
    // constructor keep the two in step.
    std::int32_t type;
    float edgeWidth;
    bool hideEdges;
    // The picture that the one-argument Apply uses; the destructor unlocks it.
    void* mask;
    // Assembled back into &hRRGGBB by CrystallizeGetEdgeColor.
    std::uint8_t edgePixel[4]; // an unread first byte, then red, green, blue
    const CellShape* shape;
    std::int32_t pointsPerCell;
};

// The parameter record of a run: the header the runner fills, then the prepared algorithm.
template <class Engine>
struct RunParams {
    // Filled by the runner, and read by the part routines through mpSourceView, mpDestinationView,
    // mpMaskView and mpRowDone.
    MPParamsHeader header;
    // Points at an engine on the caller's stack, so it is only valid while runNew is running.
    const Engine* engine;
};

// Declared ahead because the property functions below pass these records to classBlock before
// their definitions.
extern PluginClassRecord gTextureRenderer, gCrystallizeEffect;

// Effect calls: an exception (no memory for a run's tables) ends the call with nil and
// ErrorCode 4 instead of crossing into the host.
template <class Body>
void* effectCall(MPImageFilterData* base, Body&& body) noexcept
{
    // Any exception from body, such as a failed allocation while the Texturer or Crystallizer
    // builds its tables, becomes ErrorCode 4 and a nil result.
    try {
        return body();
    } catch (...) {
        base->errorCode = 4;
        return nullptr;
    }
}

// The part routines of both effects: the prepared algorithm over the block's rows.
template <class Engine>
void renderPart(MPParamBlock* block) noexcept
{
    // block->params is the &params given to runNew, so Engine must match the type that runNew's
    // caller instantiated.
    auto* p = static_cast<RunParams<Engine>*>(block->params);
    p->engine->renderRows(mpSourceView(p->header), mpDestinationView(p->header), nullptr, block->firstRow,
                          block->endRow);
    // Progress is reported after the whole block is rendered, with one mpRowDone per row in the
    // block.
    for (std::int32_t y = block->firstRow; y < block->endRow; ++y)
        mpRowDone(p->header);
}

template <class Engine>
void renderMaskPart(MPParamBlock* block) noexcept
{
    auto* p = static_cast<RunParams<Engine>*>(block->params);
    // Each block builds its own view of the mask and renders through it; the rest matches
    // renderPart.
    const PixelView mask = mpMaskView(p->header);
    p->engine->renderRows(mpSourceView(p->header), mpDestinationView(p->header), &mask, block->firstRow, block->endRow);
    for (std::int32_t y = block->firstRow; y < block->endRow; ++y)
        mpRowDone(p->header);
}

// ---- TextureRenderer ------------------------------------------------------------------------
void* render(void* self, void* source, void* mask, texture::TextureKind kind, float rings)
{
    TextureRendererData* d = classBlock<TextureRendererData>(self, gTextureRenderer);
    MPImageFilterData* base = plugin::filterData(d);
    return effectCall(base, [&]() -> void* {
        // A nil source, or a source that is not colour, ends with ErrorCode 2.
        if (!source) {
            base->errorCode = 2;
            return nullptr;
        }
        texture::TextureSettings settings;
        settings.kind = kind;
        settings.originalLevel = d->originalLevel;
        settings.textureLevel = d->textureLevel;
        settings.rings = rings;
        settings.useTextureColor = d->useTextureColor;
        settings.textureColor = d->textureColor & 0xFFFFFF;
        // Seeded by the clock: renders within one second get the same texture.
        settings.offset = texture::latticeOffset(std::uint32_t(plugin::secondsNow()));
        // Built while the source is locked, because only its width and height are needed. The lock
        // is released at the closing brace, before the run starts.
        std::optional<texture::Texturer> texturer;
        {
            plugin::LockedPicture picture(source);
            if (!picture.isColour()) {
                base->errorCode = 2;
                return nullptr;
            }
            texturer.emplace(settings, picture.view().width, picture.view().height);
        }
        // Without a runner callback, nothing is rendered and the call fails with ErrorCode 4.
        if (!base->runNew) {
            base->errorCode = 4;
            return nullptr;
        }
        // Value-initialised, so the header starts zeroed before the runner fills it.
        RunParams<texture::Texturer> params{};
        params.engine = &*texturer;
        void* result = base->runNew(base, &params, &renderPart<texture::Texturer>, &renderMaskPart<texture::Texturer>,
                                    source, mask, 2);
        // The result's mask follows the source according to ignoreAlpha.
        plugin::copyMask(source, result, d->ignoreAlpha);
        return result;
    });
}

// Rings only matter for wood; every other kind passes 0.
void* RenderClouds(void* self, void* source, void* mask)
{
    return render(self, source, mask, texture::TextureKind::Clouds, 0.0f);
}
void* RenderWoodRings(void* self, void* source, double rings, void* mask)
{
    // The host supplies a Double; it is narrowed to the float that TextureSettings holds.
    return render(self, source, mask, texture::TextureKind::Wood, plugin::narrowToFloat(rings));
}
void* RenderWood(void* self, void* source, void* mask)
{
    // The ring count is 12 when none is given.
    return RenderWoodRings(self, source, 12.0, mask);
}
void* RenderMarble(void* self, void* source, void* mask)
{
    return render(self, source, mask, texture::TextureKind::Marble, 0.0f);
}
void* RenderTextile(void* self, void* source, void* mask)
{
    return render(self, source, mask, texture::TextureKind::Textile, 0.0f);
}
void* RenderLabyrinth(void* self, void* source, void* mask)
{
    return render(self, source, mask, texture::TextureKind::Labyrinth, 0.0f);
}

// The level getters and setters ignore the intptr_t argument.
double GetOriginalLevel(void* self, std::intptr_t)
{
    return classBlock<TextureRendererData>(self, gTextureRenderer)->originalLevel;
}
void SetOriginalLevel(void* self, std::intptr_t, double value)
{
    classBlock<TextureRendererData>(self, gTextureRenderer)->originalLevel = texture::limitLevel(value);
}
double GetTextureLevel(void* self, std::intptr_t)
{
    return classBlock<TextureRendererData>(self, gTextureRenderer)->textureLevel;
}
void SetTextureLevel(void* self, std::intptr_t, double value)
{
    classBlock<TextureRendererData>(self, gTextureRenderer)->textureLevel = texture::limitLevel(value);
}

// Defaults: original 0.7 and texture 0.3, with white as the texture colour, which is left unused
// until UseTextureColor is set.
void TextureRendererConstructor(void* self)
{
    TextureRendererData* d = classBlock<TextureRendererData>(self, gTextureRenderer);
    d->ignoreAlpha = false;
    d->textureColor = 0x00FFFFFF;
    d->useTextureColor = false;
    d->originalLevel = 0.7f;
    d->textureLevel = 0.3f;
}

// ---- CrystallizeEffect ----------------------------------------------------------------------
std::uint32_t CrystallizeGetEdgeColor(void* self, std::intptr_t)
{
    const CrystallizeData* d = classBlock<CrystallizeData>(self, gCrystallizeEffect);
    // Byte 0 is ignored. For example, bytes {0, 0x12, 0x34, 0x56} give 0x123456.
    return std::uint32_t(d->edgePixel[1]) << 16 | std::uint32_t(d->edgePixel[2]) << 8 | d->edgePixel[3];
}
void CrystallizeSetEdgeColor(void* self, std::intptr_t, std::uint32_t colour)
{
    CrystallizeData* d = classBlock<CrystallizeData>(self, gCrystallizeEffect);
    // The top byte of colour is dropped: 0xFF123456 is stored as {0, 0x12, 0x34, 0x56} and read
    // back as 0x123456.
    d->edgePixel[0] = 0;
    d->edgePixel[1] = std::uint8_t(colour >> 16);
    d->edgePixel[2] = std::uint8_t(colour >> 8);
    d->edgePixel[3] = std::uint8_t(colour);
}

void* CrystallizeApply(void* self, void* source, void* mask)
{
    CrystallizeData* d = classBlock<CrystallizeData>(self, gCrystallizeEffect);
    MPImageFilterData* base = plugin::filterData(d);
    return effectCall(base, [&]() -> void* {
        // Limited before the source check, so even a failed call leaves the stored size limited.
        // For example, 500 becomes 300 and NaN becomes 16.
        d->size = texture::limitCellSize(d->size);
        if (!source) {
            // Unlike TextureRenderer, a nil source here gives ErrorCode 4.
            base->errorCode = 4;
            return nullptr;
        }
        texture::CrystallizeSettings settings;
        settings.size = d->size;
        settings.disorder = d->disorder;
        settings.type = d->shape->type;
        settings.edgeWidth = d->edgeWidth;
        settings.hideEdges = d->hideEdges;
        settings.edgeColor = CrystallizeGetEdgeColor(self, 0);
        std::int32_t width = 0, height = 0;
        {
            plugin::LockedPicture picture(source);
            // If the picture cannot be locked, width and height stay 0 and the Crystallizer is
            // built for a 0 by 0 image.
            if (picture.locked()) {
                width = picture.view().width;
                height = picture.view().height;
            }
        }
        if (!base->runNew) {
            base->errorCode = 4;
            return nullptr;
        }
        // Built on the calling thread before any part runs, as renderRows requires; it stays alive
        // on this stack frame until runNew returns.
        const texture::Crystallizer crystallizer(settings, width, height);
        RunParams<texture::Crystallizer> params{};
        params.engine = &crystallizer;
        void* result = base->runNew(base, &params, &renderPart<texture::Crystallizer>,
                                    &renderMaskPart<texture::Crystallizer>, source, mask, 8);
        plugin::copyMask(source, result, d->ignoreAlpha);
        return result;
    });
}

// The host's one-argument Apply uses the picture stored in the Mask property.
void* CrystallizeIEffectApply(void* self, void* source)
{
    return CrystallizeApply(self, source, classBlock<CrystallizeData>(self, gCrystallizeEffect)->mask);
}

void CrystallizeSetType(void* self, std::intptr_t, std::int32_t type)
{
    // Type, shape and pointsPerCell are only replaced together and only for types 1 to 4, so
    // kCellShapes[type - 1] stays in range.
    if (!texture::isCellType(type))
        return; // everything keeps its previous value
    CrystallizeData* d = classBlock<CrystallizeData>(self, gCrystallizeEffect);
    d->type = type;
    d->shape = &kCellShapes[type - 1];
    d->pointsPerCell = d->shape->pointsPerCell;
}

// These defaults match CrystallizeSettings. The edge colour goes through the setter so that byte 0
// is zeroed.
void CrystallizeConstructor(void* self)
{
    CrystallizeData* d = classBlock<CrystallizeData>(self, gCrystallizeEffect);
    d->ignoreAlpha = false;
    d->size = 16.0f;
    d->disorder = 0.0f;
    d->type = texture::kHexagon;
    d->edgeWidth = 0.4f;
    d->hideEdges = false;
    d->mask = nullptr;
    CrystallizeSetEdgeColor(self, 0, 0x000000);
    d->shape = &kCellShapes[texture::kHexagon - 1];
    d->pointsPerCell = d->shape->pointsPerCell;
}

void CrystallizeDestructor(void* self)
{
    // Releases the stored Mask picture and clears the field.
    CrystallizeData* d = classBlock<CrystallizeData>(self, gCrystallizeEffect);
    plugin::unlockObject(d->mask);
    d->mask = nullptr;
}

// ---- Registration records -------------------------------------------------------------------
#define PLAIN CORVANO_PLAIN_PROPERTY
#define METHOD CORVANO_METHOD

// The two level properties use their own getter and setter so that values are limited. The other
// properties read and write their fields directly at the given offsets.
PluginPropertyRecord TextureRendererProperties[] = {
    {"OriginalLevel", CORVANO_TYPE_DOUBLE, reinterpret_cast<void*>(&GetOriginalLevel),
     reinterpret_cast<void*>(&SetOriginalLevel), 0, std::uint32_t(offsetof(TextureRendererData, originalLevel)), 0},
    {"TextureLevel", CORVANO_TYPE_DOUBLE, reinterpret_cast<void*>(&GetTextureLevel),
     reinterpret_cast<void*>(&SetTextureLevel), 0, std::uint32_t(offsetof(TextureRendererData, textureLevel)), 0},
    PLAIN("UseTextureColor", CORVANO_TYPE_BOOLEAN, TextureRendererData, useTextureColor),
    PLAIN("TextureColor", CORVANO_TYPE_COLOR, TextureRendererData, textureColor),
    PLAIN("IgnoreAlpha", CORVANO_TYPE_BOOLEAN, TextureRendererData, ignoreAlpha),
};
// RenderWood is listed twice with different signatures; the host picks by arguments, and the
// version without rings uses 12.
PluginMethodRecord TextureRendererMethods[] = {
    METHOD(&RenderClouds, "RenderClouds(source as Picture,mask as Picture) as Picture"),
    METHOD(&RenderWood, "RenderWood(source as Picture,mask as Picture) as Picture"),
    METHOD(&RenderWoodRings, "RenderWood(source as Picture,rings as Double,mask as Picture) as Picture"),
    METHOD(&RenderMarble, "RenderMarble(source as Picture,mask as Picture) as Picture"),
    METHOD(&RenderTextile, "RenderTextile(source as Picture,mask as Picture) as Picture"),
    METHOD(&RenderLabyrinth, "RenderLabyrinth(source as Picture,mask as Picture) as Picture"),
};

// Size, Disorder, EdgeWidth and Mask are stored unchecked. Type uses the standard getter on the
// type field together with a validating setter, and EdgeColor converts to and from the byte array.
PluginPropertyRecord CrystallizeProperties[] = {
    PLAIN("IgnoreAlpha", CORVANO_TYPE_BOOLEAN, CrystallizeData, ignoreAlpha),
    PLAIN("Size", CORVANO_TYPE_SINGLE, CrystallizeData, size),
    PLAIN("Disorder", CORVANO_TYPE_SINGLE, CrystallizeData, disorder),
    {"Type", CORVANO_TYPE_INTEGER, nullptr, reinterpret_cast<void*>(&CrystallizeSetType), kPropertyStandardGetter,
     std::uint32_t(offsetof(CrystallizeData, type)), 0},
    PLAIN("HideEdges", CORVANO_TYPE_BOOLEAN, CrystallizeData, hideEdges),
    PLAIN("Mask", CORVANO_TYPE_PICTURE, CrystallizeData, mask),
    {"EdgeColor", CORVANO_TYPE_COLOR, reinterpret_cast<void*>(&CrystallizeGetEdgeColor),
     reinterpret_cast<void*>(&CrystallizeSetEdgeColor), 0, std::uint32_t(offsetof(CrystallizeData, edgePixel)), 0},
    PLAIN("EdgeWidth", CORVANO_TYPE_SINGLE, CrystallizeData, edgeWidth),
};
// Two overloads: with an explicit mask, or through IGraphicsEffect with the Mask property.
PluginMethodRecord CrystallizeMethods[] = {
    METHOD(&CrystallizeApply, "Apply(source as Picture,mask as Picture) as Picture"),
    METHOD(&CrystallizeIEffectApply, "Apply(source as Picture) as Picture"),
};
// The names match the CellType values that CrystallizeSetType accepts.
PluginConstantRecord CrystallizeConstants[] = {{"TRIANGLE = 1"}, {"SQUARE = 2"}, {"HEXAGON = 3"}, {"BIGANDSMALL = 4"}};

using plugin::count;

// TextureRenderer has no destructor, because its data owns nothing, and declares no interface.
PluginClassRecord gTextureRenderer =
    plugin::classRecord("TextureRenderer", "MPImageFilter", sizeof(TextureRendererData), &TextureRendererConstructor,
                        nullptr, TextureRendererProperties, count(TextureRendererProperties), TextureRendererMethods,
                        count(TextureRendererMethods), "");
// CrystallizeEffect declares IGraphicsEffect, which the one-argument Apply serves, along with the
// four cell-type constants.
PluginClassRecord gCrystallizeEffect = plugin::classRecord(
    "CrystallizeEffect", "MPImageFilter", sizeof(CrystallizeData), &CrystallizeConstructor, &CrystallizeDestructor,
    CrystallizeProperties, count(CrystallizeProperties), CrystallizeMethods, count(CrystallizeMethods),
    "IGraphicsEffect", CrystallizeConstants, count(CrystallizeConstants));
} // namespace

// The bundle's entry point; it registers both classes with the host through the resolver.
CORVANO_PLUGIN_EXPORT void corvano_plugin_main(CorvanoResolver resolver)
{
    plugin::registerBundle(resolver, {}, {&gTextureRenderer, &gCrystallizeEffect});
}
