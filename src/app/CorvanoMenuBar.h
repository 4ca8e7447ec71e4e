#pragma once
// The program's one set of menus (File, Edit, Image, Special, Help), shared by
// the menu bar of every document window. Each QAction's objectName is the
// item's name; a triggered item goes to the front document window's
// menuAction, then to App. Shortcuts work application-wide.
#include "core/SharedMenus.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class BaseWindow;
class QAction;
class QMenu;
class QMenuBar;

class CorvanoMenuBar : public QObject, public SharedMenus {
    Q_OBJECT
public:
    // The one instance, built on first use (needs the application object).
    static CorvanoMenuBar& instance();
    // Drops the instance; App does this before it goes.
    static void release();

    // The five menus of the bar, in order.
    QList<QMenu*> menus() const { return m_menus; }
    // The item of that name anywhere in the menu tree, nullptr when none.
    QAction* item(const QString& name) const override;
    // The (sub)menu of that item name, nullptr when the item has none.
    QMenu* submenu(const QString& name) const;
    // A new menu bar holding the shared menus, for a window.
    QMenuBar* createMenuBar(QWidget* parent) const override;

    // The document window in front: the active one, else the last one that was.
    BaseWindow* frontWindow() const override;
    // Sends an item to the front window, then to App.
    void route(const QString& itemName);
    // Puts the items whose state depends on a window back in order: the front
    // window's enableMenuItems runs after the automatic ones are set.
    void updateEnabling() override;

private:
    CorvanoMenuBar();
    ~CorvanoMenuBar() override;
    QMenu* addMenu(const QString& name, const QString& caption);
    QAction* addItem(const QString& parentName, const QString& name, const QString& caption, const QString& shortcut,
                     bool autoEnable);
    void buildFileMenu();
    void buildEditMenu();
    void buildImageMenu();
    void buildSpecialMenu();
    void buildHelpMenu();
    void windowActivated();

    QList<QMenu*> m_menus;
    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_submenus;
    QList<QAction*> m_manualItems; // AutoEnable off
    QPointer<BaseWindow> m_lastFront;
};
