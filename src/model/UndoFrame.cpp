#include "model/UndoFrame.h"

#include "model/PictureFrame.h"

UndoFrame::UndoFrame(const QString& name, const PictureFramePtr& frame) : UndoItem(name), frame(frame)
{
}

void UndoFrame::finish()
{
    if (!frame)
        return;
    frame->update(false);
    frame->selectPicture(true);
}
