#pragma once
// Contrast: every channel moved away from (or towards) mid-grey 128 by the factor
// (100 + value) / 100, value -100 (flat grey) to 100 (doubled), truncated and
// clamped; 0 leaves the picture as it is.
#include "effects/EffectSupport.h"

class ContrastEffect {
public:
    static PicturePtr apply(const PicturePtr& source, int value, const PicturePtr& mask = nullptr);
    static QImage region(const QImage& source, const QRect& area, int value,
                         const EffectSupport::Cancel* cancel = nullptr);
};
