// The palette's filters: what each page computes from its controls, and the
// handlers that start the computation.
#include "filters/FiltersWindow.h"

#include "effects/BrightnessEffect.h"
#include "effects/ContrastEffect.h"
#include "effects/ConvolutionEffect.h"
#include "effects/DesaturateEffect.h"
#include "effects/GammaEffect.h"
#include "effects/GrayscaleEffect.h"
#include "effects/InvertEffect.h"
#include "effects/OilPaintFilter.h"
#include "effects/Pixelate.h"
#include "effects/SepiaEffect.h"
#include "filters/CrystalCrop.h"
#include "filters/FilterRunner.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using Cancel = EffectSupport::Cancel;
using Region = std::function<QImage(const QImage& source, const QRect& area, const Cancel* cancel)>;

// A single-precision value as its shortest exact text (0.29, not 0.2899999916553497).
QString single(float value)
{
    // 32 chars hold any float's shortest text. to_chars with no format argument writes the
    // shortest text that reads back as the same float.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return QString::fromLatin1(text, int(end - text));
}

// A step of our own effects: any rectangle computes exactly as in the whole.
FilterStep ownStep(const QString& call, Region region)
{
    // Both whole and part call the same region function, so a preview part equals that rectangle
    // of the whole result.
    FilterStep step;
    step.call = call;
    // Runs the region over the whole picture with the worker's cancel token; a null image comes
    // out as a null picture.
    step.whole = [region](const PicturePtr& base, const Cancel& cancel) -> PicturePtr {
        QImage result = region(*base, base->rect(), &cancel);
        return result.isNull() ? nullptr : std::make_shared<QImage>(std::move(result));
    };
    // The preview part is passed no cancel token, so it always runs to the end.
    step.part = [region](const PicturePtr& base, const QRect& area) { return region(*base, area, nullptr); };
    return step;
}

// The preview part of a bundle effect, which takes whole pictures only: the effect
// on the area grown by the effect's reach, cut back to the area.
QImage partByCrop(const PicturePtr& base, const QRect& area, int margin,
                  const std::function<PicturePtr(const PicturePtr&)>& effect)
{
    // The area grows by margin on each side and is clipped to the picture, so the preview gets the
    // same edge context as the whole run. For example, area (100, 100, 50×50) with margin 3 gives
    // grown (97, 97, 56×56), and the area is cut back out of the result at (3, 3). If the result
    // has the wrong size, an empty image is returned.
    const QRect grown = area.adjusted(-margin, -margin, margin, margin) & base->rect();
    const PicturePtr result = effect(std::make_shared<QImage>(base->copy(grown)));
    if (!result || result->size() != grown.size())
        return QImage();
    return result->copy(area.translated(-grown.topLeft()));
}

// The preview part of the crystallize effect. The crop's extra rows and columns only
// feed the area's cells: a white mask lets the effect copy them instead of computing them.
QImage partByAlignedCrop(const PicturePtr& base, const QRect& area, int margin, float size, int period,
                         const std::function<PicturePtr(const PicturePtr&, const PicturePtr&)>& effect)
{
    // Grows and clips as partByCrop does, then moves only the left and top edges to where
    // crystalCropStart puts them for this cell size and period; right and bottom stay as clipped.
    QRect grown = area.adjusted(-margin, -margin, margin, margin) & base->rect();
    grown.setLeft(crystalCropStart(grown.left(), grown.right(), size, period));
    grown.setTop(crystalCropStart(grown.top(), grown.bottom(), size, period));
    // If the mask picture can't be made, an empty image is returned and no effect runs.
    const PicturePtr mask = Picture::create(grown.width(), grown.height());
    if (!mask)
        return QImage();
    {
        QPainter painter(mask.get());
        painter.fillRect(area.translated(-grown.topLeft()), Qt::black);
    }
    const PicturePtr result = effect(std::make_shared<QImage>(base->copy(grown)), mask);
    if (!result || result->size() != grown.size())
        return QImage();
    return result->copy(area.translated(-grown.topLeft()));
}

} // namespace

