/*
 * Drives the application object App through a gtest fixture that gives each test its own temporary
 * resource folder and application-data folder, with XDG_DATA_HOME pointed at the latter. App is
 * reset on the way in and on the way out. Tests build layout files with layoutText and writeFile,
 * call App's start-up, window, menu and quit entry points, and read the outcome through the
 * ScriptedDialogPresenter member: its recorded messages, file and page-setup requests, shown
 * folders and beeps, and the answer lists a test fills before a dialog is due. windowsOf finds
 * live top-level windows by type, and TearDown deletes every window a test leaves behind.
 * Process-wide state outlives a test: the menu bar singleton, Globals' paper-size table and the
 * loaded effect bundles. TearDown restores the undo and redo captions, and the faulty-bundle case
 * runs only in a child process.
 */
#include "app/App.h"
#include "app/CorvanoMenuBar.h"
#include "common/ScriptedDialogPresenter.h"
#include "common/TestSupport.h"
#include "core/BaseFloatingWindow.h"
#include "core/BaseWindow.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "core/SplashScreen.h"
#include "filters/FiltersWindow.h"
#include "layouteditor/LayoutWindow.h"
#include "mainwindow/CorvanoWindow.h"
#include "mainwindow/FrameAttributeWindow.h"
#include "model/Layout.h"
#include "model/PictureFrame.h"
#include "pageview/PageDisplay.h"
#include "pluginhost/EffectBindings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// The message and explanation of the fatal resource failure, compared by the missing-resources and
// reload tests.
const QString kMissing = QStringLiteral("The Corvano application is missing internal resources.");
const QString kWillQuit = QStringLiteral("Corvano will now quit.");

QByteArray layoutText(const char* name, const char* width = "8.5", const char* height = "11")
{
    return QByteArray("NA") + name + "\rPW" + width + "\rPH" + height + "\rLO0.50 0.50 7.50 4.75";
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are made first, so paths such as sub/inner.lay or
    // Corvano/Layouts/b.lay can be written into an empty temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal assertion in a void helper returns only from the helper, so the calling test goes on
    // even when the file could not be opened.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

template <typename T>
QList<T*> windowsOf()
{
    QList<T*> found;
    // qobject_cast also matches subclasses of T, so windowsOf<BaseWindow> includes every kind of
    // document window. TearDown relies on this to delete them all through their bases.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* t = qobject_cast<T*>(w))
            found.append(t);
    }
    return found;
}

// A fresh application state with its own Resources and application-data folders.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old value is kept so that TearDown can put it back for the rest of the process.
        m_oldData = qgetenv("XDG_DATA_HOME");
        // Set before App is reset, so the user's layout folder and preferences file resolve inside
        // m_data and not in a real home folder.
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        app = App::instance();
        app->resetState();
        app->setResourceFolder(m_resources.path());
        // Creates an empty shipped-layouts folder, so a start finds the folder. Tests that need it
        // absent remove it themselves.
        QDir(m_resources.path()).mkpath(QStringLiteral("Layouts"));
    }
    void TearDown() override
    {
        if (app->failed()) {
            // A fatal quit stops every event loop until the main loop runs again; run it once
            // so the dialogs of later tests in this process still wait for their answer.
            QTimer::singleShot(0, app, &QCoreApplication::quit);
            QCoreApplication::exec();
        }
        // Deleting the windows here keeps windowsOf and onlyMainWindow counts in the next test
        // from seeing this test's windows.
        qDeleteAll(windowsOf<BaseWindow>());
        qDeleteAll(windowsOf<BaseFloatingWindow>());
        // Cleared so the next test cannot reach this test's palettes through App.
        app->filters = nullptr;
        app->faw = nullptr;
        // Cleared before the temporary folders are destroyed with the fixture. An empty folder
        // means the program's own Resources, as ShippedTemplatesAllLoad uses it.
        app->setResourceFolder(QString());
        app->resetState();
        // Windows recaption these two as they come to the front; later tests read the built captions.
        CorvanoMenuBar::instance().item(QStringLiteral("EditUndo"))->setText(QStringLiteral("&Undo"));
        CorvanoMenuBar::instance().item(QStringLiteral("EditRedo"))->setText(QStringLiteral("Redo"));
        // Puts back the value SetUp saved.
        qputenv("XDG_DATA_HOME", m_oldData);
    }
    // A path inside the shipped Layouts folder. With an empty name it ends in a slash, which
    // MissingResources chops off to reach the folder itself.
    QString shipped(const QString& name) const { return m_resources.filePath(QStringLiteral("Layouts/") + name); }
    // A path in the user's layout folder, which lies under the redirected application-data folder.
    QString user(const QString& name) const { return m_data.filePath(QStringLiteral("Corvano/Layouts/") + name); }
    // The names come in the order App holds its templates, so tests can check both the selection
    // and the order.
    QStringList layoutNames() const
    {
        QStringList names;
        for (const LayoutPtr& layout : app->layouts)
            names.append(layout->name);
        return names;
    }
    // The preferences are loaded on first use, so a test can set an entry before anything else has
    // touched App.
    void setPreference(const QString& key, const QString& value)
    {
        if (!app->prefs())
            app->loadPreferences();
        app->prefs()->setPreference(key, value, false);
    }
    CorvanoWindow* onlyMainWindow()
    {
        const QList<CorvanoWindow*> windows = windowsOf<CorvanoWindow>();
        // Returns null unless there is exactly one main window, so a non-null result also proves
        // that no extra window was opened.
        return windows.size() == 1 ? windows.first() : nullptr;
    }

    App* app = nullptr;
    ScriptedDialogPresenter presenter;
    QTemporaryDir m_data;
    QTemporaryDir m_resources;
    QByteArray m_oldData;
};

