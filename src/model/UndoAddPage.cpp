/*
 * Undo drops the view's last page; redo appends a page built from the kept template.
 */
#include "model/UndoAddPage.h"

#include "model/FrameHost.h"
#include "model/FreeFormPage.h"

UndoAddPage::UndoAddPage(const QString& itemName, FrameHost* window, const LayoutPtr& layout)
    : UndoItem(itemName),
      lo(layout),
      parent(window)
{
}

void UndoAddPage::undo()
{
    parent->deleteLastPage();
}

void UndoAddPage::redo()
{
    // Each redo builds a new page from lo.
    parent->addPage(makePage(parent, *lo));
}
