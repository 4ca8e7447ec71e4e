#pragma once
// One filter computation on the palette's base picture, in the two forms the
// palette needs: the visible rectangle at once on the main thread, and the whole
// picture on a worker.
#include "effects/EffectSupport.h"

#include <QString>
#include <functional>

struct FilterStep {
    // What is called, with its arguments as the effect receives them, e.g.
    // "BrightnessEffect.Apply(base, 2, nil)": shown to tests and kept for the record.
    QString call;
    // The effect's result for the whole base; nil when the effect gives none or the
    // flag rose. Runs on a worker thread; reads the base only.
    std::function<PicturePtr(const PicturePtr& base, const EffectSupport::Cancel& cancel)> whole;
    // The result's pixels within area, for the preview while the whole is computed.
    // Equal to the whole's pixels there for the palette's own effects; close to
    // them for neighbourhood effects of the bundles, which only take whole pictures.
    std::function<QImage(const PicturePtr& base, const QRect& area)> part;
};
