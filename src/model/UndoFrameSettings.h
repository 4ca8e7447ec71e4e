#pragma once
// A change of a frame's placement record: move, resize, pan, zoom.
#include "model/PictureFrame.h"
#include "model/UndoFrame.h"

class UndoFrameSettings : public UndoFrame {
public:
    // Made after the change: the frame's current record becomes endData.
    UndoFrameSettings(const QString& itemName, const PictureFramePtr& target, const PictureFrame::FrameData& start);

    PictureFrame::FrameData endData;
    PictureFrame::FrameData startData;

    void redo() override;
    void undo() override;
};
