/*
 * Tones a region through a 256-entry table indexed by each pixel's grey from
 * GrayscaleEffect::luma.
 */
#include "effects/SepiaEffect.h"

#include "effects/GrayscaleEffect.h"

PicturePtr SepiaEffect::apply(const PicturePtr& source, int value, const PicturePtr& mask)
{
    return EffectSupport::whole(source, mask, [value](const QImage& s, const QRect& a) { return region(s, a, value); });
}

QImage SepiaEffect::region(const QImage& sourceImage, const QRect& area, int value, const EffectSupport::Cancel* cancel)
{
    QRgb tone[256];
    // E.g. value 20 and l 240: red 280 and green 260 clamp to 255, blue stays 240.
    for (int l = 0; l < 256; ++l)
        tone[l] = qRgb(EffectSupport::clampByte(l + 2 * value), EffectSupport::clampByte(l + value), l);
    return EffectSupport::mapPixels(
        sourceImage, area, [&tone](QRgb p) { return tone[GrayscaleEffect::luma(p, 0)]; }, cancel);
}
