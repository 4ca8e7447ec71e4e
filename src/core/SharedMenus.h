#pragma once
// The one set of menus shared by every document window's menu bar, as the window bases and
// the windows use it. The application's menu bar implements it; AppState::menus() gives it.
#include <QString>

class BaseWindow;
class QAction;
class QMenuBar;
class QWidget;

class SharedMenus {
public:
    // The item of that name anywhere in the menu tree, nullptr when none.
    virtual QAction* item(const QString& name) const = 0;
    // A new menu bar holding the shared menus, for a window.
    virtual QMenuBar* createMenuBar(QWidget* parent) const = 0;
    // The document window in front: the active one, else the last one that was.
    virtual BaseWindow* frontWindow() const = 0;
    // Puts the items whose state depends on a window back in order: the front
    // window's enableMenuItems runs after the automatic ones are set.
    virtual void updateEnabling() = 0;

protected:
    ~SharedMenus() = default;
};
