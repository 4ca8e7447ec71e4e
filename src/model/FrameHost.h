#pragma once
// What frames, pages, frame-size items and undo records need of the view that
// holds them. The page view implements it; model tests use a small host.
#include "model/ModelTypes.h"

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // Makes the frame the selected, targeted frame of the view and of both palettes.
    virtual void selectFrame(const PictureFramePtr& frame) = 0;
    // Re-renders the visible pages when redraw is true, then shows the back buffer.
    virtual void updateView(bool redraw) = 0;
    // Hands one undo record to the window that holds the view.
    virtual void addUndoItem(const UndoItemPtr& item) = 0;

    virtual void addPage(const PagePtr& page) = 0;
    virtual void deleteLastPage() = 0;
    virtual void deletePage(int index) = 0;
    virtual void insertPage(const PagePtr& page, int index) = 0;
    virtual void renumberPages() = 0;
};
