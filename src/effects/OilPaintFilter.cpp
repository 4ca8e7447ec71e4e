/*
 * Oil-paints a region: each output pixel becomes the mean colour of the fullest intensity level
 * among its window's pixels. Work goes in bands of output rows. Each band first turns every source
 * row its windows reach into a level and a packed colour per pixel. Each output row then slides a
 * histogram of counts and packed colour sums from left to right, adding one column and removing
 * one per step.
 */
#include "effects/OilPaintFilter.h"

#include <algorithm>
#include <array>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The sums of a level's red, green and blue in one word, 21 bits each: a window
// holds at most 121 pixels, so no field can reach the next.
constexpr int kField = 21;
// Masks one 21-bit field; the largest sum, 121 × 255 = 30855, stays far below 2^21 = 2097152.
constexpr quint64 kFieldMask = (quint64(1) << kField) - 1;

inline quint64 packed(QRgb p)
{
    // Red sits in the low bits with green and blue above, so adding or subtracting packed values
    // does it for each channel separately.
    return quint64(qRed(p)) | (quint64(qGreen(p)) << kField) | (quint64(qBlue(p)) << (2 * kField));
}

// The first (darkest) of the fullest levels. The counts beyond the used levels are 0
// and a window is never empty, so they never win.
inline int fullestLevel(const uchar* n)
{
#ifdef __SSE2__
    // Reduces the 256 counts to their largest byte, broadcasts it, then returns the first index
    // whose count equals it; the aligned loads need n on a 16-byte boundary.
    __m128i top = _mm_setzero_si128();
    for (int i = 0; i < 256; i += 16)
        top = _mm_max_epu8(top, _mm_load_si128(reinterpret_cast<const __m128i*>(n + i)));
    top = _mm_max_epu8(top, _mm_srli_si128(top, 8));
    top = _mm_max_epu8(top, _mm_srli_si128(top, 4));
    top = _mm_max_epu8(top, _mm_srli_si128(top, 2));
    top = _mm_max_epu8(top, _mm_srli_si128(top, 1));
    const __m128i all = _mm_set1_epi8(char(_mm_cvtsi128_si32(top) & 0xff));
    for (int i = 0; i < 256; i += 16) {
        const int hits =
            _mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_load_si128(reinterpret_cast<const __m128i*>(n + i))));
        if (hits)
            return i + __builtin_ctz(unsigned(hits));
    }
    return 0;
#else
    // max_element also returns the first of equal maxima, the same lowest level as the vector
    // path.
    return int(std::max_element(n, n + 256) - n);
#endif
}

} // namespace

PicturePtr OilPaintFilter::apply(const PicturePtr& p, int brushSize, int smoothness, const PicturePtr& mask)
{
    return EffectSupport::whole(p, mask,
                                [=](const QImage& s, const QRect& a) { return region(s, a, brushSize, smoothness); });
}

QImage OilPaintFilter::region(const QImage& sourceImage, const QRect& area, int radius, int levels,
                              const EffectSupport::Cancel* cancel)
{
    const QImage source = EffectSupport::asRgb32(sourceImage);
    // A bad radius or level count, a null source, an empty area or one reaching outside the
    // picture gives an empty image.
    if (radius < 0 || radius > 5 || levels < 1 || levels > 256 || source.isNull() || area.isEmpty()
        || !source.rect().contains(area))
        return QImage();
    QImage out(area.size(), QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    std::array<uchar, 766> levelOf;
    // Maps r + g + b to a level from 0 to levels - 1; e.g. levels 4 and sum 765 give 255 × 4 / 256
    // = 3.
    for (int sum = 0; sum < 766; ++sum)
        levelOf[sum] = uchar((sum / 3) * levels / 256);
    const int width = source.width();
    const int height = source.height();
    // Only the columns that some window can reach, clipped to the picture, are buffered.
    const int colFirst = std::max(0, area.left() - radius);
    const int colLast = std::min(width - 1, area.right() + radius);
    const int cols = colLast - colFirst + 1;

    const EffectSupport::RowWriter lines(out);
    const bool done = EffectSupport::forEachBand(
        area.height(),
        [&](int b0, int b1) {
            // Each source row the band reaches, once: its pixels' levels and packed colours.
            const int rowFirst = std::max(0, area.top() + b0 - radius);
            const int rowLast = std::min(height - 1, area.top() + b1 - 1 + radius);
            // The rows the band's windows reach; neighbouring bands each buffer the rows they
            // share.
            std::vector<uchar> level(size_t(rowLast - rowFirst + 1) * cols);
            std::vector<quint64> colour(level.size());
            for (int y = rowFirst; y <= rowLast; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + colFirst;
                const size_t at = size_t(y - rowFirst) * cols;
                for (int i = 0; i < cols; ++i) {
                    level[at + i] = levelOf[qRed(line[i]) + qGreen(line[i]) + qBlue(line[i])];
                    colour[at + i] = packed(line[i]);
                }
            }
            for (int row = b0; row < b1; ++row) {
                const int y = area.top() + row;
                // Window rows as indexes into the band's buffers, clipped to the picture.
                const int top = std::max(0, y - radius) - rowFirst;
                const int bottom = std::min(height - 1, y + radius) - rowFirst;
                // A histogram that slides along the row: a column leaves on the left and
                // one comes in on the right, so a step costs two columns, not a window.
                alignas(16) uchar n[256] = {};
                quint64 sum[256] = {};
                const auto add = [&](int x) {
                    for (int r = top; r <= bottom; ++r) {
                        const size_t at = size_t(r) * cols + (x - colFirst);
                        ++n[level[at]];
                        sum[level[at]] += colour[at];
                    }
                };
                const auto remove = [&](int x) {
                    for (int r = top; r <= bottom; ++r) {
                        const size_t at = size_t(r) * cols + (x - colFirst);
                        --n[level[at]];
                        sum[level[at]] -= colour[at];
                    }
                };
                // Fills the histogram with the first pixel's window, clipped to the picture.
                for (int x = std::max(0, area.left() - radius); x <= std::min(width - 1, area.left() + radius); ++x)
                    add(x);
                QRgb* outLine = lines[row];
                for (int i = 0; i < area.width(); ++i) {
                    const int x = area.left() + i;
                    if (i > 0) {
                        // From i = 1 on, column x - radius - 1 leaves and column x + radius
                        // enters; one that lies outside the picture is skipped.
                        if (x - radius - 1 >= 0)
                            remove(x - radius - 1);
                        if (x + radius < width)
                            add(x + radius);
                    }
                    const int best = fullestLevel(n);
                    // k is never 0, since the window holds at least the pixel itself; each field
                    // divided by k gives that channel's truncated mean.
                    const quint64 k = n[best];
                    const quint64 s = sum[best];
                    outLine[i] = qRgb(int((s & kFieldMask) / k), int(((s >> kField) & kFieldMask) / k),
                                      int((s >> (2 * kField)) / k));
                }
            }
        },
        cancel);
    // When forEachBand reports that it did not finish, the partly written image is dropped for an
    // empty one.
    return done ? out : QImage();
}
