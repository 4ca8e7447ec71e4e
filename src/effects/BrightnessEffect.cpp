/*
 * Adds one value to each channel through a single 256-entry table that is shared by red, green and
 * blue.
 */
#include "effects/BrightnessEffect.h"

PicturePtr BrightnessEffect::apply(const PicturePtr& source, int value, const PicturePtr& mask)
{
    return EffectSupport::whole(source, mask, [value](const QImage& s, const QRect& a) { return region(s, a, value); });
}

QImage BrightnessEffect::region(const QImage& source, const QRect& area, int value, const EffectSupport::Cancel* cancel)
{
    uchar table[256];
    // Example: value 40 maps 230 to 270, which is clamped to 255, and maps 10 to 50.
    for (int c = 0; c < 256; ++c)
        table[c] = EffectSupport::clampByte(c + value);
    return EffectSupport::mapChannels(source, area, table, table, table, cancel);
}
