/*
 * Redo turns the frame by the recorded angle and undo turns it back.
 */
#include "model/UndoRotate.h"

#include "model/PictureFrame.h"

UndoRotate::UndoRotate(const QString& itemName, const PictureFramePtr& target, double degrees)
    : UndoFrame(itemName, target),
      rotation(degrees)
{
}

void UndoRotate::undo()
{
    // A quarter turn is undone by its opposite, a half turn by another half turn.
    if (rotation == 90 || rotation == -90)
        frame->rotateBy(-rotation);
    else if (rotation == 180)
        frame->rotateBy(180);
}

void UndoRotate::redo()
{
    frame->rotateBy(rotation);
}
