/*
 * Declares the undo record for a frame's picture being replaced, holding both states it switches
 * between.
 */
#pragma once
// A frame's picture replaced: drop, paste, cut, delete.
#include "model/PictureFrame.h"
#include "model/UndoFrame.h"

class UndoSetPicture : public UndoFrame {
public:
    UndoSetPicture(const QString& itemName, const PictureFramePtr& target, const PicturePtr& beforePicture,
                   const PictureFrame::FrameData& beforeData, const PicturePtr& afterPicture,
                   const PictureFrame::FrameData& afterData);

    // redoData with redoPicture is the after state; undoData with undoPicture is the before state.
    PictureFrame::FrameData redoData;
    PicturePtr redoPicture;
    PictureFrame::FrameData undoData;
    PicturePtr undoPicture;

    void redo() override;
    void undo() override;
};
