/*
 * Shows a cut-out of a photo in one frame of a page. targetPicture is the working photo,
 * originalPicture is the copy imageReset returns to, and display is the frame's own rendering at
 * 72 ppi. The FrameData in data holds the frame's place and size, plus the zoom, fit scale,
 * visible source size and offsets that select the cut-out. update sizes the rendering, optionally
 * fits and centres the photo, computes the selection border and draws. Zoom and pan change only
 * the cut-out and then draw. Whenever working pixels change in place, screenCache->picture is
 * reset so that screenSource rebuilds its reduced copies.
 */
#include "model/PictureFrame.h"

#include "model/FrameHost.h"
#include "model/ModelSettings.h"
#include "platform/NumberText.h"
#include "platform/WaitCursor.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// The picture's reduced copies for the screen: level k is the whole picture
// scaled by 1/2^k with area averaging, made once per picture and level.
constexpr int kMaxLevels = 12;

} // namespace

// The image pointer and cacheKey identify which photo, in which state, the stored levels were made
// from. levels[0] stays empty because level 0 is the full photo itself.
struct PictureFrame::ScreenCache {
    const QImage* picture = nullptr;
    qint64 key = 0;
    QImage levels[kMaxLevels];
};

// --- construction ----------------------------------------------------------

PictureFrame::PictureFrame(FrameHost* host, Page* page, double x, double y, double width, double height)
    : screenCache(std::make_unique<ScreenCache>())
{
    // Every constructed frame takes a new id from the shared counter, so clones get new ids too.
    id = ModelSettings::getNextID();
    parent = host;
    parentPage = page;
    // Zoom starts at 1 before setDimensions, whose update(true) fits and centres with it.
    data.zoom = 1.0;
    // If the size is beyond the budget, setDimensions returns false and changes nothing.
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
    // Keeping every edge within ±2^30 leaves the painter's int coordinates room to add sizes
    // without overflowing.
    constexpr double limit = 1 << 30;
    return left > -limit && top > -limit && width >= 0 && height >= 0 && left + width < limit && top + height < limit;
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
    // The old rendering is replaced only once the new one exists.
    display = rendering;
    update(true);
    return true;
}

void PictureFrame::update(bool fit)
{
    // The rendering must have the frame's size before fitting, and fitting must come before draw,
    // which uses the new scale and offsets.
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
    // The scale makes the photo cover the frame. For a 144 by 72 frame and a 400 by 100 photo,
    // width-fitting gives 0.36, but 100 × 0.36 = 36 is less than 72, so the scale becomes 0.72.
    // The visible source is then 200 by 100, and the photo's overflow is cropped.
    data.fitScale = gW / pW;
    // Comparing truncated pixels keeps a sub-pixel shortfall from switching to height-fitting.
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
    // In the example above, the offsets become (400 - 200) / 2 = 100 and 0, which centres the
    // cut-out.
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
    // A negative delta zooms in. From zoom 1, a delta of -50 gives 1.5, and a 200 by 100 source
    // shrinks to about 133 by 67.
    data.zoom = data.zoom - delta / 100.0;
    // The negated test also resets NaN to 1.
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
    // The pan is scaled by the zoom: dx = 10 at zoom 2 moves the offset by 20 photo pixels.
    data.xOffset = toInt32(data.xOffset + dx * data.zoom);
    data.yOffset = toInt32(data.yOffset + dy * data.zoom);
    checkOffsets();
    // When clamping leaves both offsets as they were, for example at the photo's edge, nothing is
    // redrawn and the call returns false.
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
        // A new reset copy is made only when asked or when none exists. turn passes false, so the
        // reset image survives rotations. imageReset also passes false, so it rebuilds the working
        // copy from the kept original.
        if (keep || !originalPicture) {
            reset = Picture::clone(working);
            if (!reset)
                return false;
        }
        targetPicture = working;
        originalPicture = reset;
    }
    // A new picture always restarts at zoom 1, and update(true) then refits and centres it.
    data.zoom = 1.0;
    // shared_from_this needs the frame to be owned by a shared_ptr when this is called.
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
    // The turned image replaces only the working copy, because keep is false.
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
    // Only exact quarter and half turns are handled; any other angle is ignored.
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
        // The filtered picture is painted at the origin, over the working pixels. The painter's
        // scope ends before draw reads the image.
        QPainter p(targetPicture.get());
        p.drawImage(0, 0, *picture);
    }
    // The pixels changed in place, so screenSource must drop its reduced copies.
    screenCache->picture = nullptr;
    draw();
    if (parent)
        parent->updateView(true);
}

