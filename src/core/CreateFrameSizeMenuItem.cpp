/*
 * Menu action that stores a page, a point and a size, all in inches, and inserts a free-form frame
 * there when triggered. Its triggered signal runs action. That either reports a refused frame, or
 * selects the new frame, redraws and records the creation as one undo step.
 */
#include "core/CreateFrameSizeMenuItem.h"

#include "core/GUDialogs.h"
#include "core/Globals.h"
#include "model/FrameHost.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "model/UndoAddFrame.h"

CreateFrameSizeMenuItem::CreateFrameSizeMenuItem(const PagePtr& page, double left, double top, double frameWidth,
                                                 double frameHeight, QObject* parent)
    : QAction(Globals::formatLabel(frameWidth, frameHeight, true), parent),
      height(frameHeight),
      p(page),
      width(frameWidth),
      x(left),
      y(top)
{
    connect(this, &QAction::triggered, this, [this] { action(); });
}

bool CreateFrameSizeMenuItem::action()
{
    const PictureFramePtr frame = p->insertFreeFormFrame(0, x, y, width, height);
    // A null frame means the page would not take it; the error names the pixel budget, and nothing
    // is selected or recorded.
    if (!frame) {
        GUDialogs::showError(PictureFrame::frameTooLargeMessage(), PictureFrame::pixelBudgetExplanation());
        return false;
    }
    FrameHost* view = frame->getParent();
    view->selectFrame(frame);
    view->updateView(true);
    view->addUndoItem(std::make_shared<UndoAddFrame>(QStringLiteral("Add Frame"), frame));
    return false;
}
