/*
 * Keeps the view's ordered list of pages and maps window points to pages and their frames. Adding,
 * inserting or deleting at an index renumbers the pages from 1, and refresh then recomputes the
 * scroll bars and redraws. Hit tests go through findPage, which rejects any point off a page's
 * area; findFrame and findPageCoordinates build on it. Selecting clears every highlight before
 * marking one frame, and forgetDepartedFrames drops references to frames that no page holds any
 * more.
 */
#include "pageview/PageDisplay.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "model/Page.h"
#include "model/PictureFrame.h"

#include <algorithm>

void PageDisplay::refresh()
{
    adjustScrollbarParameters();
    updateView(true);
}

void PageDisplay::addPage(const PagePtr& page)
{
    if (!page)
        return;
    pages.append(page);
    renumberPages();
    refresh();
}

void PageDisplay::insertPage(const PagePtr& page, int index)
{
    // An index equal to the page count appends: with three pages, index 3 places the new page
    // after the last.
    if (!page || index < 0 || index > getPageCount())
        return;
    pages.insert(index, page);
    renumberPages();
    refresh();
}

void PageDisplay::deletePage(int index)
{
    if (index < 0 || index >= getPageCount())
        return;
    pages.removeAt(index);
    renumberPages();
    refresh();
}

void PageDisplay::deleteLastPage()
{
    // Removing only the last page leaves every other page's number as it was, so no renumbering is
    // needed.
    if (!pages.isEmpty())
        pages.removeLast();
    refresh();
}

void PageDisplay::deleteAll()
{
    pages.clear();
    refresh();
}

void PageDisplay::renumberPages()
{
    for (int i = 0; i < getPageCount(); ++i) {
        pages[i]->pageNumber = i + 1;
        pages[i]->update();
    }
}

bool PageDisplay::hasPhotos() const
{
    return std::any_of(pages.begin(), pages.end(), [](const PagePtr& page) { return page->hasPhotos(); });
}

bool PageDisplay::deletePageAction(int index)
{
    if (index < 0 || index >= getPageCount())
        return false;
    // Only a page with photos asks first; declining keeps the page and returns false.
    if (pages[index]->hasPhotos()
        && !GUDialogs::showChoice(QStringLiteral("This page has photos on it."),
                                  QStringLiteral("Do you wish to delete this page?"), QStringLiteral("Delete")))
        return false;
    deletePage(index);
    return true;
}

// ---------------------------------------------------------------------------
// Hit tests and selection

int PageDisplay::findPage(int x, int y) const
{
    int page = 0, px = 0, py = 0;
    convertGlobalToPage(x, y, page, px, py);
    if (page < 0 || page >= getPageCount())
        return -1;
    // The bounds are inclusive, so a point exactly on the right or bottom edge still counts as on
    // the page.
    if (px < 0 || px > pageWidth || py < 0 || py > pageHeight)
        return -1;
    return page;
}

bool PageDisplay::findFrame(int x, int y, PagePtr& page, PictureFramePtr& frame) const
{
    const int index = findPage(x, y);
    if (index < 0) {
        page = nullptr;
        frame = nullptr;
        return false;
    }
    page = pages[index];
    int ignored = 0, px = 0, py = 0;
    // The conversion is repeated only for the page coordinates, since findPage has already chosen
    // the page.
    convertGlobalToPage(x, y, ignored, px, py);
    const int j = page->findFrame(px, py);
    if (j >= 0) {
        frame = page->getFrame(j);
        return true;
    }
    frame = nullptr;
    return false;
}

bool PageDisplay::findPageCoordinates(int x, int y, int& pageX, int& pageY) const
{
    if (findPage(x, y) < 0)
        return false;
    int ignored = 0;
    convertGlobalToPage(x, y, ignored, pageX, pageY);
    return true;
}

void PageDisplay::selectFrame(const PictureFramePtr& frame)
{
    deselectAll();
    if (frame) {
        frame->selectPicture(true);
        targetFrame = frame;
        // The frame's data at selection becomes the start state that mouseUp hands to its undo
        // record.
        targetStartData->data = frame->data;
    }
    if (AppState* app = AppState::instance())
        app->setFrame(frame && frame->isSelected() ? frame : nullptr);
    updateView(true);
}

void PageDisplay::deselectAll()
{
    for (const PagePtr& page : pages)
        page->deselectAllFrames();
}

PagePtr PageDisplay::pageOf(const PictureFramePtr& frame) const
{
    if (!frame)
        return nullptr;
    for (const PagePtr& page : pages) {
        if (page->frames.contains(frame))
            return page;
    }
    return nullptr;
}

void PageDisplay::forgetDepartedFrames()
{
    // A frame that left the document (deleted, or taken away by an undo) must
    // not stay the target of later commands, which would act on it unseen.
    if (targetFrame && !pageOf(targetFrame)) {
        targetFrame->selectPicture(false); // should an undo bring it back, it comes back unhighlighted
        targetFrame = nullptr;
    }
    if (m_pressedFrame && !pageOf(m_pressedFrame))
        m_pressedFrame = nullptr;
    if (targetDropFrame && !pageOf(targetDropFrame))
        targetDropFrame = nullptr;
    if (targetPage && !pages.contains(targetPage))
        targetPage = nullptr;
    AppState* app = AppState::instance();
    // Only a frame belonging to this view is cleared, so one chosen in another view stays.
    if (app && app->targetFrame && app->targetFrame->getParent() == this && !pageOf(app->targetFrame))
        app->setFrame(nullptr);
}
