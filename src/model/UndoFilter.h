#pragma once
// A filter applied to a frame's photo. Undo and redo exchange the frame's working
// pixels with the ones kept here, so the record holds one picture whichever way it
// last went, and the photo as first placed is never touched.
#include "model/UndoFrame.h"

#include <QImage>

class UndoFilter : public UndoFrame {
public:
    // before: the frame's working picture as it was before the filter.
    UndoFilter(const QString& itemName, const PictureFramePtr& target, const QImage& before);

    QImage other; // the pixels the frame does not show now

    void redo() override;
    void undo() override;
};
