#pragma once
// "Add Page": a page built from a template appended to the view.
#include "model/UndoItem.h"

class UndoAddPage : public UndoItem {
public:
    // window is the view that got the page.
    UndoAddPage(const QString& itemName, FrameHost* window, const LayoutPtr& layout);

    LayoutPtr lo; // the template the page was built from
    FrameHost* parent = nullptr;

    void redo() override;
    void undo() override;
};
