/*
 * Checks the program's one shared menu bar against a table of every expected item. kRows gives
 * each item's parent menu, caption, shortcut and whether it is enabled with no document window.
 * The tests look menus and items up by object name through submenu() and item(), then compare
 * order, text, shortcut and shortcut context. Enabling is checked first with no front window, then
 * with RecordingWindow in front. Its menuAction and enableMenuItems overrides show that
 * updateEnabling asks the front window, and that a triggered item reaches that window before App.
 */
#include "app/App.h"
#include "app/CorvanoMenuBar.h"
#include "core/BaseWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One expected menu entry; parent and name are object names given to submenu() and item(), and a
// caption of "-" marks a separator.
struct Row {
    const char* parent;
    const char* name;
    const char* caption;
    // Parsed by QKeySequence; the empty string gives an empty sequence, so an item with no
    // shortcut must have none set.
    const char* shortcut;
    // False for items that stay disabled unless a document window enables them; the enabling test
    // counts fifteen such rows.
    bool autoEnable;
};

// Every item in display order; "-" is a separator.
const Row kRows[] = {
    {"FileMenu", "FileNew", "New", "", true},
    {"FileNew", "NewCorvano", "Corvano", "Ctrl+N", true},
    {"FileNew", "NewPageLayout", "Page Layout", "Ctrl+Shift+N", true},
    {"FileMenu", "FileOpen", "Open...", "Ctrl+O", true},
    {"FileMenu", "FileClose", "Close", "Ctrl+W", true},
    {"FileMenu", "UntitledSeparator0", "-", "", true},
    {"FileMenu", "FileSave", "Save", "Ctrl+S", true},
    {"FileMenu", "FileSaveAs", "Save As...", "Ctrl+Shift+S", true},
    {"FileMenu", "UntitledSeparator1", "-", "", true},
    {"FileMenu", "FileDigitalPictureFrame", "Digital Picture Frame", "", true},
    {"FileDigitalPictureFrame", "DigitalPictureFrameConvertPhotos", "Convert Photos...", "", true},
    {"FileDigitalPictureFrame", "DigitalPictureFrameDeleteDotFiles", "Delete Dot Files...", "", true},
    {"FileMenu", "UntitledSeparator2", "-", "", true},
    {"FileMenu", "FilePageSetup", "Page Setup...", "Ctrl+Shift+P", true},
    {"FileMenu", "FilePrint", "Print...", "Ctrl+P", false},
    {"FileMenu", "UntitledSeparator", "-", "", true},
    {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q", true},
    {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", false},
    {"EditMenu", "EditRedo", "Redo", "Ctrl+Shift+Z", false},
    {"EditMenu", "UntitledMenu1", "-", "", true},
    {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", false},
    {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", false},
    {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", false},
    {"EditMenu", "EditClear", "&Delete", "", false},
    {"EditMenu", "UntitledMenu0", "-", "", true},
    {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", true},
    {"ImageMenu", "ImageFilters", "Filters", "Ctrl+F", true},
    {"ImageMenu", "ImageAttributes", "Attributes", "Ctrl+G", true},
    {"ImageMenu", "UntitledSeparator5", "-", "", true},
    {"ImageMenu", "ImageFrameSize", "Frame Size", "", true},
    {"ImageMenu", "ImageRotate", "Rotate", "", true},
    {"ImageRotate", "RotateRight", "Right", "Ctrl+1", false},
    {"ImageRotate", "RotateLeft", "Left", "Ctrl+2", false},
    {"ImageRotate", "Rotate180", "180", "Ctrl+3", false},
    {"ImageMenu", "ImageArrange", "Arrange", "", true},
    {"ImageArrange", "ArrangeBringForward", "Bring Forward", "Ctrl+[", false},
    {"ImageArrange", "ArrangeBringToFront", "Bring To Front", "Ctrl+Shift+[", false},
    {"ImageArrange", "UntitledSeparator3", "-", "", true},
    {"ImageArrange", "ArrangeSendBackward", "Send Backward", "Ctrl+]", false},
    {"ImageArrange", "ArrangeSendToBack", "Send To Back", "Ctrl+Shift+]", false},
    {"ImageMenu", "UntitledSeparator4", "-", "", true},
    {"ImageMenu", "ImageResetImage", "Reset Image", "", false},
    {"SpecialMenu", "SpecialWindowPosition", "Window Position", "", true},
    {"SpecialWindowPosition", "WindowPositionRemember", "Remember", "", true},
    {"SpecialWindowPosition", "WindowPositionReset", "Reset", "", true},
    {"SpecialMenu", "UntitledSeparator7", "-", "", true},
    {"SpecialMenu", "SpecialReloadLayouts", "Reload Layouts", "", true},
    {"SpecialMenu", "SpecialOpenLayoutDirectory", "Open Layout Directory", "", true},
    {"HelpMenu", "HelpShowConsole", "Show Console", "", true},
    {"HelpMenu", "HelpAboutCorvano", "About Corvano", "", true},
    {"HelpMenu", "HelpPreferences", "Preferences", "", true},
};

TEST(MenuBar, FiveMenusInOrder)
{
    CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    // Two calls must give the same object, so every test and every window shares one bar.
    EXPECT_EQ(&bar, &CorvanoMenuBar::instance());
    QStringList titles, names;
    for (QMenu* menu : bar.menus()) {
        titles.append(menu->title());
        names.append(menu->objectName());
    }
    // Titles are compared with their ampersand mnemonics as stored, so only File and Edit carry
    // one.
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "Image", "Special", "Help"}));
    EXPECT_EQ(names, (QStringList{"FileMenu", "EditMenu", "ImageMenu", "SpecialMenu", "HelpMenu"}));
}

TEST(MenuBar, EveryItemWithItsCaptionShortcutAndPlace)
{
    CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    // Next expected index within each parent menu, keyed by the parent's object name.
    QHash<QString, int> position;
    for (const Row& row : kRows) {
        const QString name = QString::fromLatin1(row.name);
        QAction* action = bar.item(name);
        // ASSERT ends the test at the first missing item, because the checks below dereference
        // action.
        ASSERT_NE(action, nullptr) << row.name;
        EXPECT_EQ(action->objectName(), name);
        QMenu* parent = bar.submenu(QString::fromLatin1(row.parent));
        ASSERT_NE(parent, nullptr) << row.parent;
        // indexOf gives -1 when the action is not a direct child of the named parent, for example
        // when it sits in another submenu.
        const int index = int(parent->actions().indexOf(action));
        ASSERT_GE(index, 0) << row.name << " is not in " << row.parent;
        // QHash::operator[] inserts 0 for a parent seen for the first time, so each menu's first
        // row must be at index 0; in FileMenu, FileNew is 0, FileOpen 1, FileClose 2 and
        // UntitledSeparator0 3.
        EXPECT_EQ(index, position[QString::fromLatin1(row.parent)]++) << row.name;
        // A separator is checked only for being one; caption and shortcut do not apply to it.
        if (QLatin1String(row.caption) == QLatin1String("-")) {
            EXPECT_TRUE(action->isSeparator()) << row.name;
            continue;
        }
        EXPECT_EQ(action->text(), QString::fromLatin1(row.caption)) << row.name;
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut))) << row.name;
        // Actions that open a submenu, such as FileNew, are skipped; every leaf item must use
        // Qt::ApplicationShortcut so its shortcut works while any window of the program is active.
        if (!action->menu()) {
            EXPECT_EQ(action->shortcutContext(), Qt::ApplicationShortcut) << row.name;
        }
    }
    // After the loop each count equals the rows listed for that parent (13 for FileMenu), so a
    // menu holding actions the table leaves out fails here.
    for (const QString& parent : position.keys())
        EXPECT_EQ(bar.submenu(parent)->actions().size(), position[parent]) << parent.toStdString();
    // Repeated lookups of one name must return the same QAction.
    EXPECT_EQ(bar.item(QStringLiteral("ImageFrameSize")), bar.item(QStringLiteral("ImageFrameSize")));
    // An unknown name yields nullptr rather than a new action.
    EXPECT_EQ(bar.item(QStringLiteral("NoSuchItem")), nullptr);
}

