#include "model/UndoAddPage.h"

#include "model/FrameHost.h"
#include "model/FreeFormLayout.h"
#include "model/FreeFormPage.h"

UndoAddPage::UndoAddPage(const QString& name, FrameHost* window, const LayoutPtr& layout)
    : UndoItem(name), lo(layout), parent(window)
{
}

void UndoAddPage::undo()
{
    parent->deleteLastPage();
}

void UndoAddPage::redo()
{
    if (dynamic_cast<const FreeFormLayout*>(lo.get()))
        parent->addPage(std::make_shared<FreeFormPage>(parent, *lo));
    else
        parent->addPage(std::make_shared<Page>(parent, *lo));
}
