#include "model/PictureFrame.h"

#include "model/FrameHost.h"
#include "model/ModelSettings.h"
#include "model/PrintSetup.h"
#include "platform/NumberText.h"
#include "platform/WaitCursor.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

QColor maskGrey(int ring)
{
    if (ring < ModelSettings::maskBorderColors.size())
        return ModelSettings::maskBorderColors.at(ring);
    return QColor::fromHsvF(0, 0, ring * (1.0 / 7.0));
}

// The picture's reduced copies for the screen: level k is the whole picture
// scaled by 1/2^k with area averaging, made once per picture and level.
constexpr int kMaxLevels = 12;

} // namespace

struct PictureFrame::ScreenCache {
    const QImage* picture = nullptr;
    qint64 key = 0;
    QImage levels[kMaxLevels];
};

// --- construction ----------------------------------------------------------

PictureFrame::PictureFrame(FrameHost* display, Page* page, double x, double y, double width, double height)
    : screenCache(std::make_unique<ScreenCache>())
{
    id = ModelSettings::getNextID();
    parent = display;
    parentPage = page;
    data.zoom = 1.0;
    setDimensions(x, y, width, height);
}

PictureFrame::~PictureFrame() = default;

bool PictureFrame::fitsPixelBudget(double width, double height)
{
    const qint64 w = ModelSettings::toPixels(width), h = ModelSettings::toPixels(height);
    // The halo adds a band on every side: for a frame one pixel wide it is
    // thirteen times the rendering, so it is what the budget has to bound.
    return w >= 1 && h >= 1 && (w + 2 * kHaloRings) * (h + 2 * kHaloRings) <= kMaxFramePixels;
}

QString PictureFrame::frameTooLargeMessage()
{
    return QStringLiteral("The frame is too large.");
}

bool PictureFrame::isPaintable(double left, double top, double width, double height)
{
    constexpr double limit = 1 << 30;
    return left > -limit && top > -limit && width >= 0 && height >= 0 && left + width < limit
        && top + height < limit;
}

QString PictureFrame::pixelBudgetExplanation()
{
    return QStringLiteral("A frame may cover at most %1 megapixels at 72 pixels per inch.")
        .arg(kMaxFramePixels / 1000000);
}

bool PictureFrame::setDimensions(double x, double y, double width, double height)
{
    if (!fitsPixelBudget(width, height))
        return false;
    // Allocate before anything changes, so a failure leaves the frame whole.
    PicturePtr rendering = Picture::create(ModelSettings::toPixels(width), ModelSettings::toPixels(height));
    if (!rendering)
        return false;
    data.x = x;
    data.y = y;
    data.width = width;
    data.height = height;
    display = rendering;
    update(true);
    return true;
}

void PictureFrame::update(bool fit)
{
    adjustDisplayPicture();
    if (fit) {
        adjustPhotoToFit();
        centerPhoto();
    }
    computeSelectionBorder();
    draw();
}

void PictureFrame::adjustDisplayPicture()
{
    const int w = ModelSettings::toPixels(data.width), h = ModelSettings::toPixels(data.height);
    // draw() paints every pixel, so a rendering of the right size is reused.
    if (display && display->width() == w && display->height() == h)
        return;
    if (!fitsPixelBudget(data.width, data.height)) {
        display.reset();
        return;
    }
    display = Picture::create(w, h);
}

// --- fit, centre, clamp ----------------------------------------------------

void PictureFrame::adjustPhotoToFit()
{
    if (hasPhoto())
        calculateScale();
}

void PictureFrame::calculateScale()
{
    if (!targetPicture || targetPicture->isNull())
        return;
    const double gW = ModelSettings::toPixels(data.width), gH = ModelSettings::toPixels(data.height);
    const double pW = targetPicture->width(), pH = targetPicture->height();
    data.fitScale = gW / pW;
    if (toInt32(pH * data.fitScale) < toInt32(gH))
        data.fitScale = gH / pH;
    data.sourceWidth = gW / data.fitScale;
    data.sourceHeight = gH / data.fitScale;
}

void PictureFrame::centerPhoto()
{
    if (!hasPhoto()) {
        data.xOffset = 0;
        data.yOffset = 0;
        return;
    }
    const double pW = targetPicture->width(), pH = targetPicture->height();
    data.xOffset = toInt32(std::max((pW - data.sourceWidth) / 2, 0.0));
    data.yOffset = toInt32(std::max((pH - data.sourceHeight) / 2, 0.0));
}