bool PictureFrame::exchangeWorkingPixels(QImage& pixels)
{
    if (!targetPicture || pixels.isNull() || pixels.size() != targetPicture->size())
        return false;
    // Swapping hands the caller the previous pixels, so a second call with them restores the first
    // state.
    targetPicture->swap(pixels);
    screenCache->picture = nullptr;
    draw();
    if (parent)
        parent->selectFrame(shared_from_this());
    return true;
}

PictureFramePtr PictureFrame::clone() const
{
    // The constructor assigns a fresh id; the data, including geometry, and deep copies of the
    // three images are then put over it.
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
    // If any clone fails, the call returns before anything is assigned, so the frame is left as it
    // was.
    if ((other->display && !rendering) || (other->targetPicture && !working) || (other->originalPicture && !reset))
        return;
    data = other->data;
    // The id and parentPage are kept; only the data, host and images come from other.
    parent = other->parent;
    display = rendering;
    targetPicture = working;
    originalPicture = reset;
}

void PictureFrame::copyFrameDataAttributes(const FrameData& d)
{
    // The offsets and source sizes are tied to the frame's size, so they are taken over only
    // between frames of equal size.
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
    // Non-finite values are rejected first, because NaN would pass neither the comparisons below
    // nor toInt32.
    const double numbers[] = {d.height, d.zoom, d.fitScale, d.sourceHeight, d.sourceWidth, d.width, d.x, d.y};
    for (double v : numbers)
        if (!std::isfinite(v))
            return false;
    if (!hasPhoto() || !(d.zoom >= 1.0) || !(d.fitScale > 0))
        return false;
    // The visible part must lie within this frame's working photo, so the pasted offsets can be
    // clamped against it.
    return d.sourceWidth > 0 && d.sourceHeight > 0 && d.sourceWidth <= targetPicture->width()
        && d.sourceHeight <= targetPicture->height();
}

bool PictureFrame::applyPastedFrameData(const QByteArray& bytes)
{
    FrameData d;
    if (!d.setStringValue(bytes, false) || !acceptsFrameData(d))
        return false;
    copyFrameDataAttributes(d);
    // update(false) redraws without refitting, which would otherwise discard the pasted zoom and
    // offsets.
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
    // The left and top edges are truncated pixels while the extents are not, and both ends are
    // inclusive. For x = 1 and width 2, pixels 72 through 216 are inside.
    return left <= px && px <= left + data.width * ModelSettings::resolution && top <= py
        && py <= top + data.height * ModelSettings::resolution;
}

// --- reduced copies for the screen -----------------------------------------

QImage PictureFrame::screenSource(double scale, double* levelScaleX, double* levelScaleY) const
{
    const QImage& full = *targetPicture;
    int level = 0;
    // The loop picks the deepest level whose factor 1/2^k is still at least the requested scale,
    // while the photo stays at least one pixel each way. For a scale of 0.3, level 1 (0.5)
    // qualifies but level 2 (0.25) does not.
    while (level + 1 < kMaxLevels && std::ldexp(1.0, -(level + 1)) >= scale && (full.width() >> (level + 1)) >= 1
           && (full.height() >> (level + 1)) >= 1)
        ++level;
    *levelScaleX = *levelScaleY = 1.0;
    if (level == 0)
        return full;
    ScreenCache& cache = *screenCache;
    // The levels are discarded when the frame shows another photo or the photo's cacheKey differs
    // from the one stored.
    if (cache.picture != targetPicture.get() || cache.key != full.cacheKey()) {
        for (QImage& l : cache.levels)
            l = QImage();
        cache.picture = targetPicture.get();
        cache.key = full.cacheKey();
    }
    QImage& reduced = cache.levels[level];
    if (reduced.isNull()) {
        // The sizes are rounded up, so a photo 1001 pixels wide becomes 501 pixels wide at level
        // 1.
        const int w = std::max(1, (full.width() + (1 << level) - 1) >> level);
        const int h = std::max(1, (full.height() + (1 << level) - 1) >> level);
        reduced = full.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // If scaling fails, the full photo is returned with the level scales left at 1.
        if (reduced.isNull())
            return full;
    }
    *levelScaleX = double(reduced.width()) / full.width();
    *levelScaleY = double(reduced.height()) / full.height();
    // The scales report the true ratio, for example 501/1001, so callers can map coordinates
    // exactly.
    return reduced;
}
