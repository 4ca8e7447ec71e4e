/*
 * The application object and the state the whole program shares: the preferences document, the
 * display unit, layouts, frame sizes, the printer, the two palette windows and the target frame.
 * start runs open, which loads effect bundles, preferences, Globals, resources, frame sizes and
 * layouts, then opens documents and makes sure a window is showing. fatalQuit sets m_forceQuit,
 * which makes open return false and cancelClose stop asking. notify turns any exception escaping
 * an event handler into that same fatal quit. loadDefaults carries a change of unit to the
 * paper-size names, the frame-size menu, every document window and the attribute palette.
 */
#include "app/App.h"

#include "app/CorvanoMenuBar.h"
#include "cardtools/CardToolThread.h"
#include "core/BaseFloatingWindow.h"
#include "core/BaseWindow.h"
#include "core/FrameSizeMenus.h"
#include "core/GUDialogs.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "core/WindowPosition.h"
#include "dialogs/ConsoleUtilities.h"
#include "filters/FiltersWindow.h"
#include "mainwindow/CorvanoWindow.h"
#include "mainwindow/FrameAttributeWindow.h"
#include "model/Layout.h"
#include "model/LayoutFile.h"
#include "model/LayoutLibrary.h"
#include "platform/Cipher.h"
#include "platform/NumberText.h"
#include "pluginhost/EffectBindings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <csignal>
#include <exception>

namespace {

// Shared by checkForResources and loadLayouts, which both end the program when the Layouts folder
// is missing.
const QString kMissingResources = QStringLiteral("The Corvano application is missing internal resources.");
const QString kWillQuit = QStringLiteral("Corvano will now quit.");

// The top-level widgets that are document windows or floating palettes; the destructor, fatalQuit
// and quitAction close or delete these.
QList<QWidget*> documentAndPaletteWindows()
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<BaseWindow*>(w) || qobject_cast<BaseFloatingWindow*>(w))
            windows.append(w);
    }
    return windows;
}
} // namespace

// The lambdas capture this; the destructor resets the source, so the model never calls into a
// destroyed App.
App::App(int& argc, char** argv) : QApplication(argc, argv)
{
    // The document reads the display unit and the icons' height from the shared state.
    ModelSettings::setSource({[this] { return useInches; }, [this] { return iconHeight; }});
}

App::~App()
{
    // A card tool's work let go by its window finishes before the program ends.
    CardToolThread::endAll();
    ConsoleUtilities::reset();
    qDeleteAll(documentAndPaletteWindows());
    filters = nullptr;
    faw = nullptr;
    CorvanoMenuBar::release();
    ModelSettings::setSource({});
}

App* App::instance()
{
    return qobject_cast<App*>(QCoreApplication::instance());
}

bool App::open()
{
    // Titles of message boxes without their own name the program. The application name, not a
    // display name: the platform would add a display name to every window's title.
    setApplicationName(QStringLiteral("Corvano"));
    CorvanoMenuBar& menuBar = CorvanoMenuBar::instance();
    if (QAction* console = menuBar.item(QStringLiteral("HelpShowConsole")))
        console->setVisible(false);
    // The effect bundles come first, so every member the program calls is bound before any
    // window exists; a bundle that is missing only disables the filters that need it.
    const QStringList bundleProblems = EffectBindings::loadBundles();
    // Preferences come before the Globals tables and the frame sizes, so the display unit is
    // already known when their labels are built.
    loadPreferences();
    Globals::initialize();
    // On failure, checkForResources has already shown the error and called fatalQuit.
    if (!checkForResources())
        return false;
    // The program's icon on every window: ours from Resources, else the installed theme's.
    setDesktopFileName(QStringLiteral("corvano"));
    const QString icon = QDir(getResourceFolder()).filePath(QStringLiteral("corvano.png"));
    setWindowIcon(QFileInfo(icon).isFile() ? QIcon(icon) : QIcon::fromTheme(QStringLiteral("corvano")));
    if (!bundleProblems.isEmpty())
        GUDialogs::showError(bundleProblems.join(QLatin1Char('\n')),
                             QStringLiteral("Corvano starts without the filters that need it."));
    loadFrameSizes();
    loadLayouts();
    // loadLayouts calls fatalQuit when the Layouts folder cannot be found.
    if (m_forceQuit)
        return false;
    // Only a warning: with no layouts, open still succeeds.
    checkLayouts();
    // The palettes are created only once; a second call to open keeps the ones that exist.
    if (!filters)
        filters = new FiltersWindow();
    if (!faw)
        faw = new FrameAttributeWindow();
    // False if anything above set m_forceQuit, for example through fatalQuit.
    return !m_forceQuit;
}

