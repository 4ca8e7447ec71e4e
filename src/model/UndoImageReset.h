#pragma once
// "Image Reset": made before the reset, keeping a clone of the frame as it was.
#include "model/UndoFrame.h"

class UndoImageReset : public UndoFrame {
public:
    UndoImageReset(const QString& itemName, const PictureFramePtr& target);

    PictureFramePtr redoFrame;

    void redo() override;
    void undo() override;
};
