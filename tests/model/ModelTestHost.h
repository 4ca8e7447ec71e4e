#pragma once
// A small view for model tests: it keeps the page list and does what the page
// view does for selectFrame, updateView and the page-list operations.
#include "model/FrameHost.h"
#include "model/ModelTypes.h"
#include "model/PictureFrame.h"

#include <QList>

class ModelTestHost : public FrameHost {
public:
    QList<PagePtr> pages;
    PictureFramePtr targetFrame;
    PictureFrame::FrameData targetStartData;
    QList<UndoItemPtr> undoItems; // every record handed over, last one current
    int viewUpdates = 0;
    int selectCalls = 0;

    void selectFrame(const PictureFramePtr& frame) override;
    void updateView(bool redraw) override;
    void addUndoItem(const UndoItemPtr& item) override;
    void addPage(const PagePtr& page) override;
    void deleteLastPage() override;
    void deletePage(int index) override;
    void insertPage(const PagePtr& page, int index) override;
    void renumberPages() override;
};
