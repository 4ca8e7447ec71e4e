/*
 * Turns each pixel into the grey of a weighted sum of its channels, using fixed-point weights
 * chosen by type, spread over bands of rows.
 */
#include "effects/GrayscaleEffect.h"

namespace {
// Weights in units of 1/65536, each row summing to 65536 so white stays white.
constexpr int kWeights[4][3] = {
    {19595, 38470, 7471},
    {13933, 46871, 4732},
    {21845, 21846, 21845},
    {16384, 32768, 16384},
};
} // namespace

int GrayscaleEffect::luma(QRgb p, int type)
{
    // The type indexes the table directly, so callers must pass 0 to 3; region checks this before
    // calling.
    const int* w = kWeights[type];
    // Adding 32768 before the shift rounds to nearest. Example: type 3 on pure red gives (16384 *
    // 255 + 32768) >> 16 = 64.
    return (w[0] * int(qRed(p)) + w[1] * int(qGreen(p)) + w[2] * int(qBlue(p)) + 32768) >> 16;
}

PicturePtr GrayscaleEffect::apply(const PicturePtr& source, int type, const PicturePtr& mask)
{
    return EffectSupport::whole(source, mask, [type](const QImage& s, const QRect& a) { return region(s, a, type); });
}

QImage GrayscaleEffect::region(const QImage& sourceImage, const QRect& area, int type,
                               const EffectSupport::Cancel* cancel)
{
    // Types outside 0 to 3 are rejected before luma would index past the table.
    if (type < 0 || type > 3)
        return QImage();
    return EffectSupport::mapPixels(
        sourceImage, area,
        [type](QRgb p) {
            const uint l = uint(luma(p, type));
            return 0xff000000u | (l << 16) | (l << 8) | l;
        },
        cancel);
}