TEST_F(AppTest, StartUpLoadsExactlyTheGoodTemplatesShippedOnesFirst)
{
    // Written before "a good.LAY", yet expected second: templates come in file-name order, and an
    // upper-case extension counts.
    writeFile(shipped(QStringLiteral("b good.lay")), layoutText("Shipped B"));
    writeFile(shipped(QStringLiteral("a good.LAY")), layoutText("Shipped A", "8.3", "11.7"));
    // Lines ending in CR LF are accepted. The single frame's third number becomes its width, 2.
    writeFile(shipped(QStringLiteral("crlf.lay")), QByteArray("NACRLF\r\nPW8.5\r\nPH11\r\nLO1 1 2 2\r\n"));
    // A second LO record with a negative number rejects the whole file.
    writeFile(shipped(QStringLiteral("bad.lay")), layoutText("Bad") + "\rLO-1 0 1 1");
    // Only .lay files count, whatever they contain.
    writeFile(shipped(QStringLiteral("notes.txt")), layoutText("Not a layout file"));
    // Sub-folders are not searched.
    writeFile(shipped(QStringLiteral("sub/inner.lay")), layoutText("In a sub-folder"));
    // 2 << 20 is 2,097,152 padding bytes, so the file is larger than any layout and is skipped.
    writeFile(shipped(QStringLiteral("huge.lay")), layoutText("Huge") + QByteArray(2 << 20, '\r'));
    // A named pipe with a .lay name. Opening it for reading would block, so start-up must pass
    // over it for open() to return at all.
    ASSERT_EQ(mkfifo(shipped(QStringLiteral("pipe.lay")).toLocal8Bit().constData(), 0600), 0);
    // The user's templates follow the shipped ones. A name already shipped is loaded again, not
    // merged.
    writeFile(user(QStringLiteral("a user.lay")), layoutText("Shipped B"));
    writeFile(user(QStringLiteral("z bad.lay")), QByteArray("XX"));

    ASSERT_TRUE(app->open());
    EXPECT_TRUE(presenter.messages.isEmpty());
    // Three shipped templates in file-name order (a good, b good, crlf), then the one good user
    // template.
    EXPECT_EQ(layoutNames(), (QStringList{"Shipped A", "Shipped B", "CRLF", "Shipped B"}));
    // The 8.3 by 11.7 page is matched to the ISO A4 entry of the paper table, and its label shows
    // both numbers to two decimals.
    EXPECT_EQ(app->layouts[0]->popupName, QStringLiteral("ISO A4 - 8.30 x 11.70 in"));
    EXPECT_EQ(app->layouts[1]->popupName, QStringLiteral("ANSI A - 8.50 x 11 in"));
    ASSERT_EQ(app->layouts[2]->layouts.size(), 1);
    EXPECT_EQ(app->layouts[2]->layouts[0].width, 2);

    // The palettes exist, hidden; the console command is hidden.
    ASSERT_NE(app->filters, nullptr);
    ASSERT_NE(app->faw, nullptr);
    EXPECT_FALSE(app->filters->isVisible());
    EXPECT_EQ(app->filters->windowTitle(), QStringLiteral("Filters"));
    EXPECT_EQ(app->faw->windowTitle(), QStringLiteral("Attributes"));
    EXPECT_FALSE(CorvanoMenuBar::instance().item(QStringLiteral("HelpShowConsole"))->isVisible());
    // Five built-in frame sizes with no custom ones stored; 17 built-in paper sizes.
    EXPECT_EQ(app->frameSizeList.size(), 5);
    EXPECT_EQ(Globals::psLookup.size(), 17);
}

TEST_F(AppTest, ShippedTemplatesAllLoad)
{
    app->setResourceFolder(QString()); // the program's own Resources folder
    ASSERT_TRUE(app->open());
    EXPECT_TRUE(presenter.messages.isEmpty());
    // Every window carries the program's icon, the picture the desktop entry names.
    EXPECT_EQ(QGuiApplication::windowIcon().pixmap(256, 256).size(), QSize(256, 256));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("corvano"));
    // Eight shipped templates, four per paper, as the counts below confirm.
    ASSERT_EQ(app->layouts.size(), 8);
    int ansi = 0, iso = 0;
    for (const LayoutPtr& layout : app->layouts) {
        ansi += layout->popupName == QStringLiteral("ANSI A - 8.50 x 11 in");
        iso += layout->popupName == QStringLiteral("ISO A4 - 8.30 x 11.70 in");
        int i = 0, j = 0;
        // i and j only receive the indices of an overlapping pair; the test needs just the
        // boolean.
        EXPECT_FALSE(layout->detectOverlap(i, j)) << layout->name.toStdString();
        for (const LayoutValues& frame : layout->layouts) {
            // Each frame must fit on its page in both directions.
            EXPECT_LE(frame.x + frame.width, layout->pageWidth);
            EXPECT_LE(frame.y + frame.height, layout->pageHeight);
        }
    }
    EXPECT_EQ(ansi, 4);
    EXPECT_EQ(iso, 4);

    // Each paper's templates come in the order a user looks for them: one, two, four, six photos.
    for (const QString& paper : {QStringLiteral("ANSI A - 8.50 x 11 in"), QStringLiteral("ISO A4 - 8.30 x 11.70 in")}) {
        QStringList names;
        QList<qsizetype> frames;
        for (const LayoutPtr& layout : app->layouts) {
            if (layout->popupName == paper) {
                names.append(layout->name);
                frames.append(layout->layouts.size());
            }
        }
        EXPECT_EQ(names.join(QStringLiteral(", ")), QStringLiteral("One Photo, Two Photos, Four Photos, Six Photos"))
            << paper.toStdString();
        EXPECT_EQ(frames, (QList<qsizetype>{1, 2, 4, 6})) << paper.toStdString();
    }
}

