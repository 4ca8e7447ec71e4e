#include "model/UndoImageReset.h"

#include "model/PictureFrame.h"

UndoImageReset::UndoImageReset(const QString& name, const PictureFramePtr& frame)
    : UndoFrame(name, frame), redoFrame(frame->clone())
{
}

void UndoImageReset::undo()
{
    frame->copy(redoFrame);
}

void UndoImageReset::redo()
{
    frame->setPicture(redoFrame->getOriginalPicture(), false);
}
