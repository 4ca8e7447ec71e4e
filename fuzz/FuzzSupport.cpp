/*
 * Sets up each libFuzzer process and gives the model a window-less page host. initialize points
 * the XDG folders at a temporary directory, then creates the App, installs a scripted dialog
 * presenter and initializes the Globals tables. FuzzHost keeps its pages in a plain list and
 * renumbers them from 1 after adding, deleting or inserting a page.
 */
#include "FuzzSupport.h"

#include "app/App.h"
#include "common/ScriptedDialogPresenter.h"
#include "core/Globals.h"
#include "model/Page.h"
#include "model/PictureFrame.h"

#include <QDir>
#include <QTemporaryDir>

namespace FuzzSupport {

void initialize(int* argc, char*** argv)
{
    // Set before the App exists, because Qt picks the platform plugin when the application object
    // is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the folder, and every preference or layout written into it, lasts for the whole
    // process.
    static QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toLocal8Bit());
    QDir().mkpath(QDir(home.path()).filePath("data"));
    // Lives for the whole process; libFuzzer exits without returning here.
    static App* app = new App(*argc, *argv);
    static ScriptedDialogPresenter presenter;
    // The presenter is static, so the pointer given to DialogPresenter stays valid.
    DialogPresenter::setCurrent(&presenter);
    Globals::initialize();
    (void)app;
}

void flushEvents()
{
    // With nullptr as receiver, this runs every pending deleteLater now, which deletes windows
    // closed with WA_DeleteOnClose without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace FuzzSupport

void FuzzHost::selectFrame(const PictureFramePtr& frame)
{
    for (const PagePtr& page : pages)
        page->deselectAllFrames();
    if (frame)
        frame->selectPicture(true);
    updateView(true);
}

void FuzzHost::updateView(bool redraw)
{
    if (redraw)
        for (const PagePtr& page : pages)
            page->update();
}

void FuzzHost::addPage(const PagePtr& page)
{
    if (page)
        pages.append(page);
    renumberPages();
}

void FuzzHost::deleteLastPage()
{
    // No renumbering is needed here: the pages before the last one keep their numbers.
    if (!pages.isEmpty())
        pages.removeLast();
}

void FuzzHost::deletePage(int index)
{
    if (index >= 0 && index < pages.size())
        pages.removeAt(index);
    renumberPages();
}

void FuzzHost::insertPage(const PagePtr& page, int index)
{
    // The index is clamped into range: with two pages, -3 inserts first and 10 appends.
    if (page)
        pages.insert(std::clamp(index, 0, int(pages.size())), page);
    renumberPages();
}

void FuzzHost::renumberPages()
{
    for (int i = 0; i < pages.size(); ++i)
        pages[i]->pageNumber = i + 1;
}
