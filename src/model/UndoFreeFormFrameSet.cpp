/*
 * Undo and redo swap a page's whole frame list for the list from before or after the change; the
 * lists share the frames rather than copying them.
 */
#include "model/UndoFreeFormFrameSet.h"

#include "model/Page.h"

UndoFreeFormFrameSet::UndoFreeFormFrameSet(const QString& itemName, const PagePtr& page,
                                           const QList<PictureFramePtr>& before, const QList<PictureFramePtr>& after)
    : UndoFrame(itemName, nullptr),
      endFrames(after),
      p(page),
      startFrames(before)
{
}

void UndoFreeFormFrameSet::undo()
{
    p->frames = startFrames;
}

void UndoFreeFormFrameSet::redo()
{
    p->frames = endFrames;
}
