#pragma once
// Desaturate: every pixel becomes the grey of its HSL lightness, (max + min) / 2
// of its channels. With a mask it follows the effect bundles' rule, so a light
// grey mask takes away only part of the colour at each call.
#include "effects/EffectSupport.h"

class DesaturateEffect {
public:
    static PicturePtr apply(const PicturePtr& source, const PicturePtr& mask = nullptr);
    static QImage region(const QImage& source, const QRect& area, const EffectSupport::Cancel* cancel = nullptr);
};
