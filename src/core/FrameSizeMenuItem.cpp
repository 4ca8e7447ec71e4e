/*
 * Menu actions that resize the application's target frame. Each item is a stored size, "Full Size"
 * or "Invert Size", and the special items are told apart by objectName. Both constructors route
 * triggered to action. The owning menu calls enableMenu before showing, so items follow the
 * current target frame. action snapshots the frame data first, picks the new size, keeps the frame
 * on its page, applies it and records one undo step from the snapshot.
 */
#include "core/FrameSizeMenuItem.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "model/FrameHost.h"
#include "model/FreeFormPage.h"
#include "model/PictureFrame.h"
#include "model/UndoFrameSettings.h"

namespace {
const QString kFullSize = QStringLiteral("Full Size");
const QString kInvertSize = QStringLiteral("Invert Size");
} // namespace

FrameSizeMenuItem::FrameSizeMenuItem(double sizeWidth, double sizeHeight, QObject* parent)
    : QAction(Globals::formatLabel(sizeWidth, sizeHeight, true), parent),
      height(sizeHeight),
      width(sizeWidth)
{
    connect(this, &QAction::triggered, this, [this] { action(); });
}

FrameSizeMenuItem::FrameSizeMenuItem(const QString& text, QObject* parent) : QAction(text, parent)
{
    // The item is told by its name, which no platform theme rewrites as it may
    // the visible text (accelerator marks).
    setObjectName(text);
    // Some styles draw a separator's text as a heading, so "-" becomes a textless separator.
    if (text == QStringLiteral("-")) {
        setText(QString());
        setSeparator(true);
    }
    connect(this, &QAction::triggered, this, [this] { action(); });
}

void FrameSizeMenuItem::enableMenu()
{
    const PictureFramePtr frame = AppState::instance() ? AppState::instance()->targetFrame : nullptr;
    bool enable = frame && dynamic_cast<FreeFormPage*>(frame->getPage());
    // "Full Size" needs a picture to measure, so it is enabled only when the frame has a photo.
    if (enable && objectName() == kFullSize)
        enable = frame->hasPhoto();
    setEnabled(enable);
}

bool FrameSizeMenuItem::action()
{
    const PictureFramePtr frame = AppState::instance() ? AppState::instance()->targetFrame : nullptr;
    if (!frame)
        return false;
    // Taken before any change so the undo step can restore the old position and size.
    const PictureFrame::FrameData start = frame->data;
    double newWidth = width, newHeight = height;
    if (objectName() == kFullSize) {
        const PicturePtr original = frame->getOriginalPicture();
        if (!original)
            return false;
        // Pixels divided by the resolution give inches: with a resolution of 72, a 720-pixel-wide
        // picture gives a 10-inch width.
        width = original->width() / Globals::resolution;
        height = original->height() / Globals::resolution;
        newWidth = width;
        newHeight = height;
    } else if (objectName() == kInvertSize) {
        // Swaps the frame's current sides: a 4 × 6 frame becomes 6 × 4.
        newWidth = frame->data.height;
        newHeight = frame->data.width;
    }
    // The top-left corner stays, unless the new size would leave no part of the
    // frame on its page: then the frame is moved in onto the page.
    QPointF at(frame->data.x, frame->data.y);
    if (const Page* page = frame->getPage(); page && !page->holdsPartOf(at.x(), at.y(), newWidth, newHeight))
        at = page->placeOnPage(at.x(), at.y(), newWidth, newHeight);
    // The frame refuses a size past its pixel budget; then only the error is shown and no undo
    // step is recorded.
    if (!frame->setDimensions(at.x(), at.y(), newWidth, newHeight)) {
        GUDialogs::showError(PictureFrame::frameTooLargeMessage(), PictureFrame::pixelBudgetExplanation());
        return false;
    }
    FrameHost* view = frame->getParent();
    view->selectFrame(frame);
    view->addUndoItem(std::make_shared<UndoFrameSettings>(QStringLiteral("Frame Size"), frame, start));
    view->updateView(true);
    return false;
}
