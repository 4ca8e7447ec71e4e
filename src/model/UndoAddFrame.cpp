#include "model/UndoAddFrame.h"

#include "model/Page.h"
#include "model/PictureFrame.h"

#include <algorithm>

void UndoAddFrame::undo()
{
    index = frame->getPage()->deleteFrame(frame);
}

void UndoAddFrame::redo()
{
    // -1: undo did not find the frame on its page, so there is nothing to put back.
    if (index < 0)
        return;
    QList<PictureFramePtr>& frames = frame->getPage()->frames;
    frames.insert(std::min<qsizetype>(index, frames.size()), frame);
}