FilterStep FiltersWindow::pluginStep(const char* className, const QString& call,
                                     const std::function<void(PluginObject&)>& configure, bool withMask, int margin)
{
    // configure runs again on every call, so each run sets its own properties before applying.
    // withMask picks the apply overload that is passed a null mask.
    const auto run = [configure, withMask](PluginObject object, const PicturePtr& source) {
        configure(object);
        return withMask ? EffectBindings::apply(object, source, nullptr) : EffectBindings::apply(object, source);
    };
    FilterStep step;
    step.call = call;
    // The whole result uses the m_plugins object and the preview part uses the m_previewPlugins
    // one, since the worker and the main thread can run at the same time. An unknown className
    // gives a default-constructed PluginObject from value().
    step.whole = [run, object = m_plugins.value(QLatin1String(className))](const PicturePtr& base, const Cancel&) {
        return run(object, base);
    };
    // The margin is the effect's reach: 0 for Bias, Gain and Exposure, which are cut out of a crop
    // of just the area.
    step.part = [run, margin, object = m_previewPlugins.value(QLatin1String(className))](const PicturePtr& base,
                                                                                         const QRect& area) {
        return partByCrop(base, area, margin, [&](const PicturePtr& crop) { return run(object, crop); });
    };
    return step;
}

// Diffuse moves pixels up to radius away, so the preview crop grows by radius + 1.
FilterStep FiltersWindow::diffuseStep(int radius)
{
    FilterStep step;
    step.call = QStringLiteral("Diffuse(base, %1, true, nil, nil)").arg(radius);
    step.whole = [radius](const PicturePtr& base, const Cancel&) {
        return EffectBindings::diffuse(base, radius, true, nullptr);
    };
    step.part = [radius](const PicturePtr& base, const QRect& area) {
        return partByCrop(base, area, radius + 1, [radius](const PicturePtr& crop) {
            return EffectBindings::diffuse(crop, radius, true, nullptr);
        });
    };
    return step;
}

