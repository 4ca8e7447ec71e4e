#pragma once
// A frame removed from its page ("Delete Frame").
#include "model/UndoFrame.h"

#include <cstdint>

class UndoDeleteFrame : public UndoFrame {
public:
    using UndoFrame::UndoFrame;

    int32_t index = 0; // where undo puts the frame back; written by redo

    void redo() override;
    void undo() override;
};
