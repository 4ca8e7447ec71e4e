/*
 * Undo and redo are the same swap, after which other holds the pixels just replaced.
 */
#include "model/UndoFilter.h"

#include "model/PictureFrame.h"

UndoFilter::UndoFilter(const QString& itemName, const PictureFramePtr& target, const QImage& before)
    : UndoFrame(itemName, target),
      other(before)
{
}

void UndoFilter::undo()
{
    // For an empty frame or a different size, nothing is exchanged.
    frame->exchangeWorkingPixels(other);
}

void UndoFilter::redo()
{
    frame->exchangeWorkingPixels(other);
}
