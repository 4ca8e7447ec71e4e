/*
 * Undo record that swaps a frame between the two picture-and-data states its caller captured. Undo
 * restores the before pair and redo the after pair, each in the same order.
 */
#include "model/UndoSetPicture.h"

UndoSetPicture::UndoSetPicture(const QString& itemName, const PictureFramePtr& target, const PicturePtr& beforePicture,
                               const PictureFrame::FrameData& beforeData, const PicturePtr& afterPicture,
                               const PictureFrame::FrameData& afterData)
    : UndoFrame(itemName, target),
      redoData(afterData),
      redoPicture(afterPicture),
      undoData(beforeData),
      undoPicture(beforePicture)
{
}

void UndoSetPicture::undo()
{
    frame->setPicture(undoPicture, false);
    // The saved attributes are copied after the picture is set, so they are what the frame ends
    // with.
    frame->copyFrameDataAttributes(undoData);
}

void UndoSetPicture::redo()
{
    frame->setPicture(redoPicture, false);
    frame->copyFrameDataAttributes(redoData);
}
