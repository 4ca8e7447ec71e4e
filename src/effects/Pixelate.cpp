/*
 * Pixelates a region with blocks laid from the picture's corner, not the area's, so a region shows
 * the same blocks as the whole picture. Bands run over rows of blocks. Each block is averaged over
 * all its source pixels, even those outside the area. Its colour is then written only to the
 * area's part of it, with the grid drawn over.
 */
#include "effects/Pixelate.h"

#include <algorithm>
#include <vector>

PicturePtr Pixelate::apply(const PicturePtr& src, int pixelSize, bool renderGrid, QRgb gridColor,
                           const PicturePtr& mask)
{
    return EffectSupport::whole(
        src, mask, [=](const QImage& s, const QRect& a) { return region(s, a, pixelSize, renderGrid, gridColor); });
}

QImage Pixelate::region(const QImage& sourceImage, const QRect& area, int size, bool renderGrid, QRgb gridColor,
                        const EffectSupport::Cancel* cancel)
{
    const QImage source = EffectSupport::asRgb32(sourceImage);
    // A size below 1, a null source, an empty area or one outside the picture gives an empty
    // image.
    if (size < 1 || source.isNull() || area.isEmpty() || !source.rect().contains(area))
        return QImage();
    QImage out(area.size(), QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    // Work goes by rows of blocks, so each block is averaged once.
    const int firstBlockRow = area.top() / size;
    // E.g. size 4 and area rows 5 to 12: block rows 1 to 3, three in all.
    const int blockRows = area.bottom() / size - firstBlockRow + 1;
    const int firstBlockCol = area.left() / size;
    const int blockCols = area.right() / size - firstBlockCol + 1;
    const EffectSupport::RowWriter lines(out);
    const bool done = EffectSupport::forEachBand(
        blockRows,
        [&](int b0, int b1) {
            std::vector<QRgb> colours(blockCols);
            for (int by = firstBlockRow + b0; by < firstBlockRow + b1; ++by) {
                const int top = by * size;
                // The last blocks stop at the picture's edge, not the area's.
                const int bottom = std::min(source.height(), top + size);
                for (int i = 0; i < blockCols; ++i) {
                    const int left = (firstBlockCol + i) * size;
                    const int right = std::min(source.width(), left + size);
                    quint64 r = 0, g = 0, b = 0;
                    for (int y = top; y < bottom; ++y) {
                        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                        for (int x = left; x < right; ++x) {
                            r += qRed(line[x]);
                            g += qGreen(line[x]);
                            b += qBlue(line[x]);
                        }
                    }
                    // n is at least 1, since every block starts inside the picture.
                    const quint64 n = quint64(bottom - top) * quint64(right - left);
                    colours[i] = qRgb(int(r / n), int(g / n), int(b / n));
                }
                for (int y = std::max(top, area.top()); y < std::min(bottom, area.bottom() + 1); ++y) {
                    QRgb* line = lines[y - area.top()];
                    // A block's top row turns wholly to the grid colour, but only when that row
                    // lies within the area.
                    const bool gridRow = renderGrid && y == top;
                    for (int i = 0; i < blockCols; ++i) {
                        const int blockLeft = (firstBlockCol + i) * size;
                        const int left = std::max(blockLeft, area.left()) - area.left();
                        const int right = std::min(blockLeft + size, area.right() + 1) - area.left();
                        std::fill(line + left, line + right, gridRow ? (gridColor | 0xff000000u) : colours[i]);
                        // Only blocks whose left edge lies inside the area get a grid column; a
                        // block cut by the area's left edge gets none.
                        if (renderGrid && blockLeft >= area.left())
                            line[left] = gridColor | 0xff000000u;
                    }
                }
            }
        },
        cancel);
    return done ? out : QImage();
}