void PictureFrame::checkOffsets()
{
    if (!hasPhoto())
        return;
    // A visible part larger than the photo gives a negative limit; offsets stay at 0 then.
    const int32_t limitX = std::max(toInt32(targetPicture->width() - data.sourceWidth), 0);
    const int32_t limitY = std::max(toInt32(targetPicture->height() - data.sourceHeight), 0);
    if (data.xOffset < 0)
        data.xOffset = 0;
    else if (data.xOffset > limitX)
        data.xOffset = limitX;
    if (data.yOffset < 0)
        data.yOffset = 0;
    else if (data.yOffset > limitY)
        data.yOffset = limitY;
}

// --- zoom and pan ----------------------------------------------------------

void PictureFrame::scalePicture(int delta)
{
    data.zoom = data.zoom - delta / 100.0;
    if (!(data.zoom > 1.0))
        data.zoom = 1.0;
    if (!hasPhoto())
        return;
    calculateScale();
    data.sourceWidth = data.sourceWidth / data.zoom;
    data.sourceHeight = data.sourceHeight / data.zoom;
    draw();
}

bool PictureFrame::movePicture(int dx, int dy)
{
    const int32_t oldX = data.xOffset, oldY = data.yOffset;
    data.xOffset = toInt32(data.xOffset + dx * data.zoom);
    data.yOffset = toInt32(data.yOffset + dy * data.zoom);
    checkOffsets();
    if (data.xOffset == oldX && data.yOffset == oldY)
        return false;
    draw();
    return true;
}

// --- pictures --------------------------------------------------------------

bool PictureFrame::setPicture(const PicturePtr& picture, bool keep)
{
    if (!picture) {
        targetPicture.reset();
        originalPicture.reset();
    } else {
        PicturePtr working = Picture::fromImage(*picture);
        if (!working)
            return false;
        PicturePtr reset = originalPicture;
        if (keep || !originalPicture) {
            reset = Picture::clone(working);
            if (!reset)
                return false;
        }
        targetPicture = working;
        originalPicture = reset;
    }
    data.zoom = 1.0;
    if (parent)
        parent->selectFrame(shared_from_this());
    update(true);
    return true;
}

void PictureFrame::imageReset()
{
    setPicture(originalPicture, false);
}

void PictureFrame::turn(int degrees)
{
    if (!hasPhoto())
        return;
    // Every turn of a camera photo, undone and redone ones too, takes a moment.
    const WaitCursor busy;
    // Quarter and half turns are exact pixel moves; no area is left uncovered.
    QImage turned = targetPicture->transformed(QTransform().rotate(degrees));
    if (turned.isNull())
        return;
    setPicture(std::make_shared<QImage>(std::move(turned)), false);
}

void PictureFrame::rotateLeft()
{
    turn(-90);
}

void PictureFrame::rotateRight()
{
    turn(90);
}

void PictureFrame::rotate180()
{
    turn(180);
}

void PictureFrame::rotateBy(double rotation)
{
    if (rotation == 90)
        rotateRight();
    else if (rotation == -90)
        rotateLeft();
    else if (rotation == 180)
        rotate180();
}

void PictureFrame::setFilteredPicture(const PicturePtr& picture)
{
    if (!targetPicture || !picture)
        return;
    {
        QPainter p(targetPicture.get());
        p.drawImage(0, 0, *picture);
    }
    screenCache->picture = nullptr;
    draw();
    if (parent)
        parent->updateView(true);
}

bool PictureFrame::exchangeWorkingPixels(QImage& pixels)
{
    if (!targetPicture || pixels.isNull() || pixels.size() != targetPicture->size())
        return false;
    targetPicture->swap(pixels);
    screenCache->picture = nullptr;
    draw();
    if (parent)
        parent->selectFrame(shared_from_this());
    return true;
}

PictureFramePtr PictureFrame::clone() const
{
    auto copy = std::make_shared<PictureFrame>(parent, parentPage, data.x, data.y, data.width, data.height);
    copy->data = data;
    copy->display = Picture::clone(display);
    copy->targetPicture = Picture::clone(targetPicture);
    copy->originalPicture = Picture::clone(originalPicture);
    return copy;
}

void PictureFrame::copy(const PictureFramePtr& other)
{
    if (!other)
        return;
    PicturePtr rendering = Picture::clone(other->display);
    PicturePtr working = Picture::clone(other->targetPicture);
    PicturePtr reset = Picture::clone(other->originalPicture);
    if ((other->display && !rendering) || (other->targetPicture && !working)
        || (other->originalPicture && !reset))
        return;
    data = other->data;
    parent = other->parent;
    display = rendering;
    targetPicture = working;
    originalPicture = reset;
}

