/*
 * Redo takes the frame off its page and keeps its index; undo puts it back there.
 */
#include "model/UndoDeleteFrame.h"

#include "model/Page.h"
#include "model/PictureFrame.h"

#include <algorithm>

void UndoDeleteFrame::undo()
{
    QList<PictureFramePtr>& frames = frame->getPage()->frames;
    // Clamped, so an index of -1 puts the frame first.
    frames.insert(std::clamp<qsizetype>(index, 0, frames.size()), frame);
}

void UndoDeleteFrame::redo()
{
    index = frame->getPage()->deleteFrame(frame);
}
