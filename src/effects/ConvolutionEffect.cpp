/*
 * Applies 3 x 3 kernels to RGB32 pictures, one output row at a time, spread over bands of rows.
 * smooth, sharpen and emboss each fix a kernel and a divisor and hand them to convolve through the
 * whole-picture path. convolve checks the kernel, picks a 16-bit or 32-bit row routine and a way
 * to turn a sum into a byte, and then runs convolveRow for each row of the area.
 */
#include "effects/ConvolutionEffect.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
PicturePtr wholeKernel(const PicturePtr& source, const PicturePtr& mask, const int (&kernel)[9], int divisor)
{
    // The kernel is captured by reference, which works because whole calls the region function
    // before returning.
    return EffectSupport::whole(source, mask, [&](const QImage& s, const QRect& a) {
        return ConvolutionEffect::convolve(s, a, kernel, divisor);
    });
}
} // namespace

PicturePtr ConvolutionEffect::smooth(const PicturePtr& source, int weight, const PicturePtr& mask)
{
    // The limit keeps the total of the weights, w + 8, within kMaxWeight.
    if (weight < 1 || weight > kMaxWeight - 8)
        return nullptr;
    const int kernel[9] = {1, 1, 1, 1, weight, 1, 1, 1, 1};
    // The divisor equals the kernel's total, so a flat area keeps its value: with w = 8, a value v
    // sums to 16v, and 16v / 16 = v.
    return wholeKernel(source, mask, kernel, weight + 8);
}

PicturePtr ConvolutionEffect::sharpen(const PicturePtr& source, const PicturePtr& mask)
{
    static const int kernel[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    // The weights sum to 1, so the divisor is 1 and flat areas stay unchanged.
    return wholeKernel(source, mask, kernel, 1);
}

PicturePtr ConvolutionEffect::emboss(const PicturePtr& source, const PicturePtr& mask)
{
    static const int kernel[9] = {-2, -1, 0, -1, 1, 1, 0, 1, 2};
    return wholeKernel(source, mask, kernel, 1);
}

namespace {

// One output row: the three source rows' channels laid out apart (one column beyond
// the area each side, the edge column repeated at the picture's edges), then the
// weighted sums as plain array arithmetic, which the compiler runs several columns
// at a time. T is 16 bits wide whenever no sum can leave its range.
template <typename T, typename ToByte>
void convolveRow(const QImage& source, int y, int x0, int count, const int (&k)[9], const ToByte& toByte, QRgb* out)
{
    const int width = source.width();
    const int lastRow = source.height() - 1;
    const int span = count + 2;
    // One buffer per thread, kept between rows and calls.
    thread_local std::vector<T> buffer;
    // The buffer holds twelve planes of span entries: nine for the three rows times three
    // channels, and three for the sums. It grows but never shrinks.
    if (buffer.size() < size_t(12) * span)
        buffer.resize(size_t(12) * span);
    T* planes = buffer.data();
    for (int ky = 0; ky < 3; ++ky) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(std::clamp(y - 1 + ky, 0, lastRow)));
        // Plane ky * 3 + channel holds source row ky's channel, so the sum loop finds channel c of
        // rows 0, 1 and 2 at c, c + 3 and c + 6.
        T* red = planes + size_t(ky * 3) * span;
        T* green = red + span;
        T* blue = green + span;
        const auto unpack = [&](int i, QRgb p) {
            red[i] = T((p >> 16) & 0xff);
            green[i] = T((p >> 8) & 0xff);
            blue[i] = T(p & 0xff);
        };
        // Entries 0 and span - 1 are the columns just outside the area, clamped to the picture's
        // first and last column.
        unpack(0, line[std::max(0, x0 - 1)]);
        for (int i = 1; i < span - 1; ++i)
            unpack(i, line[x0 - 1 + i]);
        unpack(span - 1, line[std::min(width - 1, x0 + count)]);
    }
    const T w[9] = {T(k[0]), T(k[1]), T(k[2]), T(k[3]), T(k[4]), T(k[5]), T(k[6]), T(k[7]), T(k[8])};
    T* sums = planes + size_t(9) * span;
    for (int c = 0; c < 3; ++c) {
        const T* top = planes + size_t(c) * span;
        const T* mid = top + size_t(3) * span;
        const T* bottom = mid + size_t(3) * span;
        T* sum = sums + size_t(c) * span;
        for (int i = 0; i < count; ++i) {
            // With T narrow, each sum lies within plus or minus 255 times the total of the
            // weights' sizes, at most 32767, so the cast back to 16 bits keeps it exact.
            sum[i] = T(w[0] * top[i] + w[1] * top[i + 1] + w[2] * top[i + 2] + w[3] * mid[i] + w[4] * mid[i + 1]
                       + w[5] * mid[i + 2] + w[6] * bottom[i] + w[7] * bottom[i + 1] + w[8] * bottom[i + 2]);
        }
    }
    const T* red = sums;
    const T* green = red + span;
    const T* blue = green + span;
    for (int i = 0; i < count; ++i)
        out[i] = 0xff000000u | (uint(toByte(red[i])) << 16) | (uint(toByte(green[i])) << 8) | toByte(blue[i]);
}

} // namespace

QImage ConvolutionEffect::convolve(const QImage& sourceImage, const QRect& area, const int (&kernel)[9], int divisor,
                                   const EffectSupport::Cancel* cancel)
{
    const int k[9] = {kernel[0], kernel[1], kernel[2], kernel[3], kernel[4],
                      kernel[5], kernel[6], kernel[7], kernel[8]};
    long long reach = 0;
    for (int w : k)
        reach += std::llabs(w);
    // Rejects the kernel when the total of the weights' sizes exceeds the limit.
    if (divisor < 1 || reach > kMaxWeight)
        return QImage();
    const QImage source = EffectSupport::asRgb32(sourceImage);
    // Non-negative weights give sums from 0 to 255 times their total: one table
    // answers every quotient.
    const bool positive = std::all_of(k, k + 9, [](int w) { return w >= 0; });
    std::vector<uchar> quotient;
    if (positive && divisor > 1) {
        // For a smooth kernel with w = 8 the total is 16, so the table has 4081 entries, one for
        // each sum from 0 to 4080.
        quotient.resize(size_t(255 * reach) + 1);
        for (size_t sum = 0; sum < quotient.size(); ++sum)
            quotient[sum] = EffectSupport::clampByte(int(sum) / divisor);
    }
    const auto toByte = [&](int sum) {
        if (divisor == 1)
            return EffectSupport::clampByte(sum);
        return quotient.empty() ? EffectSupport::clampByte(sum / divisor) : quotient[size_t(sum)];
    };
    // Narrow means the weights' sizes total at most 128, which covers the three fixed kernels
    // (each totals 9) and smooth up to w = 120.
    const bool narrow = 255 * reach <= 32767;
    const int x0 = area.left();
    const int count = area.width();
    return EffectSupport::mapRows(
        source, area,
        [&](int y, QRgb* out) {
            if (narrow)
                convolveRow<qint16>(source, y, x0, count, k, toByte, out);
            else
                convolveRow<int>(source, y, x0, count, k, toByte, out);
        },
        cancel);
}
