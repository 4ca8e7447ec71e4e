#pragma once
// Invert: every channel c becomes 255 - c. Unlike QImage::invertPixels it leaves
// the source alone, returns a new picture and honours a mask.
#include "effects/EffectSupport.h"

class InvertEffect {
public:
    static PicturePtr apply(const PicturePtr& source, const PicturePtr& mask = nullptr);
    static QImage region(const QImage& source, const QRect& area, const EffectSupport::Cancel* cancel = nullptr);
};
