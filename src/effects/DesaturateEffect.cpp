/*
 * Replaces each pixel with the grey of its lightness, spread over bands of rows.
 */
#include "effects/DesaturateEffect.h"

#include <algorithm>

PicturePtr DesaturateEffect::apply(const PicturePtr& source, const PicturePtr& mask)
{
    return EffectSupport::whole(source, mask, [](const QImage& s, const QRect& a) { return region(s, a); });
}

QImage DesaturateEffect::region(const QImage& sourceImage, const QRect& area, const EffectSupport::Cancel* cancel)
{
    return EffectSupport::mapPixels(
        sourceImage, area,
        [](QRgb p) {
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // Example: (200, 100, 50) gives (200 + 50) / 2 = 125.
            const uint l = uint(std::max({r, g, b}) + std::min({r, g, b})) / 2;
            return 0xff000000u | (l << 16) | (l << 8) | l;
        },
        cancel);
}