std::optional<FilterStep> FiltersWindow::stepFor(Row row)
{
    // Looks the slider up by name and uses it without a check, so every name used below must exist
    // in kSliders.
    const auto value = [this](const char* name) { return slider(name)->value(); };
    switch (row) {
    case kBias: {
        // Slider 0 to 100 maps to bias 0.00 to 1.00: 29 gives 0.29f, written as 0.29 in the call
        // text by single(). Gain stays at 0.5. Bias has no copy value, so even the start value 50
        // computes.
        const float bias = float(value("BiasSlider") / 100.0);
        return pluginStep(
            "GainEffect", QStringLiteral("GainEffect: Gain = 0.5, Bias = %1, Apply(base)").arg(single(bias)),
            [bias](PluginObject& o) {
                o.setSingle("Gain", 0.5f);
                o.setSingle("Bias", bias);
            },
            false, 0);
    }
    case kGain: {
        // Held at 0.001 or more, so slider 0 gives gain 0.001 rather than 0.
        const float gain = std::max(float(value("GainSlider") / 100.0), 0.001f);
        return pluginStep(
            "GainEffect", QStringLiteral("GainEffect: Bias = 0.5, Gain = %1, Apply(base)").arg(single(gain)),
            [gain](PluginObject& o) {
                o.setSingle("Bias", 0.5f);
                o.setSingle("Gain", gain);
            },
            false, 0);
    }
    // 0 is the copy value; otherwise the exposure is a tenth of the slider, for example 25 gives
    // 2.5 and at most 5.0.
    case kExposure: {
        const int v = value("ExposureSlider");
        if (v == 0)
            return std::nullopt;
        const float exposure = float(v / 10.0);
        return pluginStep(
            "ExposureEffect", QStringLiteral("ExposureEffect: Exposure = %1, Apply(base)").arg(single(exposure)),
            [exposure](PluginObject& o) { o.setSingle("Exposure", exposure); }, false, 0);
    }
    // 0 is the copy value. Popup rows 0 to 3 give Type 1 to 4, and anything else, such as -1 with
    // no selection, gives 1. Size is a hundredth of the slider: 150 gives 1.5, so the margin is 2
    // × 2 + 2 = 6; any size up to 1, such as 0.3, gives 4.
    case kCrystallize: {
        const int v = value("CrystallizeSlider");
        if (v == 0)
            return std::nullopt;
        const int r = popup("CrystallizePopupMenu")->currentIndex();
        const int type = r >= 0 && r <= 3 ? r + 1 : 1;
        const float size = float(v / 100.0);
        // Cells reach about two lattice steps; the effect makes a step at least 1 pixel.
        const int margin = 2 * int(std::ceil(std::max(1.0f, size))) + 2;
        const auto configure = [type, size](PluginObject& o) {
            o.setBoolean("HideEdges", true);
            o.setInteger("Type", type);
            o.setSingle("Size", size);
        };
        FilterStep step =
            pluginStep("CrystallizeEffect",
                       QStringLiteral("CrystallizeEffect: HideEdges = true, Type = %1, Size = %2, Apply(base, nil)")
                           .arg(type)
                           .arg(single(size)),
                       configure, true, margin);
        // Replaces pluginStep's plain crop with the aligned, masked crop, which uses the preview
        // effect object, a cell size of at least 1 and crystalPeriod of the slider value.
        step.part = [configure, margin, cell = std::max(1.0f, size), period = crystalPeriod(v),
                     object = m_previewPlugins.value(QStringLiteral("CrystallizeEffect"))](const PicturePtr& base,
                                                                                           const QRect& area) {
            return partByAlignedCrop(base, area, margin, cell, period,
                                     [&](const PicturePtr& crop, const PicturePtr& mask) {
                                         // Configures a local PluginObject for each call and
                                         // applies it with the mask.
                                         PluginObject effect = object;
                                         configure(effect);
                                         return EffectBindings::apply(effect, crop, mask);
                                     });
        };
        return step;
    }
    case kDiffuse: {
        const int v = value("DiffuseSlider");
        if (v == 0)
            return std::nullopt;
        return diffuseStep(v);
    }
    // Slider -100 to 100 gives -255 to 255 with truncation: 50 gives 127.5, which becomes 127.
    // Brightness, Contrast and Gamma have no copy value and always return a step.
    case kBrightness: {
        // The product in integers, the quotient in double precision, truncated: 1 gives 2.
        const int n = toInt32(value("BrightnessSlider") * 255 / 100.0);
        return ownStep(
            QStringLiteral("BrightnessEffect.Apply(base, %1, nil)").arg(n),
            [n](const QImage& s, const QRect& a, const Cancel* c) { return BrightnessEffect::region(s, a, n, c); });
    }
    // The slider value goes to the effect unchanged.
    case kContrast: {
        const int v = value("ContrastSlider");
        return ownStep(
            QStringLiteral("ContrastEffect.Apply(base, %1, nil)").arg(v),
            [v](const QImage& s, const QRect& a, const Cancel* c) { return ContrastEffect::region(s, a, v, c); });
    }
    // Slider 20 to 500 gives gamma 0.2 to 5.0, the same for all three channels; the start value
    // 100 gives 1.0, which still computes.
    case kGamma: {
        const double g = value("GammaSlider") / 100.0;
        return ownStep(
            QStringLiteral("GammaEffect.Apply(base, %1, %1, %1, nil)").arg(Str(g)),
            [g](const QImage& s, const QRect& a, const Cancel* c) { return GammaEffect::region(s, a, g, g, g, c); });
    }
    // Row 0, None, is the copy value, and so is -1 with no selection; rows 1 to 4 pass types 0 to
    // 3.
    case kGrayScale: {
        const int r = popup("GrayScalePopupMenu")->currentIndex();
        if (r <= 0)
            return std::nullopt;
        return ownStep(QStringLiteral("GrayscaleEffect.Apply(base, %1, nil)").arg(r - 1),
                       [type = r - 1](const QImage& s, const QRect& a, const Cancel* c) {
                           return GrayscaleEffect::region(s, a, type, c);
                       });
    }
    // The three pages share one HueSaturation. It is reset and given a single setting on channel
    // 0, then calculated, and then copied into the region lambda, so the next step's reset can't
    // change a computation still running on the worker.
    case kHue:
    case kSaturation:
    case kLightness: {
        const char* name = row == kHue ? "HueSlider" : (row == kSaturation ? "SaturationSlider" : "LightnessSlider");
        const int v = value(name);
        if (v == 0)
            return std::nullopt;
        // Hue -100 to 100 becomes -180 to 180; saturation and lightness -100 to 100 become -200 to
        // 200.
        const double amount = row == kHue ? v * 1.8 : v * 2.0;
        filterHueSaturation.reset();
        if (row == kHue)
            filterHueSaturation.setHue(0, amount);
        else if (row == kSaturation)
            filterHueSaturation.setSaturation(0, amount);
        else
            filterHueSaturation.setLightness(0, amount);
        filterHueSaturation.calculate();
        const char* property = row == kHue ? "Hue" : (row == kSaturation ? "Saturation" : "Lightness");
        return ownStep(QStringLiteral("HueSaturation: Reset, %1(0) = %2, Calculate, Apply(base, nil)")
                           .arg(QLatin1String(property), Str(amount)),
                       [effect = filterHueSaturation](const QImage& s, const QRect& a, const Cancel* c) {
                           return effect.region(s, a, c);
                       });
    }
    // 0 is the copy value. Smoothness 1 to 246 passes 10 to 255 levels, and popup rows 0 to 4 pass
    // brush sizes 1 to 5.
    case kOilPaint: {
        const int s = value("OilPaintSmoothnessSlider");
        if (s == 0)
            return std::nullopt;
        const int brush = popup("OilPaintBrushSize")->currentIndex() + 1;
        return ownStep(QStringLiteral("OilPaintFilter(base, %1, %2, nil, nil)").arg(brush).arg(s + 9),
                       [brush, levels = s + 9](const QImage& src, const QRect& a, const Cancel* c) {
                           return OilPaintFilter::region(src, a, brush, levels, c);
                       });
    }
    // 0 is the copy value; otherwise the slider's 1 to 20 goes to Pixelate unchanged.
    case kPixelate: {
        const int v = value("PixelateSlider");
        if (v == 0)
            return std::nullopt;
        return ownStep(
            QStringLiteral("Pixelate(base, %1, false, &h000000, nil, nil)").arg(v),
            [v](const QImage& s, const QRect& a, const Cancel* c) { return Pixelate::region(s, a, v, false, 0, c); });
    }
    // The slider's minimum, 9, is the copy value; above it, the value goes to the effect
    // unchanged.
    case kSepia: {
        const int v = value("SepiaSlider");
        if (v == slider("SepiaSlider")->minimum())
            return std::nullopt;
        return ownStep(
            QStringLiteral("SepiaEffect.Apply(base, %1, nil)").arg(v),
            [v](const QImage& s, const QRect& a, const Cancel* c) { return SepiaEffect::region(s, a, v, c); });
    }
    // The button filters and kRowCount have no slider step.
    default:
        return std::nullopt;
    }
}

