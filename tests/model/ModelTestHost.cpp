/*
 * Stands in for the page view in model tests. It keeps the page list and exposes public counters
 * and lists that tests read after driving the model. selectFrame first deselects every page, then
 * selects and records the new frame with its starting placement, tells the app (if there is one)
 * which frame is selected, and redraws. Each page-list operation changes the list and then
 * redraws, but only addPage renumbers.
 */
#include "ModelTestHost.h"

#include "app/App.h"
#include "model/Page.h"

void ModelTestHost::selectFrame(const PictureFramePtr& frame)
{
    // Counted on every call, a null frame included.
    ++selectCalls;
    for (const PagePtr& page : pages)
        page->deselectAllFrames();
    if (frame) {
        frame->selectPicture(true);
        targetFrame = frame;
        // A snapshot taken at selection, so a test can compare the placement before and after an
        // edit.
        targetStartData = frame->data;
    }
    if (App::instance())
        App::instance()->setFrame(frame && frame->isSelected() ? frame : nullptr);
    updateView(true);
}

void ModelTestHost::updateView(bool redraw)
{
    // updateView(false) neither counts nor redraws.
    if (redraw) {
        ++viewUpdates;
        for (const PagePtr& page : pages)
            page->update();
    }
}

void ModelTestHost::addUndoItem(const UndoItemPtr& item)
{
    undoItems.append(item);
}

void ModelTestHost::addPage(const PagePtr& page)
{
    // A null page changes nothing and counts no view update.
    if (!page)
        return;
    pages.append(page);
    renumberPages();
    updateView(true);
}

void ModelTestHost::deleteLastPage()
{
    if (!pages.isEmpty())
        pages.removeLast();
    updateView(true);
}

void ModelTestHost::deletePage(int index)
{
    pages.removeAt(index);
    updateView(true);
}

void ModelTestHost::insertPage(const PagePtr& page, int index)
{
    pages.insert(index, page);
    updateView(true);
}

void ModelTestHost::renumberPages()
{
    for (int i = 0; i < pages.size(); ++i) {
        // Numbers start at 1, so three pages get 1, 2 and 3.
        pages[i]->pageNumber = i + 1;
        pages[i]->update();
    }
}
