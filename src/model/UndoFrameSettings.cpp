/*
 * Undo and redo put the frame's start or end placement record back and re-render it without a new
 * fit, so the record's zoom and pan stay as stored.
 */
#include "model/UndoFrameSettings.h"

UndoFrameSettings::UndoFrameSettings(const QString& itemName, const PictureFramePtr& target,
                                     const PictureFrame::FrameData& start)
    : UndoFrame(itemName, target),
      endData(target->data),
      startData(start)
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
