#pragma once
// What the picture effects share: work split over the cores by bands of rows,
// the stop flag a newer request raises, and the mask blend.
//
// Every effect computes each output pixel from the source alone, so a result
// never depends on how many threads took part or on which rectangle was asked
// for: the pixels of a rectangle equal those same pixels of the whole result.
#include "platform/Picture.h"

#include <QImage>
#include <QRect>
#include <atomic>
#include <functional>

namespace EffectSupport {

using Cancel = std::atomic<bool>;

// Runs work(y0, y1) over the rows [0, rows) in bands, on every core, and
// returns when all are done. A raised cancel flag stops handing out bands;
// the result is then false.
bool forEachBand(int rows, const std::function<void(int y0, int y1)>& work, const Cancel* cancel = nullptr);

// Fills an RGB32 picture of area's size: row(y, out) writes the area's width
// of pixels of source row y (in source coordinates) to out. A null picture for
// a source that is null, an area outside it, or a raised cancel flag.
QImage mapRows(const QImage& source, const QRect& area, const std::function<void(int y, QRgb* out)>& row,
               const Cancel* cancel);

// The source as an RGB32 picture (shared, no copy when it already is one).
QImage asRgb32(const QImage& source);

// A whole-picture effect on a shared picture: nil for nil, the computed
// rectangle covering the source, then the mask applied when there is one.
// A mask of another size is refused (nil), as the effect bundles do.
PicturePtr whole(const PicturePtr& source, const PicturePtr& mask,
                 const std::function<QImage(const QImage& source, const QRect& area)>& region);

// A new RGB32 picture of one colour, filled on every core; nil when it cannot be had.
PicturePtr filled(int width, int height, QRgb colour);

// The effect bundles' mask rule: where the mask is black the effect applies in
// full; elsewhere per channel (effect * (255 - m) + source * m) >> 8.
void blendMask(QImage& effect, const QImage& source, const QImage& mask);

// One 256-entry table per channel, applied to every pixel of the area.
QImage mapChannels(const QImage& source, const QRect& area, const uchar* red, const uchar* green, const uchar* blue,
                   const Cancel* cancel);

// Where the rows of a picture lie, taken once on the calling thread: the
// threads then write their own rows without each detaching the picture.
class RowWriter {
public:
    explicit RowWriter(QImage& image) : m_bits(image.bits()), m_stride(image.bytesPerLine()) {}
    QRgb* operator[](int y) const { return reinterpret_cast<QRgb*>(m_bits + m_stride * y); }

private:
    uchar* m_bits;
    qsizetype m_stride;
};

inline uchar clampByte(int v)
{
    return uchar(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Every pixel of the area through pixel(QRgb) -> QRgb, which must be safe to
// call from several threads at once.
template <typename PixelFunction>
QImage mapPixels(const QImage& sourceImage, const QRect& area, PixelFunction pixel, const Cancel* cancel)
{
    const QImage source = asRgb32(sourceImage);
    const int x0 = area.left();
    const int width = area.width();
    return mapRows(
        source, area,
        [&](int y, QRgb* out) {
            const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y)) + x0;
            for (int x = 0; x < width; ++x)
                out[x] = pixel(in[x]);
        },
        cancel);
}

} // namespace EffectSupport
