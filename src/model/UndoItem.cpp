/*
 * Base record: finish, redo and undo do nothing unless overridden.
 */
#include "model/UndoItem.h"

UndoItem::UndoItem(const QString& itemName) : name(itemName)
{
}

UndoItem::~UndoItem() = default;

void UndoItem::finish()
{
}

void UndoItem::redo()
{
}

void UndoItem::undo()
{
}