TEST(MenuBar, WithoutADocumentWindowOnlyTheAutomaticItemsAreEnabled)
{
    CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    // Precondition: no document window is in front, so updateEnabling has only the automatic rule
    // to apply.
    ASSERT_EQ(bar.frontWindow(), nullptr);
    bar.updateEnabling();
    int manual = 0;
    for (const Row& row : kRows) {
        const QString name = QString::fromLatin1(row.name);
        QAction* action = bar.item(name);
        ASSERT_NE(action, nullptr) << row.name;
        if (action->isSeparator())
            continue;
        // Rows with automatic enabling off: FilePrint, six Edit items, three Rotate items, four
        // Arrange items and Reset Image, 15 in all.
        manual += !row.autoEnable;
        // A hidden item (Show Console, once the program has started) is never enabled.
        EXPECT_EQ(action->isEnabled(), row.autoEnable && action->isVisible()) << row.name;
    }
    EXPECT_EQ(manual, 15);
}

// A document window that records what reaches it.
class RecordingWindow : public BaseWindow {
public:
    // Every item name passed to menuAction, in arrival order.
    QStringList handled;
    // The one item name this window takes; any other name makes menuAction return false.
    QString claim;
    bool enableUndo = false;
    // Returning true tells the bar the window handled the item; an item this returns false for is
    // expected to go on to App.
    bool menuAction(const QString& itemName) override
    {
        handled.append(itemName);
        return itemName == claim;
    }
    // The test relies on updateEnabling calling this on the front window after the automatic items
    // are set, so it can turn EditUndo on.
    void enableMenuItems() override
    {
        if (enableUndo)
            CorvanoMenuBar::instance().item(QStringLiteral("EditUndo"))->setEnabled(true);
    }
};

