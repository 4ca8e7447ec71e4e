/*
 * Builds the program's menus once and lends the same QMenu objects to a QMenuBar in each window,
 * so a state change shows in every bar. Each item is known by its name through m_items. A
 * triggered item passes that name through route() to the front document window and then to App.
 * Enabling is redone whenever a menu is about to show or the focused window changes. Items made
 * with autoEnable are switched on, the rest switched off, and then the front window's
 * enableMenuItems turns on what applies to it. The instance is made lazily by instance() and
 * deleted by release().
 */
#include "app/CorvanoMenuBar.h"

#include "app/App.h"
#include "core/BaseFloatingWindow.h"
#include "core/BaseWindow.h"
#include "core/FrameSizeMenus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

namespace {
// The instance behind instance() and release(); null before the first use and after release().
CorvanoMenuBar* g_instance = nullptr;

// Item shortcuts are written with "Cmd" and "Option", and these become Qt's key names. For example
// "Cmd+Shift+N" becomes "Ctrl+Shift+N", which Qt shows as Command on macOS.
QString toShortcut(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"));
    s.replace(QStringLiteral("Option"), QStringLiteral("Alt"));
    return s;
}
} // namespace

CorvanoMenuBar& CorvanoMenuBar::instance()
{
    // The first call builds all menus. The constructor needs a QGuiApplication to connect to;
    // without one, focus changes are simply not followed.
    if (!g_instance)
        g_instance = new CorvanoMenuBar();
    return *g_instance;
}

void CorvanoMenuBar::release()
{
    // Resetting the pointer lets a later instance() build a fresh set.
    delete g_instance;
    g_instance = nullptr;
}

// The build order is the left-to-right order of every menu bar, because m_menus is filled in this
// order. The closing updateEnabling gives the items their first states.
CorvanoMenuBar::CorvanoMenuBar()
{
    buildFileMenu();
    buildEditMenu();
    buildImageMenu();
    buildSpecialMenu();
    buildHelpMenu();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, &CorvanoMenuBar::windowActivated);
    updateEnabling();
}

CorvanoMenuBar::~CorvanoMenuBar()
{
    // Only the top-level menus are deleted here: they are made without a parent, and
    // QMenuBar::addMenu does not take them over. Submenus are children of their parent menu and go
    // with it.
    qDeleteAll(m_menus);
}

QMenu* CorvanoMenuBar::addMenu(const QString& name, const QString& caption)
{
    auto* menu = new QMenu(caption);
    menu->setObjectName(name);
    // The menu's action gets the name too, so item() finds it like any other item.
    menu->menuAction()->setObjectName(name);
    // Enabling is refreshed just before the menu opens, so it matches the front window at that
    // moment.
    connect(menu, &QMenu::aboutToShow, this, &CorvanoMenuBar::updateEnabling);
    m_menus.append(menu);
    m_items.insert(name, menu->menuAction());
    m_submenus.insert(name, menu);
    return menu;
}

QAction* CorvanoMenuBar::addItem(const QString& parentName, const QString& name, const QString& caption,
                                 const QString& shortcut, bool autoEnable)
{
    QMenu* parent = m_submenus.value(parentName);
    // The parent must already be registered under parentName; the assert checks this only in debug
    // builds.
    Q_ASSERT(parent);
    QAction* action = Globals::addMenuItem(parent, caption);
    // A separator gets no shortcut and no routing.
    if (!action->isSeparator()) {
        // ApplicationShortcut lets a shortcut fire whichever window has focus, including a
        // palette; route() then picks the document window.
        action->setShortcutContext(Qt::ApplicationShortcut);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(toShortcut(shortcut)));
        connect(action, &QAction::triggered, this, [this, name] { route(name); });
    }
    action->setObjectName(name);
    m_items.insert(name, action);
    // Items without autoEnable are switched off by updateEnabling until the front window enables
    // them. Inserting a name twice would replace the earlier entry in m_items.
    if (!autoEnable)
        m_manualItems.append(action);
    return action;
}