void App::prepareProcess()
{
    // Under a file-size limit (a shell's ulimit -f, a session or sandbox limit) a write past it
    // raises SIGXFSZ, which ends the process with every open window. Ignored, the write fails
    // with EFBIG and reaches the save's own failure message.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool App::start(const QStringList& documents)
{
    // A failed open returns before any document is opened or any window is shown.
    if (!open())
        return false;
    for (const QString& path : documents)
        openDocument(path);
    // A blank window opens only when none of the documents above left a visible document window.
    activate();
    return true;
}

void App::resetState()
{
    // Brings the shared fields back to their starting values and releases the printer and the
    // preferences; the palettes and the loaded bundles are left alone.
    m_forceQuit = false;
    m_quittingFlag = false;
    m_windowNumber = 1;
    m_printer.reset();
    m_prefs.reset();
    layouts.clear();
    frameSizeList.clear();
    targetFrame.reset();
    useInches = true;
    setQuitOnLastWindowClosed(true);
}

void App::activate()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<BaseWindow*>(w) && w->isVisible())
            return;
    }
    openWindow();
}

// Returns true to keep the program running. Only the first dirty window leads to a question; when
// none is dirty, or a forced quit is under way, the program quits without asking.
bool App::cancelClose()
{
    if (m_forceQuit) {
        m_quittingFlag = true;
        return false;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<BaseWindow*>(w);
        if (!window || !window->isDirty())
            continue;
        if (GUDialogs::showChoice(QStringLiteral("There are unprinted photos and/or unsaved layout windows."),
                                  QStringLiteral("Are you sure you want to quit?"), QStringLiteral("Quit"))) {
            m_quittingFlag = true;
            return false;
        }
        return true;
    }
    m_quittingFlag = true;
    return false;
}

void App::openDocument(const QString& path)
{
    // Paths that are not layout files, or are not regular files, are ignored without a message.
    if (LayoutFile::isLayoutFile(path) && QFileInfo(path).isFile())
        openAction(path);
}

void App::unhandledException(const QString& what)
{
    // Every exception leads to the same message, whatever it says.
    Q_UNUSED(what);
    GUDialogs::showError(QStringLiteral("An unexpected error occured."), QStringLiteral("Corvano will shut down."));
    fatalQuit();
}

void App::fatalQuit()
{
    // Set before the windows close, so cancelClose returns false without showing a dialog.
    m_forceQuit = true;
    m_quittingFlag = true;
    // Keeps the closing windows from starting a normal quit, so the exit code stays 1.
    setQuitOnLastWindowClosed(false);
    for (QWidget* w : documentAndPaletteWindows())
        w->close();
    QCoreApplication::exit(1);
}

void App::quitAction()
{
    if (cancelClose())
        return;
    // Every window closes without asking again.
    for (QWidget* w : documentAndPaletteWindows())
        w->close();
    QCoreApplication::quit();
}

bool App::notify(QObject* receiver, QEvent* event)
{
    try {
        // Catches an exception from any event handler; after the error is handled, the event
        // counts as not handled.
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        unhandledException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        unhandledException(QString());
    }
    return false;
}

void App::addLayout(const QString& text)
{
    LayoutLibrary(layouts).add(text);
}
void App::checkLayouts()
{
    if (layouts.isEmpty()) {
        GUDialogs::showError(
            QStringLiteral("There are no installed layouts, so you will not be able to create pages for your photos!"),
            QStringLiteral("Either reinstall the layouts that came with Corvano or create your own layouts and place "
                           "them in the Layouts folder next to the Corvano application and restart Corvano."));
    }
}

QString App::getResourceFolder() const
{
    // The override comes first, then a Resources folder next to the executable, then
    // ../share/corvano (for /usr/bin this is /usr/share/corvano). If neither exists, the missing
    // path beside the executable is returned, so the isDir checks of callers report missing
    // resources.
    if (!m_resourceFolderOverride.isEmpty())
        return m_resourceFolderOverride;
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(QStringLiteral("Resources"));
    if (QFileInfo(beside).isDir())
        return beside;
    const QString installed = QDir::cleanPath(programDir.filePath(QStringLiteral("../share/corvano")));
    if (QFileInfo(installed).isDir())
        return installed;
    return beside;
}

