#include "model/UndoFrameSettings.h"

UndoFrameSettings::UndoFrameSettings(const QString& name, const PictureFramePtr& frame,
                                     const PictureFrame::FrameData& start)
    : UndoFrame(name, frame), endData(frame->data), startData(start)
{
}

void UndoFrameSettings::undo()
{
    frame->data = startData;
    frame->update(false);
}

void UndoFrameSettings::redo()
{
    frame->data = endData;
    frame->update(false);
}
