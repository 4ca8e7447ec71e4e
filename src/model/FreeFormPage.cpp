#include "model/FreeFormPage.h"

#include "core/Globals.h"
#include "model/FreeFormFrame.h"
#include "model/FreeFormLayout.h"
#include "model/Layout.h"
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
    // One picture pixel becomes one page pixel.
    const double width = picture->width() / Globals::resolution;
    const double height = picture->height() / Globals::resolution;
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
