/*
 * Works out which region of a photo keeps a frame's proportions and brings that region to the
 * frame's exact pixel size. The crop functions choose the region on the photo's full size, using
 * 64-bit numbers. decodeSizeFor tells a decoder how far it may shrink the whole photo, and
 * rowsUsed tells it how many top rows it must deliver, so a large photo can be read reduced and
 * only in part. scaleToFrame then maps the same full-size region onto whatever was decoded, views
 * or cuts it out, and scales it. rowsUsed and scaleToFrame find the region the same way, so they
 * must be given the same sizes, frame and cropping for the rows decoded to cover the region cut.
 */
#include "cardtools/FrameCrop.h"

#include "platform/Picture.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <limits>

namespace FrameCrop {

namespace {

// Double to a 64-bit size: truncation toward zero, saturating, NaN gives 0.
int64_t trunc64(double value)
{
    if (std::isnan(value))
        return 0;
    // This limit sits just below the int64_t maximum (about 9.22e18), so the cast after clamping
    // is always defined, and infinities saturate to ±9e18.
    constexpr double limit = 9.0e18;
    return static_cast<int64_t>(std::clamp(value, -limit, limit));
}

double slopeOf(QSize frame)
{
    // Callers reach this only after checking that the frame is not empty, so the width is never
    // zero.
    return double(frame.height()) / double(frame.width());
}

} // namespace

SourceRect cropHorizontally(int64_t pw, int64_t ph, double slope)
{
    const double inverse = 1.0 / slope;
    SourceRect r;
    r.h = ph;
    r.w = trunc64(double(r.h) * inverse);
    // Example with slope 0.5 (an 800x400 frame): a 6000x2000 photo gives w 4000, which fits, so x
    // is 1000 and y is 0. A 4000x3000 photo would need w 6000, so it keeps w 4000, h 2000 and y
    // 250, a quarter of the 1000 spare rows.
    if (pw < r.w) {
        r.w = pw;
        r.h = trunc64(double(r.w) * slope);
        r.y = trunc64(double(ph - r.h) * 0.25);
        r.x = 0;
    } else {
        r.y = 0;
        r.x = trunc64(double(pw - r.w) / 2);
    }
    return r;
}

SourceRect cropVertically(int64_t pw, int64_t ph, double slope)
{
    const double inverse = 1.0 / slope;
    SourceRect r;
    r.w = pw;
    r.h = trunc64(double(r.w) * slope);
    // Example with slope 0.5: a 3000x4000 photo gives h 1500, which fits, so y is 625. A 4000x1000
    // photo would need h 2000, so it keeps h 1000 and w 2000, centred at x 1000.
    if (ph < r.h) {
        r.h = ph;
        r.w = trunc64(double(r.h) * inverse);
        r.y = 0;
        r.x = trunc64(double(pw - r.w) / 2);
    } else {
        r.y = trunc64(double(ph - r.h) * 0.25);
        r.x = 0;
    }
    return r;
}

SourceRect cropBestfit(int64_t pw, int64_t ph, double slope)
{
    // q is the photo's own slope. A frame flatter than the photo (slope < q) keeps the photo's
    // full width, and any other frame keeps its full height, so the first branch of the chosen
    // crop always fits. For example, a 3000x4000 photo (q 1.33) with slope 0.5 goes vertical.
    const double q = double(ph) / double(pw);
    return slope < q ? cropVertically(pw, ph, slope) : cropHorizontally(pw, ph, slope);
}

SourceRect sourceRect(int cropping, int64_t pw, int64_t ph, double slope)
{
    // Only 1 and 2 name a mode of their own; 3 and every other value take best fit.
    switch (cropping) {
    case Horizontally:
        return cropHorizontally(pw, ph, slope);
    case Vertically:
        return cropVertically(pw, ph, slope);
    default:
        return cropBestfit(pw, ph, slope);
    }
}

QSize decodeSizeFor(QSize photo, QSize frame, int cropping)
{
    if (photo.isEmpty() || frame.isEmpty() || photo == frame)
        return photo;
    const SourceRect r = sourceRect(cropping, photo.width(), photo.height(), slopeOf(frame));
    if (r.w <= 0 || r.h <= 0)
        return photo;
    // The whole photo shrunk by the factor that takes the region to the frame.
    const double needW = std::ceil(double(photo.width()) * frame.width() / double(r.w));
    const double needH = std::ceil(double(photo.height()) * frame.height() / double(r.h));
    // Example: a 4000x3000 photo, an 800x400 frame and horizontal cropping give a region of
    // 4000x2000, so needW is 800 and needH is 600. A frame larger than its region would need at
    // least the full size, so the full size is kept.
    if (needW >= photo.width() || needH >= photo.height())
        return photo;
    return QSize(int(needW), int(needH));
}

namespace {

// The photo's region on the photo as decoded, which may be smaller than the photo:
// the region is found on the full size and mapped onto it. Empty when a side is zero.
QRect regionOn(QSize decoded, QSize fullSize, QSize frame, int cropping)
{
    const SourceRect r = sourceRect(cropping, fullSize.width(), fullSize.height(), slopeOf(frame));
    if (r.w <= 0 || r.h <= 0)
        return QRect();
    // sx and sy are the decode's reduction. For example, 800x600 decoded from 4000x3000 gives 0.2,
    // so region rows 250 to 2249 map to rows 50 to 449.
    const double sx = double(decoded.width()) / fullSize.width();
    const double sy = double(decoded.height()) / fullSize.height();
    auto edge = [](double v, int limit) { return int(std::clamp<double>(std::llround(v), 0.0, limit)); };
    // The start is kept inside the decoded picture and the end at least one pixel past it, so a
    // region that shrinks below a pixel still keeps one.
    const int x0 = edge(double(r.x) * sx, decoded.width() - 1);
    const int y0 = edge(double(r.y) * sy, decoded.height() - 1);
    const int x1 = std::max(x0 + 1, edge(double(r.x + r.w) * sx, decoded.width()));
    const int y1 = std::max(y0 + 1, edge(double(r.y + r.h) * sy, decoded.height()));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

} // namespace

int rowsUsed(QSize decoded, QSize fullSize, QSize frame, int cropping)
{
    if (decoded.isEmpty() || fullSize.isEmpty() || frame.isEmpty())
        return decoded.height();
    const QRect region = regionOn(decoded, fullSize, frame, cropping);
    // One past the region's bottom edge is the number of rows read: 450 in the example in
    // regionOn.
    return region.isEmpty() ? decoded.height() : region.bottom() + 1;
}

QImage scaleToFrame(const QImage& photo, QSize fullSize, QSize frame, int cropping, QSize decoded)
{
    if (photo.isNull() || frame.isEmpty())
        return QImage();
    if (!decoded.isValid())
        decoded = photo.size();
    // The picture is already the frame's size both at full size and as decoded, so there is
    // nothing to cut or scale.
    if (fullSize == frame && photo.size() == frame)
        return photo;
    const QRect region = regionOn(decoded, fullSize, frame, cropping);
    if (region.isEmpty()) {
        // The picture comes from Picture::create at the frame's size; when that gives nothing, a
        // null image is returned.
        const PicturePtr white = Picture::create(frame.width(), frame.height());
        return white ? *white : QImage();
    }
    const int x0 = region.left(), y0 = region.top(), x1 = region.right() + 1, y1 = region.bottom() + 1;
    if (y1 > photo.height() || x1 > photo.width())
        return QImage(); // fewer rows than the region needs: not the photo it was asked for
    const bool whole = x0 == 0 && y0 == 0 && x1 == photo.width() && y1 == photo.height();
    // The view finds its first pixel at x0 * 4 bytes, which holds only at 32 bits per pixel. Other
    // depths, a whole photo and a region already of the frame's size all take the copy path below.
    if (!whole && (x1 - x0 != frame.width() || y1 - y0 != frame.height()) && photo.depth() == 32) {
        // The region is scaled where it lies in the photo, without copying it out first; the
        // scaled picture then carries the photo's resolution, profile and texts, as a copy would.
        const QImage view(photo.constBits() + qsizetype(y0) * photo.bytesPerLine() + qsizetype(x0) * 4, x1 - x0,
                          y1 - y0, photo.bytesPerLine(), photo.format());
        // Ignoring the aspect ratio absorbs the few pixels by which truncation left the region's
        // proportions off the frame's. The view borrows photo's bits without copying them and is
        // used only here.
        QImage scaled = view.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (scaled.isNull())
            return QImage();
        scaled.setDotsPerMeterX(photo.dotsPerMeterX());
        scaled.setDotsPerMeterY(photo.dotsPerMeterY());
        scaled.setOffset(photo.offset());
        scaled.setDevicePixelRatio(photo.devicePixelRatio());
        scaled.setColorSpace(photo.colorSpace());
        for (const QString& key : photo.textKeys())
            scaled.setText(key, photo.text(key));
        return scaled;
    }
    // Only a region smaller than the photo is copied out; a whole photo is used as it is.
    const QImage cut = whole ? photo : photo.copy(x0, y0, x1 - x0, y1 - y0);
    if (cut.isNull())
        return QImage();
    // A region that already has the frame's size needs no scaling.
    if (cut.size() == frame)
        return cut;
    return cut.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace FrameCrop