// A submenu item: its menu hangs in the parent and can hold items of its own.
static QAction* addSubmenu(QHash<QString, QMenu*>& submenus, QHash<QString, QAction*>& items, const QString& parentName,
                           const QString& name, const QString& caption)
{
    QMenu* parent = submenus.value(parentName);
    // The new menu is a child of its parent menu, which owns it. Unlike a top-level menu it has no
    // aboutToShow hookup, so it is refreshed when its top-level menu opens.
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    submenus.insert(name, menu);
    items.insert(name, menu->menuAction());
    return menu->menuAction();
}

void CorvanoMenuBar::buildFileMenu()
{
    addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    addSubmenu(m_submenus, m_items, QStringLiteral("FileMenu"), QStringLiteral("FileNew"), QStringLiteral("New"));
    addItem(QStringLiteral("FileNew"), QStringLiteral("NewCorvano"), QStringLiteral("Corvano"), QStringLiteral("Cmd+N"),
            true);
    addItem(QStringLiteral("FileNew"), QStringLiteral("NewPageLayout"), QStringLiteral("Page Layout"),
            QStringLiteral("Cmd+Shift+N"), true);
    addItem(QStringLiteral("FileMenu"), QStringLiteral("FileOpen"), QStringLiteral("Open..."), QStringLiteral("Cmd+O"),
            true);
    // FileClose, FileSave and FileSaveAs have no entry in App's table, so they act only when the
    // front window handles them.
    addItem(QStringLiteral("FileMenu"), QStringLiteral("FileClose"), QStringLiteral("Close"), QStringLiteral("Cmd+W"),
            true);
    addItem(QStringLiteral("FileMenu"), QStringLiteral("UntitledSeparator0"), QStringLiteral("-"), QString(), true);
    addItem(QStringLiteral("FileMenu"), QStringLiteral("FileSave"), QStringLiteral("Save"), QStringLiteral("Cmd+S"),
            true);
    addItem(QStringLiteral("FileMenu"), QStringLiteral("FileSaveAs"), QStringLiteral("Save As..."),
            QStringLiteral("Cmd+Shift+S"), true);
    addItem(QStringLiteral("FileMenu"), QStringLiteral("UntitledSeparator1"), QStringLiteral("-"), QString(), true);
    addSubmenu(m_submenus, m_items, QStringLiteral("FileMenu"), QStringLiteral("FileDigitalPictureFrame"),
               QStringLiteral("Digital Picture Frame"));
    addItem(QStringLiteral("FileDigitalPictureFrame"), QStringLiteral("DigitalPictureFrameConvertPhotos"),
            QStringLiteral("Convert Photos..."), QString(), true);
    addItem(QStringLiteral("FileDigitalPictureFrame"), QStringLiteral("DigitalPictureFrameDeleteDotFiles"),
            QStringLiteral("Delete Dot Files..."), QString(), true);
    addItem(QStringLiteral("FileMenu"), QStringLiteral("UntitledSeparator2"), QStringLiteral("-"), QString(), true);
    addItem(QStringLiteral("FileMenu"), QStringLiteral("FilePageSetup"), QStringLiteral("Page Setup..."),
            QStringLiteral("Cmd+Shift+P"), true);
    // Print starts disabled; only a front window that can print turns it on.
    addItem(QStringLiteral("FileMenu"), QStringLiteral("FilePrint"), QStringLiteral("Print..."),
            QStringLiteral("Cmd+P"), false);
    addItem(QStringLiteral("FileMenu"), QStringLiteral("UntitledSeparator"), QStringLiteral("-"), QString(), true);
    // The menu role lets Qt move Quit into the application menu on macOS; About and Preferences
    // below do the same.
    addItem(QStringLiteral("FileMenu"), QStringLiteral("FileQuit"), QStringLiteral("&Quit"), QStringLiteral("Cmd+Q"),
            true)
        ->setMenuRole(QAction::QuitRole);
}