// Run by FaultyBundles (test_app_processes) with CORVANO_APP_TONE_FAULT naming the faulty bundle
// that takes ToneEffects' place ("none": the real one), in a process of its own, since the
// bundles load once a process: the start-up names it with its reason, and the filters that
// call what it lacks cannot be chosen in the palette.
TEST_F(AppTest, FaultyBundleChild)
{
    // The parent test sets this variable to one of the case names below. Run directly, the test
    // skips.
    const QString fault = qEnvironmentVariable("CORVANO_APP_TONE_FAULT");
    if (fault.isEmpty())
        GTEST_SKIP() << "runs only as the child of the faulty-bundle test";
    using F = FiltersWindow;
    const QString lacks = QStringLiteral("was loaded but lacks what the filters need: ");
    // Each fault name maps to the expected start of the reason in the start-up message and the
    // filter rows that must be disabled. "none" expects no message and no disabled rows.
    const std::map<QString, std::pair<QString, std::set<int>>> cases{
        {"none", {QString(), {}}},
        {"unrelated",
         {lacks + "EqualizeEffect, ContrastStretchEffect, GainEffect, ExposureEffect.",
          {F::kBias, F::kEqualize, F::kExposure, F::kGain, F::kNormalization}}},
        {"duplicate", {lacks + "ExposureEffect (class \"GainEffect\" registered twice", {F::kExposure}}},
        {"superclass",
         {lacks + "GainEffect, ExposureEffect (class \"GainEffect\": unknown superclass",
          {F::kBias, F::kExposure, F::kGain}}},
        {"methodform",
         {lacks + "ExposureEffect (class \"ExposureEffect\": method records in the wrong form", {F::kExposure}}},
        {"orphans",
         {"was loaded but registered no effects (class \"EqualizeEffect\": unknown superclass",
          {F::kBias, F::kEqualize, F::kExposure, F::kGain, F::kNormalization}}},
    };
    // An unknown fault name fails here instead of at the lookup below.
    ASSERT_EQ(cases.count(fault), 1u) << fault.toStdString();
    const auto& [reason, off] = cases.at(fault);

    QTemporaryDir bundles;
    // An empty fault name places the real bundle.
    ASSERT_TRUE(TestSupport::placeBundles(bundles.path(), fault == QLatin1String("none") ? QString() : fault));
    // The bundles must be loaded before open(), because start-up is what reports a faulty bundle.
    EffectBindings::loadBundles(bundles.path());
    writeFile(shipped(QStringLiteral("a.lay")), layoutText("A"));
    ASSERT_TRUE(app->open());
    // An empty reason belongs to the "none" case, where start-up must stay silent.
    if (reason.isEmpty()) {
        EXPECT_TRUE(presenter.messages.isEmpty());
    } else {
        ASSERT_EQ(presenter.messages.size(), 1);
        // startsWith because the message goes on past the reason. For example, the parenthesised
        // detail of some cases is only begun in the table.
        EXPECT_TRUE(
            presenter.messages[0].message.startsWith(QStringLiteral("The effect bundle \"ToneEffects.so\" ") + reason))
            << presenter.messages[0].message.toStdString();
        EXPECT_EQ(presenter.messages[0].explanation,
                  QStringLiteral("Corvano starts without the filters that need it."));
    }

    // The palette the start-up made: the rows of those filters are off, and so are their pages.
    FiltersWindow* palette = app->filters;
    ASSERT_NE(palette, nullptr);
    QComboBox* rows = palette->FilterPopupMenu();
    // Both the popup row and the page widget of a filter must be disabled, or both enabled.
    for (int row = 0; row < F::kRowCount; ++row) {
        const bool on = !off.count(row);
        EXPECT_EQ(bool(rows->model()->index(row, 0).flags() & Qt::ItemIsEnabled), on) << row;
        EXPECT_EQ(palette->FilterPagePanel()->widget(row)->isEnabledTo(palette->FilterPagePanel()), on) << row;
    }
    // Stepping through the popup with the keyboard passes over them.
    for (int row = 0; row + 1 < F::kRowCount; ++row) {
        rows->setCurrentIndex(row);
        int next = row + 1;
        while (off.count(next))
            ++next;
        QTest::keyClick(rows, Qt::Key_Down);
        EXPECT_EQ(rows->currentIndex(), next < F::kRowCount ? next : row) << row;
    }
}

TEST_F(AppTest, MissingResourcesStopTheStartWithAFailure)
{
    // Two rounds: the shipped folder simply absent, then a plain file standing where the folder
    // should be.
    for (bool asFile : {false, true}) {
        presenter.messages.clear();
        // The first round leaves App failed, so each round starts from a reset.
        app->resetState();
        QDir(shipped(QString())).removeRecursively();
        if (asFile)
            writeFile(shipped(QString()).chopped(1), "a file, not a folder");
        EXPECT_FALSE(app->open());
        EXPECT_TRUE(app->failed());
        ASSERT_EQ(presenter.messages.size(), 1);
        EXPECT_EQ(presenter.messages[0].message, kMissing);
        EXPECT_EQ(presenter.messages[0].explanation, kWillQuit);
        EXPECT_EQ(presenter.messages[0].title, QStringLiteral("Error"));
        // A failed start opens no document window.
        EXPECT_TRUE(windowsOf<BaseWindow>().isEmpty());
        QFile::remove(shipped(QString()).chopped(1));
    }
}

