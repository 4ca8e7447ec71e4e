#pragma once
// Builders of the frame-size menus: the Image menu's and the page view's
// "Frame Size" submenus and the page view's "Create Frame" submenu.
#include "model/ModelTypes.h"

#include <QList>
#include <QString>

class QAction;
class QMenu;

namespace Globals {
struct FrameDimension;

// Appends a plain entry with the text to menu and returns it; "-" makes a separator.
QAction* addMenuItem(QMenu* menu, const QString& text);
// Appends an entry that opens a new submenu with the text and returns the submenu.
QMenu* addSubMenu(QMenu* menu, const QString& text);

// Replaces the menu's entries: custom sizes, a separator when there were any,
// the built-in sizes, a separator, "Full Size" when asked for, "Invert Size".
void buildFrameSizeMenu(const QList<FrameDimension>& sizes, QMenu* menu, bool withFullSize);
// Replaces the menu's entries: custom sizes, a separator when there were any,
// the built-in sizes; each creates a frame of its size at (x, y) inches on page.
void buildCreateFrameSizeMenu(const QList<FrameDimension>& sizes, QMenu* menu, const PagePtr& page, double x, double y);
} // namespace Globals
