/*
 * Inverts a region through one 256-entry table of 255 - c, which mapChannels applies to red, green
 * and blue alike.
 */
#include "effects/InvertEffect.h"

PicturePtr InvertEffect::apply(const PicturePtr& source, const PicturePtr& mask)
{
    return EffectSupport::whole(source, mask, [](const QImage& s, const QRect& a) { return region(s, a); });
}

QImage InvertEffect::region(const QImage& source, const QRect& area, const EffectSupport::Cancel* cancel)
{
    uchar table[256];
    for (int c = 0; c < 256; ++c)
        table[c] = uchar(255 - c);
    return EffectSupport::mapChannels(source, area, table, table, table, cancel);
}
