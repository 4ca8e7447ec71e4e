/*
 * Applies a separate power curve to each channel, built as three 256-entry tables and applied
 * through mapChannels.
 */
#include "effects/GammaEffect.h"

#include <cmath>

namespace {
bool fillTable(uchar* table, double gamma)
{
    // The negated test also refuses NaN, and the isfinite check refuses infinity.
    if (!(gamma > 0) || !std::isfinite(gamma))
        return false;
    for (int c = 0; c < 256; ++c)
        table[c] = EffectSupport::clampByte(int(std::lround(255.0 * std::pow(c / 255.0, 1.0 / gamma))));
    return true;
}
} // namespace

PicturePtr GammaEffect::apply(const PicturePtr& source, double red, double green, double blue, const PicturePtr& mask)
{
    return EffectSupport::whole(source, mask,
                                [=](const QImage& s, const QRect& a) { return region(s, a, red, green, blue); });
}

QImage GammaEffect::region(const QImage& source, const QRect& area, double red, double green, double blue,
                           const EffectSupport::Cancel* cancel)
{
    uchar r[256], g[256], b[256];
    // A single refused g refuses the whole call, before any pixel is touched.
    if (!fillTable(r, red) || !fillTable(g, green) || !fillTable(b, blue))
        return QImage();
    return EffectSupport::mapChannels(source, area, r, g, b, cancel);
}