TEST_F(AppTest, NoTemplatesWarnsThenAWindowOpens)
{
    // A start without templates still succeeds, after one warning.
    ASSERT_TRUE(app->open());
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(
        presenter.messages[0].message,
        QStringLiteral("There are no installed layouts, so you will not be able to create pages for your photos!"));
    EXPECT_EQ(presenter.messages[0].explanation,
              QStringLiteral("Either reinstall the layouts that came with Corvano or create your own layouts and "
                             "place them in the Layouts folder next to the Corvano application and restart Corvano."));
    // activate() opens a main window when none is visible.
    app->activate();
    CorvanoWindow* window = onlyMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Corvano"));
    // 834 x 682 below the menu bar (wider when the paper popup needs it): a 650 x 648 page view.
    EXPECT_EQ(window->contentBounds().size(), window->defaultContentSize());
    EXPECT_EQ(window->defaultContentSize().height(), 682);
    EXPECT_GE(window->defaultContentSize().width(), 834);
    EXPECT_EQ(window->Display()->size(), QSize(650, 648));
    // A second activate() with a document window already visible adds nothing.
    app->activate(); // a document window is visible: nothing new
    EXPECT_EQ(windowsOf<CorvanoWindow>().size(), 1);
    // The user's folder was made on the way.
    EXPECT_TRUE(QFileInfo(user(QString())).isDir());
}

TEST_F(AppTest, FrameSizesAreBuiltInThenCustomAndDamagedEntriesAreSkipped)
{
    // Custom sizes are stored as comma-separated "width height" pairs.
    const struct {
        const char* stored;
        QList<QSizeF> custom;
    } cases[] = {
        {"5.00 7.00,2.50 3.50", {{5, 7}, {2.5, 3.5}}},
        {"   ", {}},
        {"", {}},
        {"abc,5 0,3,4.00 6.00,-1 2,7 8 9", {{4, 6}, {7, 8}}},
    };
    // The fourth case: "abc" is not a number, "5 0" has a zero height, "3" has one number and "-1
    // 2" is negative, so all are skipped. "4.00 6.00" loads, and "7 8 9" loads as 7 by 8 with the
    // third number ignored.
    for (const auto& c : cases) {
        setPreference(QLatin1String(PreferenceKeys::kCustomFrameSizes), QString::fromLatin1(c.stored));
        app->loadFrameSizes();
        // The five built-in sizes always come first, unchanged, before any custom ones.
        ASSERT_EQ(app->frameSizeList.size(), 5 + c.custom.size()) << c.stored;
        const double builtIn[5][2] = {{5, 3}, {4, 4}, {6, 4}, {7, 5}, {8, 10}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(app->frameSizeList[i].width, builtIn[i][0]);
            EXPECT_EQ(app->frameSizeList[i].height, builtIn[i][1]);
            EXPECT_FALSE(app->frameSizeList[i].custom);
        }
        for (int i = 0; i < c.custom.size(); ++i) {
            EXPECT_EQ(app->frameSizeList[5 + i].width, c.custom[i].width()) << c.stored;
            EXPECT_EQ(app->frameSizeList[5 + i].height, c.custom[i].height()) << c.stored;
            EXPECT_TRUE(app->frameSizeList[5 + i].custom);
        }
    }
}

TEST_F(AppTest, UnitComesFromThePreferencesAndRenamesThePaperSizes)
{
    // "1" and "2" both choose centimetres. An empty, zero or non-numeric value falls back to
    // inches.
    const struct {
        const char* stored;
        bool inches;
    } cases[] = {
        {"1", false}, {"", true}, {"0", true}, {"abc", true}, {"2", false},
    };
    for (const auto& c : cases) {
        setPreference(QLatin1String(PreferenceKeys::kMeasurementUnit), QString::fromLatin1(c.stored));
        app->loadDefaults();
        EXPECT_EQ(app->useInches, c.inches) << c.stored;
    }

    writeFile(shipped(QStringLiteral("a.lay")), layoutText("Letter"));
    setPreference(QLatin1String(PreferenceKeys::kMeasurementUnit), QStringLiteral("0"));
    // Saved so that open() below, which reads the preferences, starts in inches.
    app->prefs()->savePreferences();
    ASSERT_TRUE(app->open());
    EXPECT_EQ(app->layouts[0]->popupName, QStringLiteral("ANSI A - 8.50 x 11 in"));
    app->prefs()->setPreference(QLatin1String(PreferenceKeys::kMeasurementUnit), QStringLiteral("1"), false);
    app->loadDefaults();
    // Switching to centimetres renames the paper table: 8.5 by 11 inches times 2.54 gives 21.59 by
    // 27.94 cm.
    EXPECT_EQ(Globals::psLookup[0]->name, QStringLiteral("ANSI A - 21.59 x 27.94 cm"));
    // Templates keep matching the table, so layout lists never empty.
    EXPECT_EQ(app->layouts[0]->popupName, Globals::psLookup[0]->name);
}

TEST_F(AppTest, DamagedCustomPaperSizesAreSkipped)
{
    // The one well-formed entry, encoded by PageSizeTag itself.
    const QString good = PageSizeTag(4, 6, QStringLiteral("Photo"), true).encode();
    const QString three = QString::fromLatin1(QByteArray("UGhvdG8= 4 6").toBase64());
    // Three space-separated entries: an encoding of text with three fields, a non-Base64 "%%%" and
    // the good one.
    setPreference(QLatin1String(PreferenceKeys::kCustomPaperSizes),
                  three + QLatin1Char(' ') + QStringLiteral("%%%") + QLatin1Char(' ') + good);
    Globals::loadPaperSizes();
    // 17 built-in sizes plus the one good custom entry makes 18, appended last.
    ASSERT_EQ(Globals::psLookup.size(), 18);
    EXPECT_EQ(Globals::psLookup[17]->name, QStringLiteral("Photo - 4 x 6 in"));
    EXPECT_FALSE(Globals::psLookup[17]->custom);
}

