#pragma once
// A change of a page's whole frame list (arrange commands, drops on a free-form page).
#include "model/UndoFrame.h"

#include <QList>

class UndoFreeFormFrameSet : public UndoFrame {
public:
    UndoFreeFormFrameSet(const QString& itemName, const PagePtr& page, const QList<PictureFramePtr>& before,
                         const QList<PictureFramePtr>& after);

    QList<PictureFramePtr> endFrames;
    PagePtr p; // the free-form page whose frames change
    QList<PictureFramePtr> startFrames;

    void redo() override;
    void undo() override;
};
