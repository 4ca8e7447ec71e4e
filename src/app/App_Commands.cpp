// The menu commands bound to App: new windows, opening layouts, page setup, the
// palettes, the layout folder, the card tools and the Help menu's windows.
#include "app/App.h"

#include "app/CorvanoMenuBar.h"
#include "cardtools/DeleteDotFilesWindow.h"
#include "cardtools/PhotoConvertWindow.h"
#include "core/GUDialogs.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/ConsoleUtilities.h"
#include "dialogs/PreferenceWindow.h"
#include "filters/FiltersWindow.h"
#include "layouteditor/LayoutWindow.h"
#include "mainwindow/CorvanoWindow.h"
#include "mainwindow/FrameAttributeWindow.h"
#include "model/LayoutFile.h"
#include "platform/DialogPresenter.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QHash>
#include <QPageSize>
#include <QPrinter>

// Maps an item name to App's handler through a table built once, on the first call. An unknown
// name gives a null member pointer, so the call returns false and nothing runs. route() reaches
// this only after the front document window has declined the item.
bool App::menuAction(const QString& itemName)
{
    static const QHash<QString, void (App::*)()> handlers = {
        {QStringLiteral("FileOpen"), &App::fileOpenAction},
        {QStringLiteral("FilePageSetup"), &App::filePageSetupAction},
        {QStringLiteral("ImageAttributes"), &App::imageAttributesAction},
        {QStringLiteral("ImageFilters"), &App::imageFiltersAction},
        {QStringLiteral("NewPageLayout"), &App::newPageLayoutAction},
        {QStringLiteral("NewCorvano"), &App::newCorvanoAction},
        {QStringLiteral("SpecialOpenLayoutDirectory"), &App::specialOpenLayoutDirectoryAction},
        {QStringLiteral("SpecialReloadLayouts"), &App::specialReloadLayoutsAction},
        {QStringLiteral("FileQuit"), &App::quitAction},
        {QStringLiteral("DigitalPictureFrameConvertPhotos"), &App::digitalPictureFrameConvertPhotosAction},
        {QStringLiteral("DigitalPictureFrameDeleteDotFiles"), &App::digitalPictureFrameDeleteDotFilesAction},
        {QStringLiteral("HelpPreferences"), &App::helpPreferencesAction},
        {QStringLiteral("HelpAboutCorvano"), &App::helpAboutCorvanoAction},
        {QStringLiteral("HelpShowConsole"), &App::helpShowConsoleAction},
    };
    if (const auto handler = handlers.value(itemName)) {
        (this->*handler)();
        return true;
    }
    return false;
}

// A new main window with no owner: WA_DeleteOnClose frees it when it closes. m_windowNumber starts
// at 1 and both kinds of new window share it, so a first main window gets " 1" added to its title
// and a page layout made after it becomes "Untitled 2".
void App::newCorvanoAction()
{
    auto* window = new CorvanoWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(window->windowTitle() + QLatin1Char(' ') + Str(m_windowNumber));
    ++m_windowNumber;
    window->show();
}

void App::newPageLayoutAction()
{
    auto* window = new LayoutWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Untitled ") + Str(m_windowNumber));
    ++m_windowNumber;
    window->show();
}

// The chosen path goes straight to openAction, which does nothing for an empty path.
void App::fileOpenAction()
{
    FileRequest request;
    request.filter = LayoutFile::layoutFilter();
    openAction(DialogPresenter::current().openFile(request));
}

void App::filePageSetupAction()
{
    doPageSetup(true);
}

// faw and filters stay null until open() makes them, so before that these commands do nothing.
// Afterwards they show and raise the one existing palette rather than making another.
void App::imageAttributesAction()
{
    if (faw) {
        faw->show();
        faw->raise();
    }
}

void App::imageFiltersAction()
{
    if (filters) {
        filters->show();
        filters->raise();
    }
}

