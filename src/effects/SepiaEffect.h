#pragma once
// Sepia: the NTSC grey of each pixel, warmed by the value v: red l + 2v, green
// l + v, blue l, clamped. v = 0 gives the plain grey; the palette uses 10 to 55.
#include "effects/EffectSupport.h"

class SepiaEffect {
public:
    static PicturePtr apply(const PicturePtr& source, int value, const PicturePtr& mask = nullptr);
    static QImage region(const QImage& source, const QRect& area, int value,
                         const EffectSupport::Cancel* cancel = nullptr);
};
