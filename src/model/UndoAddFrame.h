#pragma once
// A frame added on top of its page ("Add Frame").
#include "model/UndoFrame.h"

#include <cstdint>

class UndoAddFrame : public UndoFrame {
public:
    using UndoFrame::UndoFrame;

    int32_t index = 0; // where the frame stood; written by undo

    void redo() override;
    void undo() override;
};
