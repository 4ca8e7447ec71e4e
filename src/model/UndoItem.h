#pragma once
// One undoable change of the document. The window keeps one undo and one redo
// record and calls undo or redo, then finish; records never redraw the view.
#include "model/ModelTypes.h"

#include <QString>

class UndoItem {
public:
    explicit UndoItem(const QString& itemName);
    virtual ~UndoItem();

    QString name; // shown after "Undo " and "Redo "

    virtual void finish();
    virtual void redo();
    virtual void undo();
};
