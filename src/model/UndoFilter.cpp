#include "model/UndoFilter.h"

#include "model/PictureFrame.h"

UndoFilter::UndoFilter(const QString& name, const PictureFramePtr& frame, const QImage& before)
    : UndoFrame(name, frame), other(before)
{
}

void UndoFilter::undo()
{
    frame->exchangeWorkingPixels(other);
}

void UndoFilter::redo()
{
    frame->exchangeWorkingPixels(other);
}