TEST_F(AppTest, StoredWindowPosition)
{
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize virtualSize = QGuiApplication::primaryScreen()->virtualSize();
    // The stored value is "x y width height" of the content below the menu bar, split on single
    // spaces.
    const struct {
        const char* stored;
        QRect expected;
    } cases[] = {
        {"10 20 30 40", QRect(10, 20, 500, 300)},
        {" 10 20 600 400 ", QRect(10, 20, 600, 400)},
        {"10 20 30", QRect()},
        {"10  20 30 40", QRect()},
        {"", QRect()},
        {"-9000 -9000 600 400", QRect(primary.topLeft(), QSize(600, 400))},
        // Damaged numbers: no integer overflow, on the primary screen, no larger than the screens.
        {"2147483647 2147483647 600 400", QRect(primary.topLeft(), QSize(600, 400))},
        {"-1e300 -2147483648 600 400", QRect(primary.topLeft(), QSize(600, 400))},
        {"10 20 99999999999 1e300", QRect(10, 20, virtualSize.width(), virtualSize.height())},
    };
    for (const auto& c : cases) {
        setPreference(QLatin1String(PreferenceKeys::kWindowPosition), QString::fromLatin1(c.stored));
        // openWindow reads the stored position anew for each case.
        app->openWindow();
        CorvanoWindow* window = onlyMainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Corvano"));
        // The stored numbers are the content's, below the menu bar.
        if (c.expected.isNull()) {
            EXPECT_EQ(window->contentBounds().size(), window->defaultContentSize()) << c.stored;
        } else if (c.expected.topLeft() == primary.topLeft()) {
            // On the primary screen, menu bar included; the platform may keep the frame inside it.
            EXPECT_EQ(window->contentBounds().size(), c.expected.size());
            EXPECT_TRUE(primary.contains(window->geometry().topLeft())) << c.stored;
            EXPECT_LE((window->geometry().topLeft() - primary.topLeft()).manhattanLength(), 60);
        } else {
            EXPECT_EQ(window->contentBounds(), c.expected) << c.stored;
        }
        // Deleted so that the next case's onlyMainWindow finds exactly the window it opens.
        delete window;
    }
}

TEST_F(AppTest, NewWindowsShareOneCounter)
{
    // Main windows and layout editors draw their numbers from one counter: Corvano 1, Untitled 2,
    // Corvano 3.
    app->newCorvanoAction();
    app->newPageLayoutAction();
    // A window from openWindow is titled plainly and takes no number, so the next one is 3.
    app->openWindow(); // not counted
    app->newCorvanoAction();
    QStringList titles;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<BaseWindow*>(w))
            titles.append(w->windowTitle());
    }
    // Sorted because the order of top-level widgets is not fixed.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Corvano", "Corvano 1", "Corvano 3", "Untitled 2"}));
    EXPECT_EQ(windowsOf<LayoutWindow>().size(), 1);
}

TEST_F(AppTest, QuitAsksOnceAndThenClosesEverything)
{
    app->newCorvanoAction();
    app->newCorvanoAction();
    app->newPageLayoutAction();
    for (CorvanoWindow* w : windowsOf<CorvanoWindow>())
        w->setWindowModified(true);

    // No answer is queued, so the question is declined and cancelClose reports the quit as
    // cancelled.
    EXPECT_TRUE(app->cancelClose()); // Escape: quitting is cancelled
    // Two modified main windows and an editor still produce a single question.
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message,
              QStringLiteral("There are unprinted photos and/or unsaved layout windows."));
    EXPECT_EQ(presenter.messages[0].explanation, QStringLiteral("Are you sure you want to quit?"));
    EXPECT_FALSE(app->isQuitting());

    // The answer is given by position, looked up from the buttons the first question offered.
    presenter.messageAnswers = {int(presenter.messages[0].buttons.indexOf(QStringLiteral("Quit")))};
    app->quitAction();
    // The quit adds one question, its own, and no window asks again while closing.
    EXPECT_EQ(presenter.messages.size(), 2); // one question, no window asked again
    EXPECT_TRUE(app->isQuitting());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<BaseWindow*>(w) && w->isVisible());
}

TEST_F(AppTest, QuitWithNothingChangedAsksNothing)
{
    ASSERT_TRUE(app->open());
    presenter.messages.clear();
    app->imageFiltersAction();
    EXPECT_TRUE(app->filters->isVisible());
    // An open palette with no changed documents lets the quit go ahead without any dialog.
    EXPECT_FALSE(app->cancelClose());
    EXPECT_TRUE(presenter.messages.isEmpty());
}

TEST_F(AppTest, ClosingAChangedWindowAsks)
{
    app->newCorvanoAction();
    app->newPageLayoutAction();
    for (BaseWindow* w : windowsOf<BaseWindow>())
        w->setWindowModified(true);
    CorvanoWindow* main = windowsOf<CorvanoWindow>().first();
    LayoutWindow* editor = windowsOf<LayoutWindow>().first();
    // With no answer queued, each close is refused after its own question.
    EXPECT_FALSE(main->close());
    EXPECT_FALSE(editor->close());
    ASSERT_EQ(presenter.messages.size(), 2);
    // Main windows and layout editors ask in different words but with the same explanation and a
    // Close button.
    EXPECT_EQ(presenter.messages[0].message, QStringLiteral("These photos have not been printed."));
    EXPECT_EQ(presenter.messages[1].message, QStringLiteral("There are unsaved changes."));
    for (const MessageRequest& m : presenter.messages) {
        EXPECT_EQ(m.explanation, QStringLiteral("Are you sure you want to close the window?"));
        EXPECT_TRUE(m.buttons.contains(QStringLiteral("Close")));
    }
    // Answer 0 lets the main window's close go through.
    presenter.messageAnswers = {0};
    EXPECT_TRUE(main->close());
}

