#include "model/UndoItem.h"

UndoItem::UndoItem(const QString& name) : name(name)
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
