#pragma once
// A turn of a frame's photo: 90 (right), -90 (left) or 180.
#include "model/UndoFrame.h"

class UndoRotate : public UndoFrame {
public:
    UndoRotate(const QString& itemName, const PictureFramePtr& target, double degrees);

    double rotation = 0;

    void redo() override;
    void undo() override;
};
