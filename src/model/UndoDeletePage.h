#pragma once
// "Delete Page": the removed page, kept with its photos, and where it stood.
#include "model/UndoItem.h"

#include <cstdint>

class UndoDeletePage : public UndoItem {
public:
    UndoDeletePage(const QString& itemName, FrameHost* window, const PagePtr& page, int32_t pageIndex);

    int32_t index = 0;
    PagePtr p; // the page removed, kept with its photos
    FrameHost* parent = nullptr;

    void redo() override;
    void undo() override;
};
