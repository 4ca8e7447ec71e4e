#include "model/PictureFrame.h"

#include "model/ModelSettings.h"
#include "model/PrintSetup.h"
#include "platform/NumberText.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

QColor maskGrey(int ring)
{
    if (ring < ModelSettings::maskBorderColors.size())
        return ModelSettings::maskBorderColors.at(ring);
    return QColor::fromHsvF(0, 0, ring * (1.0 / 7.0));
}

} // namespace

// --- screen ----------------------------------------------------------------

void PictureFrame::draw()
{
    if (!display)
        return;
    const int gW = display->width(), gH = display->height();
    QPainter g(display.get());
    g.fillRect(display->rect(), Qt::white);
    if (hasPhoto()) {
        checkOffsets();
        // QPainter reads a zero source size as "to the edge", so the visible part is at least a pixel.
        const int sw = std::max(1, toInt32(data.sourceWidth));
        const int sh = std::max(1, toInt32(data.sourceHeight));
        const double scale = std::max(double(gW) / sw, double(gH) / sh);
        double fx = 1, fy = 1;
        const QImage source = screenSource(scale, &fx, &fy);
        // Smooth scaling reads a pixel's neighbours, so it is handed the crop
        // alone: whole pixels of the copy that lie inside the crop (a pixel of a
        // reduced copy that straddles the crop's edge mixes in what was cropped
        // away), or the pixels around a crop too small to hold a whole one.
        const QRectF crop(data.xOffset * fx, data.yOffset * fy, sw * fx, sh * fy);
        const auto span = [](double from, double length) {
            constexpr double kSlack = 1e-9;
            int first = int(std::ceil(from - kSlack)), end = int(std::floor(from + length + kSlack));
            if (end <= first) {
                first = int(std::floor(from));
                end = std::max(first + 1, int(std::ceil(from + length)));
            }
            return std::pair(first, end - first);
        };
        const auto [cx, cw] = span(crop.x(), crop.width());
        const auto [cy, ch] = span(crop.y(), crop.height());
        const QImage region = source.copy(QRect(cx, cy, cw, ch).intersected(source.rect()));
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (!region.isNull())
            g.drawImage(QRectF(0, 0, gW, gH), region);
        return;
    }
    const QString label = ModelSettings::formatLabel(data.width, data.height, true);
    QFont font(QStringLiteral("Geneva"));
    font.setBold(true);
    font.setPixelSize(18);
    g.setFont(font);
    g.setPen(QColor(0x7F7F7F));
    const double labelWidth = QFontMetricsF(font, display.get()).horizontalAdvance(label);
    g.drawText(toInt32(gW / 2.0 - labelWidth / 2), toInt32(gH / 2.0), label);
    g.setPen(QPen(QColor(0xCECECE), 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, gW - 1, gH - 1);
}

// --- halo ------------------------------------------------------------------

namespace {

// One strip of the halo: the rings drawn into a mask the size of the strip
// (rect, in halo coordinates), turned into the border colour with the mask as
// opacity. Drawing each strip on its own keeps the cost to the band's pixels.
QImage haloStrip(const QRect& rect, int w, int h, int n)
{
    QImage mask(rect.size(), QImage::Format_RGB32);
    if (mask.isNull())
        return {};
    mask.fill(Qt::white);
    {
        QPainter m(&mask);
        m.translate(-rect.x(), -rect.y());
        m.setBrush(Qt::NoBrush);
        for (int i = 0; i <= n; ++i) {
            m.setPen(QPen(maskGrey(i), 1));
            const int left = n - i - 1;
            const QRect ring(left, left, w + 2 * i + 1, h + 2 * i + 1);
            if (i == 0)
                m.drawRect(ring);
            else
                m.drawRoundedRect(ring, i, i);
        }
    }
    QImage strip(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (strip.isNull())
        return {};
    const QColor colour = ModelSettings::borderColor;
    for (int row = 0; row < strip.height(); ++row) {
        const QRgb* in = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        QRgb* out = reinterpret_cast<QRgb*>(strip.scanLine(row));
        for (int col = 0; col < strip.width(); ++col) {
            const int alpha = 255 - qGray(in[col]);
            out[col] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
        }
    }
    return strip;
}

} // namespace

void PictureFrame::computeSelectionBorder()
{
    const int n = kHaloRings;
    const int w = ModelSettings::toPixels(data.width), h = ModelSettings::toPixels(data.height);
    if (w < 1 || h < 1) {
        selectionBorder = Halo();
        return;
    }
    const QSize size(w + 2 * n, h + 2 * n);
    if (selectionBorder.size == size)
        return; // depends on the size alone
    // The rings lie outside the frame, so its inside stays clear and only the
    // band of n pixels around it is kept: cost and memory follow the perimeter.
    Halo halo;
    halo.size = size;
    halo.top = haloStrip(QRect(0, 0, size.width(), n), w, h, n);
    halo.bottom = haloStrip(QRect(0, n + h, size.width(), n), w, h, n);
    halo.left = haloStrip(QRect(0, n, n, h), w, h, n);
    halo.right = haloStrip(QRect(n + w, n, n, h), w, h, n);
    if (halo.top.isNull() || halo.bottom.isNull() || halo.left.isNull() || halo.right.isNull())
        halo = Halo();
    selectionBorder = halo;
}

namespace {

// Draws the halo's strips with its top-left corner at (x, y).
void drawHalo(QPainter& g, int x, int y, const QImage& top, const QImage& bottom, const QImage& left,
              const QImage& right, int n)
{
    const int h = left.height();
    g.drawImage(x, y, top);
    g.drawImage(x, y + n + h, bottom);
    g.drawImage(x, y + n, left);
    g.drawImage(x + top.width() - n, y + n, right);
}

} // namespace

QImage PictureFrame::getSelectionBorder() const
{
    const Halo& halo = selectionBorder;
    if (halo.size.isEmpty())
        return {};
    QImage full(halo.size, QImage::Format_ARGB32_Premultiplied);
    if (full.isNull())
        return {};
    full.fill(Qt::transparent);
    QPainter g(&full);
    drawHalo(g, 0, 0, halo.top, halo.bottom, halo.left, halo.right, kHaloRings);
    return full;
}

qint64 PictureFrame::selectionBorderBytes() const
{
    const Halo& halo = selectionBorder;
    return halo.top.sizeInBytes() + halo.bottom.sizeInBytes() + halo.left.sizeInBytes() + halo.right.sizeInBytes();
}

void PictureFrame::drawSelectionBorder(QPainter& g, int x, int y) const
{
    const Halo& halo = selectionBorder;
    if (halo.size.isEmpty()
        || !isPaintable(double(x) - kHaloRings, double(y) - kHaloRings, halo.size.width(), halo.size.height()))
        return;
    drawHalo(g, x - kHaloRings, y - kHaloRings, halo.top, halo.bottom, halo.left, halo.right, kHaloRings);
}

// --- print -----------------------------------------------------------------

namespace {

// The part of a photo a frame shows, read where it lies in the photo rather
// than copied out of it: a copy of a 24-megapixel photo's cut-out is some
// 50 MB of fresh memory, which costs more to fault in and fill than the device
// needs to take the pixels. The cut-out holds the photo's pixels until its
// last reader is done: the photo may be let go meanwhile, and a change to it
// detaches a copy of its own, leaving what prints as it was.
QImage cutOut(const QImage& full, const QRect& source)
{
    if (full.depth() != 32)
        return full.copy(source);
    auto* held = new QImage(full);
    const uchar* corner =
        held->constBits() + qsizetype(source.top()) * held->bytesPerLine() + qsizetype(source.left()) * 4;
    const auto release = [](void* image) { delete static_cast<QImage*>(image); };
    return QImage(corner, source.width(), source.height(), held->bytesPerLine(), held->format(), release, held);
}

} // namespace

void PictureFrame::print(QPainter& g, const PrintSetup& setup) const
{
    drawPrintPiece(g, preparePrint(setup));
}

PictureFrame::PrintPiece PictureFrame::preparePrint(const PrintSetup& setup) const
{
    PrintPiece piece;
    const int left = toInt32(data.x * setup.hres + setup.pageLeft), top = toInt32(data.y * setup.vres + setup.pageTop);
    const int width = toInt32(data.width * setup.hres), height = toInt32(data.height * setup.vres);
    // A frame so far off the sheet that its edges leave the painter's range prints nowhere.
    if (width < 1 || height < 1 || !isPaintable(left, top, width, height))
        return piece;
    const QRect dest(left, top, width, height);
    if (!hasPhoto()) {
        // The white the screen shows, without its label and outline: what the
        // frame hides of the frames below it stays hidden on the sheet.
        piece.dest = dest;
        piece.white = true;
        return piece;
    }
    const PicturePtr photo = targetPicture;
    const QImage& full = *photo;
    const QRect source = QRect(data.xOffset, data.yOffset, std::max(1, toInt32(data.sourceWidth)),
                               std::max(1, toInt32(data.sourceHeight)))
                             .intersected(full.rect());
    if (source.isEmpty())
        return piece;
    piece.dest = dest;
    piece.photo = photo;
    piece.source = source;
    const QImage region = source == full.rect() ? full : cutOut(full, source);
    if (qint64(dest.width()) * dest.height() < qint64(source.width()) * source.height()) {
        // Reducing: average the photo's pixels down to the destination, to be
        // placed pixel for pixel.
        piece.picture = region.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        // Enlarging is left to the device, which takes the visible part as it
        // is (a PDF keeps the photo's own pixels and scales them when shown).
        piece.picture = region;
    }
    return piece;
}

void PictureFrame::drawPrintPiece(QPainter& g, const PrintPiece& piece)
{
    if (piece.dest.isEmpty())
        return;
    if (piece.white) {
        g.fillRect(piece.dest, Qt::white);
        return;
    }
    g.save();
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!piece.picture.isNull())
        g.drawImage(piece.dest, piece.picture);
    else if (piece.photo)
        g.drawImage(piece.dest, *piece.photo, piece.source);
    g.restore();
}
