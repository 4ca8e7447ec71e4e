#include "model/FreeFormPage.h"

#include "model/FreeFormFrame.h"
#include "model/FreeFormLayout.h"
#include "model/Layout.h"
#include "model/ModelSettings.h"
#include "platform/NumberText.h"

#include <QPainter>
#include <algorithm>

FreeFormPage::FreeFormPage(FrameHost* display, const Layout& layout)
    : Page(display, layout.pageWidth, layout.pageHeight)
{
    update();
}

void FreeFormPage::drawField(QPainter& g)
{
    drawCentredText(g, QStringLiteral("Free Form"), QStringLiteral("arial"), 48, QColor(0xE2E2E2),
                    toInt32(g.device()->height() / 2.0));
}

PictureFramePtr FreeFormPage::makePictureFrame(FrameHost* display, double x, double y, const PicturePtr& picture)
{
    if (!picture || picture->isNull())
        return nullptr;
    // One picture pixel becomes one page pixel, as long as the frame fits the
    // page; a larger picture (a camera's photo is several pages wide) gets the
    // largest frame of its proportions that fits, moved in to lie on the page.
    // The picture keeps its pixels either way.
    double width = picture->width() / ModelSettings::resolution;
    double height = picture->height() / ModelSettings::resolution;
    const QSizeF page = size();
    if (width > page.width() || height > page.height()) {
        if (page.width() / width <= page.height() / height) {
            height *= page.width() / width;
            width = page.width();
        } else {
            width *= page.height() / height;
            height = page.height();
        }
        const QPointF at = placeOnPage(x, y, width, height);
        x = at.x();
        y = at.y();
    }
    if (!PictureFrame::fitsPixelBudget(width, height))
        return nullptr;
    PictureFramePtr frame = std::make_shared<FreeFormFrame>(display, this, x, y, width, height);
    if (!frame->display || !frame->setPicture(picture, false))
        return nullptr;
    return frame;
}

PictureFramePtr FreeFormPage::addPicture(FrameHost* display, double x, double y, const PicturePtr& picture)
{
    PictureFramePtr frame = makePictureFrame(display, x, y, picture);
    if (frame)
        frames.append(frame);
    return frame;
}

PictureFramePtr FreeFormPage::insertPicture(FrameHost* display, int index, double x, double y,
                                            const PicturePtr& picture)
{
    PictureFramePtr frame = makePictureFrame(display, x, y, picture);
    if (frame)
        frames.insert(std::clamp(index, 0, int(frames.size())), frame);
    return frame;
}

PagePtr makePage(FrameHost* display, const Layout& layout)
{
    if (dynamic_cast<const FreeFormLayout*>(&layout))
        return std::make_shared<FreeFormPage>(display, layout);
    return std::make_shared<Page>(display, layout);
}