TEST(MenuBar, WindowsShowTheSharedMenusAndItemsGoToTheFrontWindowFirst)
{
    // App is reset first; the search below for a window titled "Corvano 1" counts on App starting
    // from that state.
    App::instance()->resetState();
    CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    RecordingWindow window;
    window.show();
    window.activateWindow();
    // Activation is asynchronous, so frontWindow is checked only after the window system reports
    // this window active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Each document window has its own QMenuBar with the five menus, and index 2 must be the very
    // QMenu the shared bar returns for ImageMenu.
    ASSERT_EQ(window.menuBar()->actions().size(), 5);
    EXPECT_EQ(window.menuBar()->actions()[2]->menu(), bar.submenu(QStringLiteral("ImageMenu")));
    ASSERT_EQ(bar.frontWindow(), &window);

    // Items with automatic enabling off wait for the window's say.
    bar.updateEnabling();
    // With enableUndo false, manual items stay off even with a window in front, while automatic
    // ones such as FileOpen are on.
    EXPECT_FALSE(bar.item(QStringLiteral("EditUndo"))->isEnabled());
    EXPECT_FALSE(bar.item(QStringLiteral("FilePrint"))->isEnabled());
    EXPECT_TRUE(bar.item(QStringLiteral("FileOpen"))->isEnabled());
    EXPECT_TRUE(bar.item(QStringLiteral("HelpPreferences"))->isEnabled());
    // Once the window asks for it, the next pass enables EditUndo.
    window.enableUndo = true;
    bar.updateEnabling();
    EXPECT_TRUE(bar.item(QStringLiteral("EditUndo"))->isEnabled());

    window.claim = QStringLiteral("EditUndo");
    // The window claims EditUndo, so handled holds exactly that one name.
    bar.item(QStringLiteral("EditUndo"))->trigger();
    EXPECT_EQ(window.handled, QStringList{QStringLiteral("EditUndo")});

    // What the window does not take goes to App: a new main window.
    window.handled.clear();
    // Top-level count taken before, so the new main window shows up as growth.
    const int before = int(QApplication::topLevelWidgets().size());
    // Ctrl+N is NewCorvano's application shortcut; the window sees it first but declines, since
    // claim is still EditUndo.
    QTest::keySequence(&window, QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(window.handled, QStringList{QStringLiteral("NewCorvano")});
    QWidget* created = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == QStringLiteral("Corvano 1"))
            created = w;
    }
    ASSERT_NE(created, nullptr);
    EXPECT_GT(QApplication::topLevelWidgets().size(), before);
    // The created window is deleted so it does not stay open into later tests.
    delete created;
}

} // namespace
