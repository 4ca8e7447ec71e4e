#include "platform/ConvolutionEffect.h"

#include <algorithm>
#include <numeric>
#include <vector>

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
    // Non-negative weights give sums from 0 to 255 times the divisor: one table
    // answers every quotient.
    const bool positive = std::all_of(k, k + 9, [](int w) { return w >= 0; });
    std::vector<uchar> quotient;
    if (positive && divisor > 1) {
        quotient.resize(size_t(255 * std::accumulate(k, k + 9, 0)) + 1);
        for (size_t sum = 0; sum < quotient.size(); ++sum)
            quotient[sum] = EffectSupport::clampByte(int(sum) / divisor);
    }
    const auto toByte = [&](int sum) {
        if (divisor == 1)
            return EffectSupport::clampByte(sum);
        return quotient.empty() ? EffectSupport::clampByte(sum / divisor) : quotient[size_t(sum)];
    };
    return EffectSupport::mapRows(
        source, area,
        [&](int y, QRgb* out) {
            // The three rows' channels apart, one column beyond the area each side
            // (the edge column repeated at the picture's edges), so the sums below
            // are plain arithmetic on arrays.
            const int span = count + 2;
            std::vector<int> planes(size_t(9) * span);
            for (int ky = 0; ky < 3; ++ky) {
                const QRgb* line = reinterpret_cast<const QRgb*>(
                    source.constScanLine(std::clamp(y - 1 + ky, 0, lastRow)));
                int* red = planes.data() + size_t(ky * 3) * span;
                int* green = red + span;
                int* blue = green + span;
                for (int i = 0; i < span; ++i) {
                    const QRgb p = line[std::clamp(x0 - 1 + i, 0, width - 1)];
                    red[i] = int((p >> 16) & 0xff);
                    green[i] = int((p >> 8) & 0xff);
                    blue[i] = int(p & 0xff);
                }
            }
            const auto channel = [&](int c, int i) {
                const int* top = planes.data() + size_t(c) * span + i;
                const int* mid = top + size_t(3) * span;
                const int* bottom = mid + size_t(3) * span;
                return k[0] * top[0] + k[1] * top[1] + k[2] * top[2] + k[3] * mid[0] + k[4] * mid[1]
                       + k[5] * mid[2] + k[6] * bottom[0] + k[7] * bottom[1] + k[8] * bottom[2];
            };
            for (int i = 0; i < count; ++i) {
                out[i] = 0xff000000u | (uint(toByte(channel(0, i))) << 16) | (uint(toByte(channel(1, i))) << 8)
                         | toByte(channel(2, i));
            }
        },
        cancel);
}
