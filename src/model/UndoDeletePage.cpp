/*
 * Redo deletes the kept page at its index and undo inserts it there again; both renumber the
 * view's pages afterwards.
 */
#include "model/UndoDeletePage.h"

#include "model/FrameHost.h"

UndoDeletePage::UndoDeletePage(const QString& itemName, FrameHost* window, const PagePtr& page, int32_t pageIndex)
    : UndoItem(itemName),
      index(pageIndex),
      p(page),
      parent(window)
{
}

void UndoDeletePage::undo()
{
    parent->insertPage(p, index);
    parent->renumberPages();
}

void UndoDeletePage::redo()
{
    parent->deletePage(index);
    parent->renumberPages();
}
