#include "model/UndoSetPicture.h"

UndoSetPicture::UndoSetPicture(const QString& name, const PictureFramePtr& frame, const PicturePtr& undoPicture,
                               const PictureFrame::FrameData& undoData, const PicturePtr& redoPicture,
                               const PictureFrame::FrameData& redoData)
    : UndoFrame(name, frame), redoData(redoData), redoPicture(redoPicture), undoData(undoData),
      undoPicture(undoPicture)
{
}

void UndoSetPicture::undo()
{
    frame->setPicture(undoPicture, false);
    frame->copyFrameDataAttributes(undoData);
}

void UndoSetPicture::redo()
{
    frame->setPicture(redoPicture, false);
    frame->copyFrameDataAttributes(redoData);
}