void CorvanoMenuBar::buildEditMenu()
{
    addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    // The Edit items depend on the window's contents, so all of them except Select All are manual.
    addItem(QStringLiteral("EditMenu"), QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Cmd+Z"),
            false);
    addItem(QStringLiteral("EditMenu"), QStringLiteral("EditRedo"), QStringLiteral("Redo"),
            QStringLiteral("Cmd+Shift+Z"), false);
    addItem(QStringLiteral("EditMenu"), QStringLiteral("UntitledMenu1"), QStringLiteral("-"), QString(), true);
    addItem(QStringLiteral("EditMenu"), QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Cmd+X"),
            false);
    addItem(QStringLiteral("EditMenu"), QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Cmd+C"),
            false);
    addItem(QStringLiteral("EditMenu"), QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Cmd+V"),
            false);
    addItem(QStringLiteral("EditMenu"), QStringLiteral("EditClear"), QStringLiteral("&Delete"), QString(), false);
    addItem(QStringLiteral("EditMenu"), QStringLiteral("UntitledMenu0"), QStringLiteral("-"), QString(), true);
    addItem(QStringLiteral("EditMenu"), QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"),
            QStringLiteral("Cmd+A"), true);
}

void CorvanoMenuBar::buildImageMenu()
{
    addMenu(QStringLiteral("ImageMenu"), QStringLiteral("Image"));
    addItem(QStringLiteral("ImageMenu"), QStringLiteral("ImageFilters"), QStringLiteral("Filters"),
            QStringLiteral("Cmd+F"), true);
    addItem(QStringLiteral("ImageMenu"), QStringLiteral("ImageAttributes"), QStringLiteral("Attributes"),
            QStringLiteral("Cmd+G"), true);
    addItem(QStringLiteral("ImageMenu"), QStringLiteral("UntitledSeparator5"), QStringLiteral("-"), QString(), true);
    // The Frame Size submenu gets no items in this file.
    addSubmenu(m_submenus, m_items, QStringLiteral("ImageMenu"), QStringLiteral("ImageFrameSize"),
               QStringLiteral("Frame Size"));
    addSubmenu(m_submenus, m_items, QStringLiteral("ImageMenu"), QStringLiteral("ImageRotate"),
               QStringLiteral("Rotate"));
    addItem(QStringLiteral("ImageRotate"), QStringLiteral("RotateRight"), QStringLiteral("Right"),
            QStringLiteral("Cmd+1"), false);
    addItem(QStringLiteral("ImageRotate"), QStringLiteral("RotateLeft"), QStringLiteral("Left"),
            QStringLiteral("Cmd+2"), false);
    addItem(QStringLiteral("ImageRotate"), QStringLiteral("Rotate180"), QStringLiteral("180"), QStringLiteral("Cmd+3"),
            false);
    addSubmenu(m_submenus, m_items, QStringLiteral("ImageMenu"), QStringLiteral("ImageArrange"),
               QStringLiteral("Arrange"));
    addItem(QStringLiteral("ImageArrange"), QStringLiteral("ArrangeBringForward"), QStringLiteral("Bring Forward"),
            QStringLiteral("Cmd+["), false);
    addItem(QStringLiteral("ImageArrange"), QStringLiteral("ArrangeBringToFront"), QStringLiteral("Bring To Front"),
            QStringLiteral("Cmd+Shift+["), false);
    addItem(QStringLiteral("ImageArrange"), QStringLiteral("UntitledSeparator3"), QStringLiteral("-"), QString(), true);
    addItem(QStringLiteral("ImageArrange"), QStringLiteral("ArrangeSendBackward"), QStringLiteral("Send Backward"),
            QStringLiteral("Cmd+]"), false);
    addItem(QStringLiteral("ImageArrange"), QStringLiteral("ArrangeSendToBack"), QStringLiteral("Send To Back"),
            QStringLiteral("Cmd+Shift+]"), false);
    addItem(QStringLiteral("ImageMenu"), QStringLiteral("UntitledSeparator4"), QStringLiteral("-"), QString(), true);
    addItem(QStringLiteral("ImageMenu"), QStringLiteral("ImageResetImage"), QStringLiteral("Reset Image"), QString(),
            false);
}

