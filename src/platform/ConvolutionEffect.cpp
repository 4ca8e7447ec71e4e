/*
 * Applies 3×3 convolution kernels to pictures: smooth, sharpen and emboss each build a fixed
 * kernel and pass it through EffectSupport::whole, which hands convolve a source image and an area
 * to fill. convolve converts to 32-bit RGB, then row by row through EffectSupport::mapRows unpacks
 * the three source rows into per-channel arrays, forms weighted sums and divides them by the
 * divisor, clamping each channel to 0–255. The result's alpha is always opaque.
 */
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
    // A weight below 1 gives a null picture; with weight w the kernel sums to w + 8, the divisor
    // used, so a flat area keeps its colour, e.g. w = 4 divides by 12.
    if (weight < 1)
        return nullptr;
    const int kernel[9] = {1, 1, 1, 1, weight, 1, 1, 1, 1};
    return wholeKernel(source, mask, kernel, weight + 8);
}

PicturePtr ConvolutionEffect::sharpen(const PicturePtr& source, const PicturePtr& mask)
{
    // The weights sum to 1, so a divisor of 1 keeps flat areas unchanged; negative weights can
    // push sums below 0 or above 255, which clampByte cuts off.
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
    // A divisor below 1 gives a null image instead of dividing by zero or flipping signs.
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
        // The table holds 255 times the kernel's sum plus one entries, one per reachable sum: for
        // smooth with weight 4 that is 255 × 12 + 1 = 3061.
        quotient.resize(size_t(255 * std::accumulate(k, k + 9, 0)) + 1);
        for (size_t sum = 0; sum < quotient.size(); ++sum)
            quotient[sum] = EffectSupport::clampByte(int(sum) / divisor);
    }
    // Divisor 1 only clamps; otherwise the table answers when every weight is non-negative, and a
    // plain division with clamping covers kernels with negative weights.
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
            // One buffer per thread, kept between rows and calls.
            thread_local std::vector<int> planes;
            if (planes.size() < size_t(9) * span)
                planes.resize(size_t(9) * span);
            for (int ky = 0; ky < 3; ++ky) {
                const QRgb* line = reinterpret_cast<const QRgb*>(
                    source.constScanLine(std::clamp(y - 1 + ky, 0, lastRow)));
                int* red = planes.data() + size_t(ky * 3) * span;
                int* green = red + span;
                int* blue = green + span;
                const auto unpack = [&](int i, QRgb p) {
                    red[i] = int((p >> 16) & 0xff);
                    green[i] = int((p >> 8) & 0xff);
                    blue[i] = int(p & 0xff);
                };
                // Index 0 and span − 1 hold the columns just outside the area, clamped to the
                // picture's edge, so the sum loop reads i, i + 1 and i + 2 for output i with no
                // bounds checks.
                unpack(0, line[std::max(0, x0 - 1)]);
                for (int i = 1; i < span - 1; ++i)
                    unpack(i, line[x0 - 1 + i]);
                unpack(span - 1, line[std::min(width - 1, x0 + count)]);
            }
            // Row by row through the planes, so the sums run over plain arrays.
            thread_local std::vector<int> sums;
            if (sums.size() < size_t(3) * count)
                sums.resize(size_t(3) * count);
            for (int c = 0; c < 3; ++c) {
                const int* top = planes.data() + size_t(c) * span;
                // Planes are laid out by row, then channel, each span long: row ky, channel c
                // starts at (ky · 3 + c) · span, so a step of 3 · span moves one row down within
                // the same channel.
                const int* mid = top + size_t(3) * span;
                const int* bottom = mid + size_t(3) * span;
                int* sum = sums.data() + size_t(c) * count;
                for (int i = 0; i < count; ++i) {
                    sum[i] = k[0] * top[i] + k[1] * top[i + 1] + k[2] * top[i + 2] + k[3] * mid[i] + k[4] * mid[i + 1]
                             + k[5] * mid[i + 2] + k[6] * bottom[i] + k[7] * bottom[i + 1] + k[8] * bottom[i + 2];
                }
            }
            const int* red = sums.data();
            const int* green = red + count;
            const int* blue = green + count;
            for (int i = 0; i < count; ++i)
                out[i] = 0xff000000u | (uint(toByte(red[i])) << 16) | (uint(toByte(green[i])) << 8) | toByte(blue[i]);
        },
        cancel);
}
