#pragma once
// Base of the records about one frame: finish re-renders and re-selects it.
#include "model/UndoItem.h"

class UndoFrame : public UndoItem {
public:
    UndoFrame(const QString& itemName, const PictureFramePtr& target);

    PictureFramePtr frame; // none in an UndoFreeFormFrameSet

    void finish() override;
};