TEST_F(AppTest, ALayoutEditorInFrontShowsPlainUndoAndRedo)
{
    CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    QAction* undo = bar.item(QStringLiteral("EditUndo"));
    QAction* redo = bar.item(QStringLiteral("EditRedo"));
    // Captions such as a main window would leave behind. TearDown resets them for later tests.
    undo->setText(QStringLiteral("Undo Add Page")); // left by a main window
    redo->setText(QStringLiteral("Redo Rotate"));
    app->newPageLayoutAction();
    LayoutWindow* editor = windowsOf<LayoutWindow>().first();
    editor->activateWindow();
    // The menu bar follows the window in front, so the editor must really be active before the
    // enabling pass.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    bar.updateEnabling();
    // The editor leaves only the bare verb with a trailing space, and both commands disabled.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo "));
    EXPECT_EQ(redo->text(), QStringLiteral("Redo "));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

TEST_F(AppTest, SetFrameReachesBothPalettesUntilQuitting)
{
    ASSERT_TRUE(app->open());
    // The constructor arguments only build a frame to pass around; the test compares pointers.
    const PictureFramePtr frame = std::make_shared<PictureFrame>(nullptr, nullptr, 1, 1, 2, 3);
    app->setFrame(frame);
    EXPECT_EQ(app->targetFrame, frame);
    EXPECT_EQ(app->filters->getTargetFrame(), frame);
    EXPECT_EQ(app->faw->getTargetFrame(), frame);
    // Clearing the frame reaches the attribute palette as well as App.
    app->setFrame(nullptr);
    EXPECT_EQ(app->targetFrame, nullptr);
    EXPECT_EQ(app->faw->getTargetFrame(), nullptr);
    app->setFrame(frame);
    // Nothing is changed, so the quit is allowed and App is now quitting.
    EXPECT_FALSE(app->cancelClose());
    app->setFrame(nullptr);
    // Once quitting, setFrame no longer changes the target.
    EXPECT_EQ(app->targetFrame, frame); // kept once quitting was allowed
}

TEST_F(AppTest, PageSetup)
{
    EXPECT_EQ(app->getPrinter(), nullptr);
    presenter.pageSetupAnswers = {false};
    // With false, a cancelled setup leaves no printer.
    EXPECT_FALSE(app->doPageSetup(false)); // the print command's first setup cancelled
    EXPECT_EQ(app->getPrinter(), nullptr);

    presenter.pageSetupAnswers = {false};
    // With true, a printer is kept even when the dialog is cancelled: full page, at 300 dpi or
    // more.
    EXPECT_FALSE(app->doPageSetup(true)); // File > Page Setup cancelled keeps it
    ASSERT_NE(app->getPrinter(), nullptr);
    EXPECT_TRUE(app->getPrinter()->fullPage());
    EXPECT_GE(app->getPrinter()->resolution(), 300);
    const int asked = presenter.pageSetupCount;
    // With a printer already set up, false returns true without asking again, so the count stays
    // the same.
    EXPECT_TRUE(app->doPageSetup(false));
    EXPECT_EQ(presenter.pageSetupCount, asked);
}

TEST_F(AppTest, DocumentsFromOutsideOpenWhenTheyAreLayoutFiles)
{
    const QString layout = m_data.filePath(QStringLiteral("Two Up.LAY"));
    // The file is written with CR LF line ends and an upper-case extension.
    writeFile(layout, layoutText("Two Up").replace('\r', "\r\n"));
    writeFile(m_data.filePath(QStringLiteral("photo.jpg")), "x");
    // A file that is not a layout, and a missing one, open nothing.
    app->openDocument(m_data.filePath(QStringLiteral("photo.jpg")));
    app->openDocument(m_data.filePath(QStringLiteral("missing.lay")));
    EXPECT_TRUE(windowsOf<LayoutWindow>().isEmpty());
    app->openDocument(layout);
    ASSERT_EQ(windowsOf<LayoutWindow>().size(), 1);
    LayoutWindow* editor = windowsOf<LayoutWindow>().first();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Two Up"));
    // The editor holds the text with bare carriage returns, so the LF bytes of CR LF are dropped
    // on reading.
    EXPECT_EQ(editor->getLayout(), QString::fromLatin1(layoutText("Two Up")));

    presenter.fileAnswers = {QString()};
    app->fileOpenAction(); // cancelled
    EXPECT_EQ(windowsOf<LayoutWindow>().size(), 1);
    // The open dialog's filter offers layout files.
    EXPECT_TRUE(presenter.fileRequests.last().filter.contains(QStringLiteral("*.lay")));

    // A file beyond the size of any layout is no layout: the editor does not
    // take its first megabyte as if it were the whole text.
    const QString huge = m_data.filePath(QStringLiteral("Huge.lay"));
    // Over 2 MiB of padding makes this file larger than any layout. It is refused with a message
    // rather than read in part.
    writeFile(huge, layoutText("Huge") + QByteArray(2 << 20, ' '));
    presenter.messages.clear();
    app->openDocument(huge);
    EXPECT_EQ(windowsOf<LayoutWindow>().size(), 1);
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message, QStringLiteral("The layout could not be opened."));
}

TEST_F(AppTest, StartedWithALayoutFileOpensOnlyItsEditor)
{
    writeFile(shipped(QStringLiteral("a.lay")), layoutText("A"));
    const QString layout = m_data.filePath(QStringLiteral("Mine.lay"));
    writeFile(layout, layoutText("Mine"));
    ASSERT_TRUE(app->start({layout}));
    EXPECT_TRUE(windowsOf<CorvanoWindow>().isEmpty());
    ASSERT_EQ(windowsOf<LayoutWindow>().size(), 1);
    EXPECT_EQ(windowsOf<LayoutWindow>().first()->windowTitle(), QStringLiteral("Mine"));
}

