#pragma once
// The application object: the state every window shares (kept in AppState, which the
// windows reach), the application's events and the application-level menu commands.
#include "core/AppState.h"
#include "core/Globals.h"
#include "model/ModelTypes.h"

#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class FiltersWindow;
class FrameAttributeWindow;
class PreferenceDocument;
class QPrinter;

class App : public QApplication, public AppState {
    Q_OBJECT
public:
    // Does nothing of its own; the start-up work is open(), run from main().
    App(int& argc, char** argv);
    ~App() override;

    // The running application object (nullptr before it exists).
    static App* instance();

    // State beside AppState's, which nothing below the application reads.
    bool byPassWarnings = false;
    int iconHeight = 100;                // height of the templates' icons in pixels, for the model
    FiltersWindow* filters = nullptr;    // the two palettes, made hidden by open()
    FrameAttributeWindow* faw = nullptr; // the frame attributes palette

    // Events.
    // Start-up: preferences, tables, resources check, frame sizes, layouts,
    // palettes. False when the program cannot go on (it then exits non-zero).
    bool open();
    // The process-wide settings, made before anything else runs (Qt's own start writes to
    // stderr, which may be a file under a size limit): a file-size limit makes writes fail
    // instead of killing the process.
    static void prepareProcess();
    // The program's start: open(), then the documents handed over on the command line, then a
    // main window unless one of them showed a document window. False as open().
    bool start(const QStringList& documents);
    // Opens a main window when no document window is visible.
    void activate();
    // Asked before quitting: true cancels. Asks once when a window holds changes.
    bool cancelClose();
    // A document handed over from outside: layout files open in the layout editor.
    void openDocument(const QString& path);
    // An error that escaped an event handler: tells the user and quits with a failure status.
    void unhandledException(const QString& what);
    // The quit command: cancelClose, then every window closes without asking again.
    void quitAction();
    bool isQuitting() const override { return m_quittingFlag; }
    // True after a fatal error: the program exits with a failure status.
    bool failed() const { return m_forceQuit; }

    // Menu commands bound to App, by item name; true when the name is App's.
    bool menuAction(const QString& itemName);
    void newCorvanoAction();
    void newPageLayoutAction();
    void fileOpenAction();
    void filePageSetupAction();
    void imageAttributesAction();
    void imageFiltersAction();
    void specialOpenLayoutDirectoryAction();
    void specialReloadLayoutsAction();
    // The picture-frame card tools: both windows are modal and made anew each time.
    void digitalPictureFrameConvertPhotosAction();
    void digitalPictureFrameDeleteDotFilesAction();
    // The three windows of the Help menu: a new modal preferences dialog, the
    // about window that stays, and the console.
    void helpPreferencesAction();
    void helpAboutCorvanoAction();
    void helpShowConsoleAction();
    // A new about window, shown modally; with autoClose it closes itself after 3 seconds.
    void aboutWindowAction(bool autoClose);

    // Services.
    void addLayout(const QString& text);
    void checkLayouts();
    // A page setup in place: with show, the page setup dialog; without, only
    // when there is none yet.
    bool doPageSetup(bool show) override;
    // The shipped templates' folder, "" when it is missing or not a folder.
    QString getApplicationLayoutFolder() const;
    // The user's templates' folder, made when missing; "" when it cannot be had.
    QString getExternalLayoutFolder() const override;
    // The one printer, high resolution, full page; nullptr before any page setup.
    QPrinter* getPrinter() const override { return m_printer.get(); }
    // Resources/ beside the program, else ../share/corvano/ when installed.
    QString getResourceFolder() const override;
    void loadDefaults() override;
    void loadFrameSizes() override;
    void loadLayouts() override;
    // Opens a layout file in a layout editor window; nothing for "". A file that
    // is no valid layout is refused with a message.
    void openAction(const QString& path);
    // A main window at the remembered position.
    void openWindow();
    void setFrame(PictureFramePtr frame) override;
    // The program's menu bar, built on first use.
    SharedMenus& menus() override;

    // For tests: another Resources folder ("" restores the program's own).
    void setResourceFolder(const QString& folder) { m_resourceFolderOverride = folder; }
    // For tests: makes the preferences store, as start-up does.
    void loadPreferences();
    // For tests: another preferences store in place of the program's own.
    void setPreferenceDocument(std::unique_ptr<PreferenceDocument> prefs);
    // For tests: the state before start-up (windows are the caller's to close).
    void resetState();

    bool notify(QObject* receiver, QEvent* event) override;

    // No layout at all: the preferences cipher's key, decoded from the build setting.
    static QByteArray getLastLayout();

private:
    void addFrameSize(double width, double height, bool custom);
    bool checkForResources();
    void rebuildFrameSizeMenu();
    void fatalQuit();

    bool m_forceQuit = false;
    bool m_quittingFlag = false;
    int m_windowNumber = 1;
    std::unique_ptr<QPrinter> m_printer;
    QString m_resourceFolderOverride;
};