QString App::getApplicationLayoutFolder() const
{
    const QString folder = QDir(getResourceFolder()).filePath(QStringLiteral("Layouts"));
    // Empty when the folder is missing, which checkForResources and loadLayouts treat as missing
    // resources.
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString App::getExternalLayoutFolder() const
{
    // Empty when there is no writable data location or the folder cannot be made; loadLayouts then
    // scans only the bundled layouts.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = QDir(base).filePath(QStringLiteral("Corvano/Layouts"));
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QString();
    return folder;
}

bool App::checkForResources()
{
    if (!getApplicationLayoutFolder().isEmpty())
        return true;
    GUDialogs::showError(kMissingResources, kWillQuit);
    fatalQuit();
    return false;
}

namespace {
constexpr bool isBase64Key(const char* key)
{
    // Rejects any character outside the Base64 alphabet, '=' padding included, and requires
    // exactly 24 characters, which is 24 × 6 / 8 = 18 bytes.
    int n = 0;
    for (; key[n]; ++n) {
        const char c = key[n];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return false;
    }
    return n == 24;
}
// A key that does not decode would leave the preferences file unciphered.
static_assert(isBase64Key(CORVANO_PREFS_KEY), "CORVANO_PREFS_KEY must be 24 Base64 characters (18 bytes)");
} // namespace

QByteArray App::getLastLayout()
{
    return Cipher::decodeBase64(QByteArrayLiteral(CORVANO_PREFS_KEY)).value_or(QByteArray());
}

void App::loadPreferences()
{
    // Replaces any earlier document; loadDefaults then applies the values read from it.
    m_prefs = std::make_unique<PreferenceDocument>(QStringLiteral("Corvano"), QStringLiteral("app"), getLastLayout());
    loadDefaults();
}

void App::setPreferenceDocument(std::unique_ptr<PreferenceDocument> prefs)
{
    m_prefs = std::move(prefs);
}

void App::loadDefaults()
{
    const bool wasInches = useInches;
    // Any stored unit whose Val is non-zero turns inches off.
    useInches = Val(m_prefs ? m_prefs->getPreference(QLatin1String(PreferenceKeys::kMeasurementUnit)) : QString()) == 0;
    // The paper-size names carry the unit: rebuild them when it changed.
    if (wasInches != useInches && !Globals::psLookup.isEmpty())
        Globals::loadPaperSizes();
    rebuildFrameSizeMenu();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<BaseWindow*>(w))
            window->updateMeasurements();
    }
    if (faw)
        faw->populateDimensions();
}

void App::addFrameSize(double width, double height, bool custom)
{
    frameSizeList.append(Globals::FrameDimension{width, height, custom});
}

void App::loadFrameSizes()
{
    // The five built-in sizes always come first in this order, and stored custom sizes follow from
    // index 5, each marked custom.
    frameSizeList.clear();
    addFrameSize(5, 3, false);
    addFrameSize(4, 4, false);
    addFrameSize(6, 4, false);
    addFrameSize(7, 5, false);
    addFrameSize(8, 10, false);
    const QString stored =
        m_prefs ? m_prefs->getPreference(QLatin1String(PreferenceKeys::kCustomFrameSizes)) : QString();
    for (const Globals::FrameDimension& size : Globals::parseCustomFrameSizes(stored))
        addFrameSize(size.width, size.height, true);
    rebuildFrameSizeMenu();
}

void App::rebuildFrameSizeMenu()
{
    // The labels are made when the entries are built, so rebuilding brings them into the current unit.
    if (QMenu* menu = CorvanoMenuBar::instance().submenu(QStringLiteral("ImageFrameSize")))
        Globals::buildFrameSizeMenu(frameSizeList, menu, true);
}

void App::loadLayouts()
{
    // Cleared first, so a reload does not duplicate entries; the bundled folder is scanned before
    // the user's.
    layouts.clear();
    const QString bundle = getApplicationLayoutFolder();
    if (bundle.isEmpty()) {
        GUDialogs::showError(kMissingResources, kWillQuit);
        fatalQuit();
        return;
    }
    LayoutLibrary library(layouts);
    library.scanFolder(bundle);
    const QString user = getExternalLayoutFolder();
    if (!user.isEmpty())
        library.scanFolder(user);
}

void App::openWindow()
{
    auto* window = new CorvanoWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QString stored = m_prefs ? m_prefs->getPreference(QLatin1String(PreferenceKeys::kWindowPosition)) : QString();
    // With no primary screen, each side is 1 << 24 = 16,777,216 pixels, so decode never rejects a
    // stored size because of the desktop.
    const QSize desktop =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualSize() : QSize(1 << 24, 1 << 24);
    // The stored numbers are the content area's, below the menu bar.
    if (const std::optional<QRect> remembered =
            WindowPosition::decode(stored, CorvanoWindow::minimumContentSize(), desktop)) {
        QRect bounds = *remembered;
        // A position left from a screen that is gone: same size, on the primary screen.
        bool onScreen = false;
        // The bounds are on screen if they meet any screen's geometry. If not, they keep their
        // size and move to the primary screen's available top-left, moved down by the menu bar's
        // height, because the bounds describe the content area.
        for (const QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->geometry().intersects(bounds);
        if (!onScreen) {
            if (const QScreen* primary = QGuiApplication::primaryScreen())
                bounds.moveTopLeft(primary->availableGeometry().topLeft() + QPoint(0, window->menuBarHeight()));
        }
        // When decode gives nothing, the window keeps its default geometry.
        window->setContentBounds(bounds);
    }
    window->show();
}

SharedMenus& App::menus()
{
    return CorvanoMenuBar::instance();
}

void App::setFrame(PictureFramePtr frame)
{
    // While quitting, frame changes are ignored, so the palettes are not retargeted while windows
    // close.
    if (m_quittingFlag)
        return;
    targetFrame = frame;
    // Before open has created both palettes, only targetFrame is recorded.
    if (filters && faw) {
        filters->setTargetFrame(frame);
        faw->setTargetFrame(frame);
    }
}
