/*
 * Stretches or flattens each channel around 128 through one table shared by all three channels.
 */
#include "effects/ContrastEffect.h"

#include "platform/NumberText.h"

PicturePtr ContrastEffect::apply(const PicturePtr& source, int value, const PicturePtr& mask)
{
    return EffectSupport::whole(source, mask, [value](const QImage& s, const QRect& a) { return region(s, a, value); });
}

QImage ContrastEffect::region(const QImage& source, const QRect& area, int value, const EffectSupport::Cancel* cancel)
{
    // Example: value 50 gives a factor of 1.5, so channel 200 becomes 128 + 108 = 236 and channel
    // 30 becomes 128 - 147, which is clamped to 0.
    const double factor = (100.0 + value) / 100.0;
    uchar table[256];
    for (int c = 0; c < 256; ++c)
        table[c] = EffectSupport::clampByte(128 + toInt32((c - 128) * factor));
    return EffectSupport::mapChannels(source, area, table, table, table, cancel);
}
