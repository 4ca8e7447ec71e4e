#include "model/UndoRotate.h"

#include "model/PictureFrame.h"

UndoRotate::UndoRotate(const QString& name, const PictureFramePtr& frame, double rotation)
    : UndoFrame(name, frame), rotation(rotation)
{
}

void UndoRotate::undo()
{
    if (rotation == 90)
        frame->rotateLeft();
    else if (rotation == -90)
        frame->rotateRight();
    else if (rotation == 180)
        frame->rotate180();
}

void UndoRotate::redo()
{
    if (rotation == 90)
        frame->rotateRight();
    else if (rotation == -90)
        frame->rotateLeft();
    else if (rotation == 180)
        frame->rotate180();
}