TEST_F(AppTest, StartedWithNothingToOpenShowsAMainWindow)
{
    writeFile(shipped(QStringLiteral("a.lay")), layoutText("A"));
    writeFile(m_data.filePath(QStringLiteral("photo.jpg")), "x");
    ASSERT_TRUE(app->start({m_data.filePath(QStringLiteral("photo.jpg"))}));
    EXPECT_TRUE(windowsOf<LayoutWindow>().isEmpty());
    ASSERT_NE(onlyMainWindow(), nullptr);
    EXPECT_TRUE(onlyMainWindow()->isVisible());
}

TEST_F(AppTest, EachApplicationCommandReachesAppThroughTheMenus)
{
    writeFile(shipped(QStringLiteral("a.lay")), layoutText("A"));
    ASSERT_TRUE(app->open());
    CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    // A fatal assertion inside the lambda returns only from the lambda. The command is then not
    // triggered, and the checks that follow fail instead.
    auto trigger = [&bar](const char* name) {
        QAction* action = bar.item(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        // The enabling pass runs before each trigger, so isEnabled reflects the current front
        // window.
        bar.updateEnabling();
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    };

    trigger("NewCorvano");
    ASSERT_EQ(windowsOf<CorvanoWindow>().size(), 1);
    CorvanoWindow* main = windowsOf<CorvanoWindow>().first();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Corvano 1"));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // The main window must be in front, because commands go to the front window before App.
    ASSERT_EQ(bar.frontWindow(), main); // from here on the main window sees each command first

    trigger("NewPageLayout");
    ASSERT_EQ(windowsOf<LayoutWindow>().size(), 1);
    EXPECT_EQ(windowsOf<LayoutWindow>().first()->windowTitle(), QStringLiteral("Untitled 2"));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    trigger("FileOpen");
    EXPECT_EQ(presenter.fileRequests.size(), 1);
    trigger("FilePageSetup");
    EXPECT_EQ(presenter.pageSetupCount, 1);
    trigger("ImageFilters");
    EXPECT_TRUE(app->filters->isVisible());
    trigger("ImageAttributes");
    EXPECT_TRUE(app->faw->isVisible());
    // The message text is compared exactly as the program shows it.
    trigger("SpecialReloadLayouts");
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message,
              QStringLiteral("The layouts have be reloaded. Only new windows will show any new layouts."));
    QDir(user(QString())).removeRecursively();
    QDir(m_data.filePath(QStringLiteral("Corvano"))).removeRecursively();
    // A plain file where the user's folder belongs means no folder can be made, so the command
    // only beeps.
    writeFile(m_data.filePath(QStringLiteral("Corvano")), "a file where the folder should be");
    const int beeps = presenter.beeps;
    trigger("SpecialOpenLayoutDirectory");
    EXPECT_EQ(presenter.beeps, beeps + 1);

    // The card tools and the Help windows are bound to App: shown and usable.
    for (const char* name : {"DigitalPictureFrameConvertPhotos", "DigitalPictureFrameDeleteDotFiles",
                             "HelpAboutCorvano", "HelpPreferences"}) {
        EXPECT_TRUE(bar.item(QString::fromLatin1(name))->isVisible()) << name;
        EXPECT_TRUE(bar.item(QString::fromLatin1(name))->isEnabled()) << name;
    }
}

TEST_F(AppTest, ReloadTellsTheUserAndAVanishedFolderIsFatal)
{
    writeFile(shipped(QStringLiteral("a.lay")), layoutText("A"));
    ASSERT_TRUE(app->open());
    // A user template added after start-up is picked up by the reload.
    writeFile(user(QStringLiteral("b.lay")), layoutText("B"));
    app->specialReloadLayoutsAction();
    EXPECT_EQ(layoutNames(), (QStringList{"A", "B"}));
    // A reload both beeps and tells the user.
    EXPECT_EQ(presenter.beeps, 1);
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message,
              QStringLiteral("The layouts have be reloaded. Only new windows will show any new layouts."));

    // With the shipped folder gone, a reload through the menu path fails fatally.
    QDir(shipped(QString())).removeRecursively();
    app->menuAction(QStringLiteral("SpecialReloadLayouts"));
    ASSERT_EQ(presenter.messages.size(), 2);
    EXPECT_EQ(presenter.messages[1].message, kMissing);
    EXPECT_EQ(presenter.messages[1].explanation, kWillQuit);
    EXPECT_TRUE(app->failed());
}

TEST_F(AppTest, OpenLayoutDirectoryWithoutAFolderBeeps)
{
    // A file blocks the folder, so no external layout folder can exist and the path is empty.
    writeFile(m_data.filePath(QStringLiteral("Corvano")), "a file where the folder should be");
    EXPECT_EQ(app->getExternalLayoutFolder(), QString());
    app->specialOpenLayoutDirectoryAction();
    EXPECT_EQ(presenter.beeps, 1);
    EXPECT_TRUE(presenter.messages.isEmpty());
}

TEST_F(AppTest, OpenLayoutDirectoryTellsTheUserWhereTheFolderIsWhenTheDesktopCannotShowIt)
{
    const QString folder = app->getExternalLayoutFolder();
    ASSERT_FALSE(folder.isEmpty());
    // The first folder display succeeds, and nothing is said.
    presenter.showFolderAnswers = {true};
    app->specialOpenLayoutDirectoryAction();
    EXPECT_EQ(presenter.shownFolders, QStringList{folder});
    EXPECT_TRUE(presenter.messages.isEmpty());

    // When the folder cannot be shown, a message names the folder in native separators so the user
    // can find it.
    presenter.showFolderAnswers = {false}; // no file manager
    app->specialOpenLayoutDirectoryAction();
    EXPECT_EQ(presenter.shownFolders.size(), 2);
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message, QStringLiteral("The layout directory could not be opened."));
    EXPECT_TRUE(presenter.messages[0].explanation.contains(QDir::toNativeSeparators(folder)))
        << presenter.messages[0].explanation.toStdString();
}

