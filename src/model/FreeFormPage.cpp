/*
 * Builds free-form pages: a page of the template's size with no template frames, which gets one
 * frame per picture placed on it. pictureFrameSize chooses a frame's size, makePictureFrame
 * positions, builds and fills the frame, and addPicture and insertPicture add it to the frame list
 * only when that succeeds. makePage chooses between a free-form page and a template page by the
 * layout's dynamic type.
 */
#include "model/FreeFormPage.h"

#include "model/FreeFormFrame.h"
#include "model/FreeFormLayout.h"
#include "model/Layout.h"
#include "model/ModelSettings.h"
#include "platform/NumberText.h"

#include <QPainter>
#include <algorithm>
#include <limits>

FreeFormPage::FreeFormPage(FrameHost* host, const Layout& layout) : Page(host, layout.pageWidth, layout.pageHeight)
{
    update();
}

void FreeFormPage::drawField(QPainter& g)
{
    drawCentredText(g, QStringLiteral("Free Form"), QStringLiteral("arial"), 48, QColor(0xE2E2E2),
                    toInt32(g.device()->height() / 2.0));
}

QSizeF FreeFormPage::pictureFrameSize(const PicturePtr& picture, const QSizeF& room) const
{
    if (!picture || picture->isNull())
        return {};
    // One picture pixel becomes one page pixel, as long as the frame fits; a larger
    // picture (a camera's photo is several pages wide) gets the largest frame of
    // its proportions that fits. The picture keeps its pixels either way.
    const QSizeF bounds = room.isValid() ? room : size();
    const QSizeF natural(picture->width() / ModelSettings::resolution, picture->height() / ModelSettings::resolution);
    if (natural.width() <= bounds.width() && natural.height() <= bounds.height())
        return natural;
    // KeepAspectRatio gives the largest size of the same proportions inside bounds: a natural 6 x
    // 2 in a room of 3 x 2 becomes 3 x 1.
    return natural.scaled(bounds, Qt::KeepAspectRatio);
}

PictureFramePtr FreeFormPage::makePictureFrame(FrameHost* host, double x, double y, const PicturePtr& picture,
                                               const QSizeF& room)
{
    const QSizeF frameSize = pictureFrameSize(picture, room);
    if (frameSize.isEmpty())
        return nullptr;
    const double width = frameSize.width();
    const double height = frameSize.height();
    // A reduced frame lies wholly on the page.
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    // Infinite room always yields the unreduced natural size, so a different result means the
    // frame was reduced; only then is the position pulled onto the page, and a frame at natural
    // size may hang over the edge.
    if (frameSize != pictureFrameSize(picture, QSizeF(unbounded, unbounded))) {
        const QPointF at = placeOnPage(x, y, width, height);
        x = at.x();
        y = at.y();
    }
    // Checked before any frame exists, so a frame over budget leaves the page untouched.
    if (!PictureFrame::fitsPixelBudget(width, height))
        return nullptr;
    PictureFramePtr frame = std::make_shared<FreeFormFrame>(host, this, x, y, width, height);
    // A frame without a display, or one that refuses the picture, is dropped before it reaches
    // frames.
    if (!frame->display || !frame->setPicture(picture, false))
        return nullptr;
    return frame;
}

PictureFramePtr FreeFormPage::addPicture(FrameHost* host, double x, double y, const PicturePtr& picture)
{
    PictureFramePtr frame = makePictureFrame(host, x, y, picture, QSizeF());
    if (frame)
        frames.append(frame);
    return frame;
}

PictureFramePtr FreeFormPage::insertPicture(FrameHost* host, int index, double x, double y, const PicturePtr& picture,
                                            const QSizeF& room)
{
    PictureFramePtr frame = makePictureFrame(host, x, y, picture, room);
    if (frame)
        frames.insert(std::clamp(index, 0, int(frames.size())), frame);
    return frame;
}

PagePtr makePage(FrameHost* host, const Layout& layout)
{
    // Any layout that is not a FreeFormLayout, whatever else its type, gets a plain Page.
    if (dynamic_cast<const FreeFormLayout*>(&layout))
        return std::make_shared<FreeFormPage>(host, layout);
    return std::make_shared<Page>(host, layout);
}
