#pragma once
// Base of the document windows (main window, layout editor). Each carries the
// shared menus in its own menu bar and answers the menu items it handles.
#include <QMainWindow>

class BaseWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit BaseWindow(QWidget* parent = nullptr);

    // Shows lengths in the current unit; called on every document window after a unit change.
    virtual void updateMeasurements();
    // True while the window holds changes that would be lost.
    virtual bool isDirty() const;
    // Handles a menu item by its name; true when handled.
    virtual bool menuAction(const QString& itemName);
    // Enables the menu items whose state depends on this window.
    virtual void enableMenuItems();
    // Where a palette may lie over this window when the screen has no room
    // beside it, in global coordinates: a part that holds none of the window's
    // controls. The default is the content below the menu bar.
    virtual QRect paletteRoom() const;

protected:
    // Asked before the window closes; true keeps it open. appQuitting is true
    // when the application is quitting and has asked already.
    virtual bool cancelClose(bool appQuitting);
    // The close question of a window with changes: true keeps the window open.
    // Nothing is asked while the application quits or when nothing changed.
    bool askBeforeClosing(bool appQuitting, const QString& message);
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};
