#pragma once
// A frame's picture replaced: drop, paste, cut, delete.
#include "model/PictureFrame.h"
#include "model/UndoFrame.h"

class UndoSetPicture : public UndoFrame {
public:
    UndoSetPicture(const QString& name, const PictureFramePtr& frame, const PicturePtr& undoPicture,
                   const PictureFrame::FrameData& undoData, const PicturePtr& redoPicture,
                   const PictureFrame::FrameData& redoData);

    PictureFrame::FrameData redoData;
    PicturePtr redoPicture;
    PictureFrame::FrameData undoData;
    PicturePtr undoPicture;

    void redo() override;
    void undo() override;
};
