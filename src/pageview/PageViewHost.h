#pragma once
// What the page view needs of the window that holds it. The main window
// implements it; the page view's tests use a small recording host.
//
// The view's own events reach the window as Qt signals of PageDisplay:
//   Dirty(bool changed)  after cut, delete, paste, a rotation, an image reset,
//                        every drop that placed a picture, and a page deleted
//                        from the contextual menu (true while something is left
//                        that closing would lose);
//   Change()             after every mouse release, drop and contextual menu.
// The view owns its two scroll bars; the window does not forward their values.
#include "model/ModelTypes.h"

#include <QString>

class PageViewHost {
public:
    virtual ~PageViewHost() = default;

    // Takes over one undo record; it replaces the previous undo and redo records.
    virtual void addUndoItem(const UndoItemPtr& item) = 0;

    // Names of the records the window holds, empty when it holds none; the
    // contextual menu offers "Undo " + name and "Redo " + name.
    virtual QString undoName() const = 0;
    virtual QString redoName() const = 0;

    // The window's Edit > Undo and Edit > Redo, reached from the contextual menu.
    virtual void undoAction() = 0;
    virtual void redoAction() = 0;
};
