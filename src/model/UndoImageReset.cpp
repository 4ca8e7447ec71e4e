/*
 * Undo copies the clone back into the frame; redo places the original picture again without
 * replacing the reset picture.
 */
#include "model/UndoImageReset.h"

#include "model/PictureFrame.h"

UndoImageReset::UndoImageReset(const QString& itemName, const PictureFramePtr& target)
    : UndoFrame(itemName, target),
      redoFrame(target->clone())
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