void CorvanoMenuBar::buildSpecialMenu()
{
    addMenu(QStringLiteral("SpecialMenu"), QStringLiteral("Special"));
    addSubmenu(m_submenus, m_items, QStringLiteral("SpecialMenu"), QStringLiteral("SpecialWindowPosition"),
               QStringLiteral("Window Position"));
    addItem(QStringLiteral("SpecialWindowPosition"), QStringLiteral("WindowPositionRemember"),
            QStringLiteral("Remember"), QString(), true);
    addItem(QStringLiteral("SpecialWindowPosition"), QStringLiteral("WindowPositionReset"), QStringLiteral("Reset"),
            QString(), true);
    addItem(QStringLiteral("SpecialMenu"), QStringLiteral("UntitledSeparator7"), QStringLiteral("-"), QString(), true);
    addItem(QStringLiteral("SpecialMenu"), QStringLiteral("SpecialReloadLayouts"), QStringLiteral("Reload Layouts"),
            QString(), true);
    addItem(QStringLiteral("SpecialMenu"), QStringLiteral("SpecialOpenLayoutDirectory"),
            QStringLiteral("Open Layout Directory"), QString(), true);
}

void CorvanoMenuBar::buildHelpMenu()
{
    addMenu(QStringLiteral("HelpMenu"), QStringLiteral("Help"));
    addItem(QStringLiteral("HelpMenu"), QStringLiteral("HelpShowConsole"), QStringLiteral("Show Console"), QString(),
            true);
    addItem(QStringLiteral("HelpMenu"), QStringLiteral("HelpAboutCorvano"), QStringLiteral("About Corvano"), QString(),
            true)
        ->setMenuRole(QAction::AboutRole);
    addItem(QStringLiteral("HelpMenu"), QStringLiteral("HelpPreferences"), QStringLiteral("Preferences"), QString(),
            true)
        ->setMenuRole(QAction::PreferencesRole);
}

QAction* CorvanoMenuBar::item(const QString& name) const
{
    return m_items.value(name);
}

QMenu* CorvanoMenuBar::submenu(const QString& name) const
{
    return m_submenus.value(name);
}

QMenuBar* CorvanoMenuBar::createMenuBar(QWidget* parent) const
{
    auto* bar = new QMenuBar(parent);
    // Every bar holds the same QMenu objects, so a new bar needs no enabling of its own.
    for (QMenu* menu : m_menus)
        bar->addMenu(menu);
    return bar;
}

BaseWindow* CorvanoMenuBar::frontWindow() const
{
    // An active document window wins. Next comes the remembered one: QPointer turns null once it
    // is deleted, and a hidden one is passed over. That way, with a dialog or another
    // non-BaseWindow in front, commands still go to the last document window.
    if (auto* active = qobject_cast<BaseWindow*>(QApplication::activeWindow()))
        return active;
    if (m_lastFront && m_lastFront->isVisible())
        return m_lastFront;
    // The window that was in front has closed: any document window still showing.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The first visible BaseWindow in topLevelWidgets order, which need not be the one most
        // recently used.
        if (auto* window = qobject_cast<BaseWindow*>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

void CorvanoMenuBar::windowActivated()
{
    // Focus moving to a window that is not a BaseWindow leaves m_lastFront as it was.
    if (auto* active = qobject_cast<BaseWindow*>(QApplication::activeWindow())) {
        m_lastFront = active;
        // The palettes stay above whichever document window is in front.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* palette = qobject_cast<BaseFloatingWindow*>(w))
                palette->followFrontWindow(active);
        }
    }
    updateEnabling();
}

void CorvanoMenuBar::route(const QString& itemName)
{
    // The front window is asked first so that its own handling of an item takes precedence over
    // App's. An item that neither one handles does nothing.
    if (BaseWindow* front = frontWindow()) {
        if (front->menuAction(itemName))
            return;
    }
    if (App* app = App::instance())
        app->menuAction(itemName);
}

void CorvanoMenuBar::updateEnabling()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        QAction* action = it.value();
        if (action->isSeparator())
            continue;
        // Every item is reset first, so an item enabled for a window that was in front earlier
        // does not stay enabled. Submenu entries are in m_items too and are always enabled here.
        action->setEnabled(!m_manualItems.contains(action));
    }
    // This must run after the reset, or the defaults would overwrite what the window sets.
    if (BaseWindow* front = frontWindow())
        front->enableMenuItems();
}