// Writes the value label of the pages that have one: Brightness, Contrast, Hue, Saturation and
// Lightness show the slider value with a percent sign; Bias and Gain show a hundredth of it,
// rounded to float, with two decimals; Gamma does the same in double precision. Other pages are
// left as they are.
void FiltersWindow::updateValueLabel(Row row)
{
    const auto percent = [this](const char* labelName, const char* sliderName) {
        label(labelName)->setText(QString::number(slider(sliderName)->value()) + QLatin1Char('%'));
    };
    const auto fraction = [this](const char* labelName, const char* sliderName) {
        label(labelName)->setText(Format(float(slider(sliderName)->value() / 100.0), QStringLiteral("0.00")));
    };
    switch (row) {
    case kBrightness:
        percent("BrightnessLabel", "BrightnessSlider");
        break;
    case kContrast:
        percent("ContrastLabel", "ContrastSlider");
        break;
    case kHue:
        percent("HueLabel", "HueSlider");
        break;
    case kSaturation:
        percent("SaturationLabel", "SaturationSlider");
        break;
    case kLightness:
        percent("LightnessLabel", "LightnessSlider");
        break;
    case kGamma:
        label("GammaLabel")->setText(Format(slider("GammaSlider")->value() / 100.0, QStringLiteral("0.00")));
        break;
    case kBias:
        fraction("BiasLabel", "BiasSlider");
        break;
    case kGain:
        fraction("GainLabel", "GainSlider");
        break;
    default:
        break;
    }
}

