#include "platform/ConvolutionEffect.h"

#include <algorithm>

namespace {
PicturePtr wholeKernel(const PicturePtr& source, const PicturePtr& mask, const int (&kernel)[9], int divisor)
{
    return EffectSupport::whole(source, mask, [&](const QImage& s, const QRect& a) {
        return ConvolutionEffect::convolve(s, a, kernel, divisor);
    });
}
}

PicturePtr ConvolutionEffect::smooth(const PicturePtr& source, int weight, const PicturePtr& mask)
{
    if (weight < 1)
        return nullptr;
    const int kernel[9] = {1, 1, 1, 1, weight, 1, 1, 1, 1};
    return wholeKernel(source, mask, kernel, weight + 8);
}

PicturePtr ConvolutionEffect::sharpen(const PicturePtr& source, const PicturePtr& mask)
{
    static const int kernel[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    return wholeKernel(source, mask, kernel, 1);
}

PicturePtr ConvolutionEffect::emboss(const PicturePtr& source, const PicturePtr& mask)
{
    static const int kernel[9] = {-2, -1, 0, -1, 1, 1, 0, 1, 2};
    return wholeKernel(source, mask, kernel, 1);
}

QImage ConvolutionEffect::convolve(const QImage& sourceImage, const QRect& area, const int (&kernel)[9], int divisor,
                                   const EffectSupport::Cancel* cancel)
{
    if (divisor < 1)
        return QImage();
    const QImage source = EffectSupport::asRgb32(sourceImage);
    const int width = source.width();
    const int lastRow = source.height() - 1;
    const int x0 = area.left();
    const int count = area.width();
    const int k[9] = {kernel[0], kernel[1], kernel[2], kernel[3], kernel[4],
                      kernel[5], kernel[6], kernel[7], kernel[8]};
    return EffectSupport::mapRows(
        source, area,
        [&](int y, QRgb* out) {
            const QRgb* rows[3] = {
                reinterpret_cast<const QRgb*>(source.constScanLine(std::max(0, y - 1))),
                reinterpret_cast<const QRgb*>(source.constScanLine(y)),
                reinterpret_cast<const QRgb*>(source.constScanLine(std::min(lastRow, y + 1))),
            };
            // Three columns at a time; at the picture's left and right edges the edge
            // column stands in for the missing one.
            const auto pixel = [&](int left, int x, int right) {
                int r = 0, g = 0, b = 0;
                const int cols[3] = {left, x, right};
                for (int ky = 0; ky < 3; ++ky) {
                    for (int kx = 0; kx < 3; ++kx) {
                        const QRgb p = rows[ky][cols[kx]];
                        const int w = k[ky * 3 + kx];
                        r += w * int((p >> 16) & 0xff);
                        g += w * int((p >> 8) & 0xff);
                        b += w * int(p & 0xff);
                    }
                }
                return 0xff000000u | (uint(EffectSupport::clampByte(r / divisor)) << 16)
                       | (uint(EffectSupport::clampByte(g / divisor)) << 8) | EffectSupport::clampByte(b / divisor);
            };
            for (int i = 0; i < count; ++i) {
                const int x = x0 + i;
                out[i] = (x == 0 || x == width - 1) ? pixel(std::max(0, x - 1), x, std::min(width - 1, x + 1))
                                                    : pixel(x - 1, x, x + 1);
            }
        },
        cancel);
}