// An empty folder from getExternalLayoutFolder only beeps. When the platform cannot show the
// folder, the error gives its native path so the user can go there by hand.
void App::specialOpenLayoutDirectoryAction()
{
    const QString folder = getExternalLayoutFolder();
    if (folder.isEmpty()) {
        DialogPresenter::current().beep();
        return;
    }
    if (!DialogPresenter::current().showFolder(folder))
        GUDialogs::showError(QStringLiteral("The layout directory could not be opened."),
                             QStringLiteral("Open it with a file manager: %1").arg(QDir::toNativeSeparators(folder)));
}

// loadLayouts can end in a fatal error that sets m_forceQuit; the confirmation is skipped then,
// since the program is quitting.
void App::specialReloadLayoutsAction()
{
    loadLayouts();
    if (m_forceQuit)
        return;
    DialogPresenter::current().beep();
    MessageRequest request;
    request.message = QStringLiteral("The layouts have be reloaded. Only new windows will show any new layouts.");
    request.buttons = {QStringLiteral("OK")};
    request.caution = false;
    DialogPresenter::current().showMessage(request);
}

// Each card tool is a stack object run modally: it is made anew, and exec() returns only once it
// closes, so nothing of it outlives the call.
void App::digitalPictureFrameConvertPhotosAction()
{
    PhotoConvertWindow window;
    window.exec();
}

void App::digitalPictureFrameDeleteDotFilesAction()
{
    FileRequest request;
    request.title = QStringLiteral("Select Folder for Cleaning");
    request.prompt = QStringLiteral("Please select a root folder to scan for \"._*\" files for deletion.");
    request.acceptLabel = QStringLiteral("Select");
    const QString folder = DialogPresenter::current().chooseFolder(request);
    // An empty answer from the folder chooser ends the command without opening the tool.
    if (folder.isEmpty())
        return;
    DeleteDotFilesWindow window(folder);
    window.exec();
}

void App::helpPreferencesAction()
{
    PreferenceWindow window;
    window.exec();
}

void App::helpAboutCorvanoAction()
{
    aboutWindowAction(false);
}

void App::helpShowConsoleAction()
{
    ConsoleUtilities::showConsole();
}

void App::aboutWindowAction(bool autoClose)
{
    AboutWindow window(autoClose);
    window.exec();
}

// show=true always shows the dialog and keeps the printer even when the user cancels it.
// show=false shows it only when there is no printer yet, and drops a cancelled new printer, so
// getPrinter() stays nullptr and the next call asks again.
bool App::doPageSetup(bool show)
{
    auto makePrinter = [] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setFullPage(true);
        // The first setup starts from the paper of the document in front, not from
        // the platform's default paper, so a first print needs no trip to Page Setup.
        double width = 0, height = 0;
        auto* front = qobject_cast<CorvanoWindow*>(CorvanoMenuBar::instance().frontWindow());
        // The size goes in as (short side, long side), and the orientation comes from the window's
        // own shape. A front page of 11 x 8.5 inches becomes QSizeF(8.5, 11) with Landscape. When
        // dimensions cannot be had or are not positive, the printer keeps its default paper.
        if (front && front->getCurrentPageDimensions(width, height) && width > 0 && height > 0) {
            printer->setPageSize(QPageSize(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Inch,
                                           QString(), QPageSize::FuzzyMatch));
            printer->setPageOrientation(width > height ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
        return printer;
    };
    if (show) {
        if (!m_printer)
            m_printer = makePrinter();
        return DialogPresenter::current().pageSetup(*m_printer);
    }
    if (m_printer)
        return true;
    m_printer = makePrinter();
    if (DialogPresenter::current().pageSetup(*m_printer))
        return true;
    m_printer.reset();
    return false;
}

// LayoutWindow::openFile gives nullptr when it refuses the file, so only a window that was really
// opened is shown; it then deletes itself on close.
void App::openAction(const QString& path)
{
    if (path.isEmpty())
        return;
    LayoutWindow* window = LayoutWindow::openFile(path);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
