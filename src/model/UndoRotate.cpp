#include "model/UndoRotate.h"

#include "model/PictureFrame.h"

namespace {

// 90 turns right, -90 left, 180 half round; any other value does nothing.
void turn(PictureFrame& frame, double rotation)
{
    if (rotation == 90)
        frame.rotateRight();
    else if (rotation == -90)
        frame.rotateLeft();
    else if (rotation == 180)
        frame.rotate180();
}

} // namespace

UndoRotate::UndoRotate(const QString& name, const PictureFramePtr& frame, double rotation)
    : UndoFrame(name, frame), rotation(rotation)
{
}

void UndoRotate::undo()
{
    if (rotation == 90 || rotation == -90)
        turn(*frame, -rotation);
    else if (rotation == 180)
        turn(*frame, 180);
}

void UndoRotate::redo()
{
    turn(*frame, rotation);
}
