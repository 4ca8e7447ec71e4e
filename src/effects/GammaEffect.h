#pragma once
// Gamma: each channel through 255 * (c / 255) ^ (1 / g), rounded to the nearest
// step, with its own g for red, green and blue; g = 1 leaves the picture as it
// is, g above 1 lightens. A g that is not above 0 is refused (nil).
#include "effects/EffectSupport.h"

class GammaEffect {
public:
    static PicturePtr apply(const PicturePtr& source, double red, double green, double blue,
                            const PicturePtr& mask = nullptr);
    // A null picture for a refused g.
    static QImage region(const QImage& source, const QRect& area, double red, double green, double blue,
                         const EffectSupport::Cancel* cancel = nullptr);
};
