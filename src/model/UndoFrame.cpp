/*
 * The frame a record is about; finish re-renders it without a new fit and selects it.
 */
#include "model/UndoFrame.h"

#include "model/PictureFrame.h"

UndoFrame::UndoFrame(const QString& itemName, const PictureFramePtr& target) : UndoItem(itemName), frame(target)
{
}

void UndoFrame::finish()
{
    // UndoFreeFormFrameSet passes no frame.
    if (!frame)
        return;
    frame->update(false);
    frame->selectPicture(true);
}