TEST_F(AppTest, MessageBoxesWithoutATitleNameTheProgram)
{
    writeFile(shipped(QStringLiteral("a.lay")), layoutText("A"));
    ASSERT_TRUE(app->open());
    // Message boxes take this display name when they have no title of their own.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Corvano"));
}

// RC4 written out here, apart from the program's own, to read the file as another tool would.
QByteArray referenceRc4(const QByteArray& key, const QByteArray& data)
{
    // The key schedule: s starts as the identity permutation of 0..255.
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    // Each of the 256 steps mixes in the key bytes in turn, repeating the key as needed. The % 256
    // keeps j within 0..255.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key.at(i % key.size()))) % 256;
        std::swap(s[i], s[j]);
    }
    QByteArray out = data;
    // The keystream: i and j walk through s and swap as they go.
    for (int n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        // Each data byte is XORed with one keystream byte, so the same call both enciphers and
        // deciphers.
        out[n] = char(static_cast<unsigned char>(out[n]) ^ s[(s[i] + s[j]) % 256]);
    }
    return out;
}

TEST_F(AppTest, PreferencesFileIsTheCipherOfBase64LinesUnderTheBuildKey)
{
    // The build supplies the key as Base64 text.
    const QByteArray key = QByteArray::fromBase64(QByteArrayLiteral(CORVANO_PREFS_KEY));
    // 24 Base64 characters without padding decode to 24 / 4 * 3 = 18 bytes.
    ASSERT_EQ(QByteArrayLiteral(CORVANO_PREFS_KEY).size(), 24);
    ASSERT_EQ(key.size(), 18);

    app->loadPreferences();
    app->prefs()->setPreference(QLatin1String(PreferenceKeys::kWindowPosition), QStringLiteral("10 20 600 400"), false);
    // The true argument here is the call whose result is checked. The app.pref file read below
    // holds both entries.
    ASSERT_TRUE(app->prefs()->setPreference(QStringLiteral("JJMEMS89J87302"), QStringLiteral("1"), true));
    QFile file(m_data.filePath(QStringLiteral("Corvano/app.pref")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // The entry name does not appear in plain text in the file.
    EXPECT_FALSE(stored.contains(PreferenceKeys::kWindowPosition));

    // Deciphered, the file is Base64 name and value lines separated by CR. Two entries give
    // exactly four pieces, so the text has no trailing CR.
    const QList<QByteArray> lines = referenceRc4(key, stored).split('\r');
    ASSERT_EQ(lines.size(), 4);
    QMap<QByteArray, QByteArray> entries;
    for (int i = 0; i < 4; i += 2) {
        // With AbortOnBase64DecodingErrors the result is false on any bad character, which the
        // assertion below catches.
        const auto name = QByteArray::fromBase64Encoding(lines[i], QByteArray::AbortOnBase64DecodingErrors);
        const auto value = QByteArray::fromBase64Encoding(lines[i + 1], QByteArray::AbortOnBase64DecodingErrors);
        ASSERT_TRUE(name && value) << lines[i].toStdString();
        entries.insert(*name, *value);
    }
    EXPECT_EQ(entries.value(PreferenceKeys::kWindowPosition), QByteArray("10 20 600 400"));
    // The name was given in upper case and is stored in lower case.
    EXPECT_EQ(entries.value("jjmems89j87302"), QByteArray("1"));

    // The next start reads it back.
    app->resetState();
    app->loadPreferences();
    EXPECT_FALSE(app->useInches);
}

class Thrower : public QObject {
public:
    // Every event delivered to this object throws.
    bool event(QEvent*) override { throw std::runtime_error("boom"); }
};

TEST_F(AppTest, AnErrorEscapingAHandlerIsReportedAndFatal)
{
    app->newCorvanoAction();
    windowsOf<CorvanoWindow>().first()->setWindowModified(true);
    Thrower thrower;
    QEvent event(QEvent::User);
    // The exception leaves the handler during sendEvent, and the test then checks that App
    // reported it.
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_FALSE(presenter.messages.isEmpty());
    EXPECT_EQ(presenter.messages[0].message, QStringLiteral("An unexpected error occured."));
    EXPECT_EQ(presenter.messages[0].explanation, QStringLiteral("Corvano will shut down."));
    // The modified main window is not asked about: the failure skips the usual close questions.
    EXPECT_EQ(presenter.messages.size(), 1); // no question about the changed window
    EXPECT_TRUE(app->failed());
    // A failed App does not hold up the quit.
    EXPECT_FALSE(app->cancelClose());
}

} // namespace

namespace {

TEST_F(AppTest, SplashScreenLoadsOnceItIsThere)
{
    // Called twice with no picture in place: each call looks for the file again and still finds
    // nothing.
    EXPECT_EQ(SplashScreen(), nullptr);
    EXPECT_EQ(SplashScreen(), nullptr);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(m_resources.filePath(QStringLiteral("Splash Screen.png"))));
    // Once the file exists, the next call loads it.
    const PicturePtr loaded = SplashScreen();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), QSize(40, 30));
    QFile::remove(m_resources.filePath(QStringLiteral("Splash Screen.png")));
    // Loaded once, the same picture is returned even after its file is removed.
    EXPECT_EQ(SplashScreen(), loaded); // kept for the rest of the run
}

} // namespace