void PictureFrame::copyFrameDataAttributes(const FrameData& d)
{
    if (d.width != data.width || d.height != data.height)
        return;
    data.zoom = d.zoom;
    data.fitScale = d.fitScale;
    data.sourceHeight = d.sourceHeight;
    data.sourceWidth = d.sourceWidth;
    data.xOffset = d.xOffset;
    data.yOffset = d.yOffset;
}

bool PictureFrame::acceptsFrameData(const FrameData& d) const
{
    const double numbers[] = {d.height, d.zoom, d.fitScale, d.sourceHeight, d.sourceWidth, d.width, d.x, d.y};
    for (double v : numbers)
        if (!std::isfinite(v))
            return false;
    if (!hasPhoto() || !(d.zoom >= 1.0) || !(d.fitScale > 0))
        return false;
    return d.sourceWidth > 0 && d.sourceHeight > 0 && d.sourceWidth <= targetPicture->width()
        && d.sourceHeight <= targetPicture->height();
}

bool PictureFrame::applyPastedFrameData(const QByteArray& bytes)
{
    FrameData d;
    if (!d.setStringValue(bytes, false) || !acceptsFrameData(d))
        return false;
    copyFrameDataAttributes(d);
    update(false);
    return true;
}

// --- state -----------------------------------------------------------------

PicturePtr PictureFrame::getOriginalPicture() const
{
    return originalPicture;
}

Page* PictureFrame::getPage() const
{
    return parentPage;
}

FrameHost* PictureFrame::getParent() const
{
    return parent;
}

PicturePtr PictureFrame::getPicture() const
{
    return targetPicture;
}

bool PictureFrame::hasPhoto() const
{
    return targetPicture != nullptr;
}

bool PictureFrame::isDropSelected() const
{
    return dropSelected;
}

bool PictureFrame::isSelected() const
{
    return selected;
}

void PictureFrame::selectDrop(bool b)
{
    dropSelected = b;
}

void PictureFrame::selectPicture(bool b)
{
    selected = b;
}

bool PictureFrame::isPointWithin(int px, int py) const
{
    const int left = ModelSettings::toPixels(data.x), top = ModelSettings::toPixels(data.y);
    return left <= px && px <= left + data.width * ModelSettings::resolution && top <= py
        && py <= top + data.height * ModelSettings::resolution;
}

// --- drawing ---------------------------------------------------------------

QImage PictureFrame::screenSource(double scale, double* levelScaleX, double* levelScaleY) const
{
    const QImage& full = *targetPicture;
    int level = 0;
    while (level + 1 < kMaxLevels && std::ldexp(1.0, -(level + 1)) >= scale
           && (full.width() >> (level + 1)) >= 1 && (full.height() >> (level + 1)) >= 1)
        ++level;
    *levelScaleX = *levelScaleY = 1.0;
    if (level == 0)
        return full;
    ScreenCache& cache = *screenCache;
    if (cache.picture != targetPicture.get() || cache.key != full.cacheKey()) {
        for (QImage& l : cache.levels)
            l = QImage();
        cache.picture = targetPicture.get();
        cache.key = full.cacheKey();
    }
    QImage& reduced = cache.levels[level];
    if (reduced.isNull()) {
        const int w = std::max(1, (full.width() + (1 << level) - 1) >> level);
        const int h = std::max(1, (full.height() + (1 << level) - 1) >> level);
        reduced = full.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (reduced.isNull())
            return full;
    }
    *levelScaleX = double(reduced.width()) / full.width();
    *levelScaleY = double(reduced.height()) / full.height();
    return reduced;
}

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
        return;  // depends on the size alone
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
    // The visible part read where it lies in the photo: no copy of the cut-out
    // is made only to be read once by the scaling.
    const bool whole = source == full.rect();
    const QImage region = whole || full.depth() != 32
        ? full
        : QImage(full.constBits() + qsizetype(source.top()) * full.bytesPerLine() + qsizetype(source.left()) * 4,
                 source.width(), source.height(), full.bytesPerLine(), full.format());
    const QRect inRegion = whole || full.depth() != 32 ? source : region.rect();
    if (qint64(dest.width()) * dest.height() < qint64(source.width()) * source.height()) {
        // Reducing: average the photo's pixels down to the destination, to be
        // placed pixel for pixel.
        piece.picture = (inRegion == region.rect() ? region : region.copy(inRegion))
                            .scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (!whole) {
        // The cut-out on its own, so the device never copies it out of the photo
        // while the painter waits.
        piece.picture = region.copy(inRegion);
    } else {
        piece.picture = full; // shared, not copied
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