// The label follows the control even while updates are inhibited or there is no photo. Only the
// computation is skipped in those cases.
void FiltersWindow::sliderFilterChanged(Row row)
{
    updateValueLabel(row);
    if (inhibitUpdate || !lastChangedPicture)
        return;
    std::optional<FilterStep> step = stepFor(row);
    // Drops the previous step's preview part, so updatePreview can't show it for the new step.
    m_patch = QImage();
    if (!step) {
        // The copy value: the base itself, nothing computed.
        m_runner->cancel();
        m_pendingStep.reset();
        display = cloneLastChangedPicture();
        updatePreview();
        return;
    }
    emit effectCalled(step->call);
    // The visible part now, the rest on the worker (which stops the previous step's work).
    m_pendingStep = step;
    m_runner->start(lastChangedPicture, *step);
    updatePreview();
}

// Button filters work on the working picture, not on the slider base, so they build on each other
// and on the slider result. A row with no case returns nullptr and leaves call empty.
PicturePtr FiltersWindow::buttonEffect(Row row, QString* call)
{
    PicturePtr result;
    switch (row) {
    case kBlur:
    case kSmooth:
        *call = QStringLiteral("ConvolutionEffect.Smooth(working, 15, nil)");
        result = ConvolutionEffect::smooth(display, 15);
        break;
    case kSharpen:
        *call = QStringLiteral("ConvolutionEffect.Sharpen(working, nil)");
        result = ConvolutionEffect::sharpen(display);
        break;
    case kEmboss:
        *call = QStringLiteral("ConvolutionEffect.Emboss(working, nil)");
        result = ConvolutionEffect::emboss(display);
        break;
    case kInvert:
        *call = QStringLiteral("InvertEffect.Apply(working, nil)");
        result = InvertEffect::apply(display);
        break;
    case kDesaturate: {
        // A light grey mask: each press takes away part of the colour.
        *call = QStringLiteral("DesaturateEffect.Apply(working, &hDFDFDF)");
        // If the grey mask can't be made, result stays null and the working picture is kept.
        if (PicturePtr mask = EffectSupport::filled(display->width(), display->height(), qRgb(0xdf, 0xdf, 0xdf)))
            result = DesaturateEffect::apply(display, mask);
        break;
    }
    case kEqualize: {
        *call = QStringLiteral("EqualizeEffect.Apply(working, nil)");
        // After finishComputation the worker has no pending run, and this runs on the main thread
        // with the preview set of objects.
        PluginObject effect = m_previewPlugins.value(QStringLiteral("EqualizeEffect"));
        result = EffectBindings::apply(effect, display, nullptr);
        break;
    }
    case kNormalization: {
        *call = QStringLiteral("ContrastStretchEffect.Apply(working)");
        PluginObject effect = m_previewPlugins.value(QStringLiteral("ContrastStretchEffect"));
        result = EffectBindings::apply(effect, display);
        break;
    }
    default:
        return nullptr;
    }
    return result;
}

// Waits for any pending whole-picture result first, so the button filter works on the full
// computation and not on a preview part.
void FiltersWindow::buttonFilterPressed(Row row)
{
    finishComputation();
    if (!display)
        return;
    PicturePtr result;
    QString call;
    waiting([&] { result = buttonEffect(row, &call); });
    // An empty call means the row is not a button filter, so no signal is sent and the preview is
    // left alone.
    if (call.isEmpty())
        return;
    emit effectCalled(call);
    // An effect that gives nothing leaves the working picture as it was.
    if (result)
        display = result;
    // Redraws the preview after every button filter call, whether or not the effect returned a
    // picture.
    updatePreview();
}
