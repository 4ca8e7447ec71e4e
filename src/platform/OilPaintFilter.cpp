/*
 * Paints an oil-paint look: each output pixel takes the mean colour of the most frequent intensity
 * level in the square window of the given radius around it, clipped at the picture's edges. apply
 * forwards brush size and smoothness as radius and level count to region, which converts to 32-bit
 * RGB and builds each row with a sliding histogram through EffectSupport::mapRows.
 */
#include "platform/OilPaintFilter.h"

#include <algorithm>
#include <array>

PicturePtr OilPaintFilter::apply(const PicturePtr& p, int brushSize, int smoothness, const PicturePtr& mask)
{
    return EffectSupport::whole(p, mask, [=](const QImage& s, const QRect& a) {
        return region(s, a, brushSize, smoothness);
    });
}

QImage OilPaintFilter::region(const QImage& sourceImage, const QRect& area, int radius, int levels,
                              const EffectSupport::Cancel* cancel)
{
    // A negative radius or a level count outside 1..256 gives a null image.
    if (radius < 0 || levels < 1 || levels > 256)
        return QImage();
    const QImage source = EffectSupport::asRgb32(sourceImage);
    // The level of a pixel, looked up by r + g + b.
    std::array<uchar, 766> levelOf;
    for (int sum = 0; sum < 766; ++sum)
        levelOf[sum] = uchar((sum / 3) * levels / 256);
    const int width = source.width();
    const int height = source.height();
    const int x0 = area.left();
    const int count = area.width();

    return EffectSupport::mapRows(
        source, area,
        [&](int y, QRgb* out) {
            // A histogram that slides along the row: a column leaves on the left and
            // one comes in on the right, so each step costs two columns, not a window.
            std::array<int, 256> n{}, r{}, g{}, b{};
            int best = 0;
            bool rescan = false;
            const int top = std::max(0, y - radius);
            // The window's rows stay fixed for the whole output row, so only columns enter and
            // leave.
            const int bottom = std::min(height - 1, y + radius);
            const auto column = [&](int x, int sign) {
                for (int yy = top; yy <= bottom; ++yy) {
                    const QRgb p = reinterpret_cast<const QRgb*>(source.constScanLine(yy))[x];
                    const int pr = qRed(p), pg = qGreen(p), pb = qBlue(p);
                    const int level = levelOf[pr + pg + pb];
                    n[level] += sign;
                    r[level] += sign * pr;
                    g[level] += sign * pg;
                    b[level] += sign * pb;
                    if (sign > 0) {
                        // Ties go to the lower level, matching the rescan below, which replaces
                        // best only on a strictly higher count.
                        if (n[level] > n[best] || (n[level] == n[best] && level < best))
                            best = level;
                    } else if (level == best) {
                        // Removing pixels from the leading level may let another overtake it, so
                        // the maximum is searched again before the next pixel is written.
                        rescan = true;
                    }
                }
            };
            // The first pixel's window is filled in full; later pixels drop column x − radius − 1
            // and add x + radius, each only when inside the picture.
            for (int x = std::max(0, x0 - radius); x <= std::min(width - 1, x0 + radius); ++x)
                column(x, 1);
            for (int i = 0; i < count; ++i) {
                const int x = x0 + i;
                if (i > 0) {
                    if (x - radius - 1 >= 0)
                        column(x - radius - 1, -1);
                    if (x + radius < width)
                        column(x + radius, 1);
                }
                if (rescan) {
                    best = 0;
                    for (int level = 1; level < levels; ++level) {
                        if (n[level] > n[best])
                            best = level;
                    }
                    rescan = false;
                }
                const int k = n[best];
                // n[best] is the largest count in a window that holds at least the pixel itself,
                // so k is at least 1; the result is the mean colour of that level's pixels.
                out[i] = qRgb(r[best] / k, g[best] / k, b[best] / k);
            }
        },
        cancel);
}
