#pragma once
// Brightness: the value (-255 to 255) added to every channel, clamped to 0..255;
// 0 leaves the picture as it is. Unlike QImage's own calls it keeps the picture's
// size and format and can compute any rectangle alone (a preview first).
#include "effects/EffectSupport.h"

class BrightnessEffect {
public:
    static PicturePtr apply(const PicturePtr& source, int value, const PicturePtr& mask = nullptr);
    static QImage region(const QImage& source, const QRect& area, int value,
                         const EffectSupport::Cancel* cancel = nullptr);
};
