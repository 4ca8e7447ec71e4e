#include "pageview/PageDisplay.h"

#include "model/Page.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

using Pieces = QList<PictureFrame::PrintPiece>;

// Waits for a page's pieces; with keepAlive the program's windows go on
// answering meanwhile (a progress dialog repaints, its Cancel can be clicked).
void waitFor(QFuture<Pieces> future, bool keepAlive)
{
    if (!keepAlive || future.isFinished()) {
        future.waitForFinished();
        return;
    }
    QFutureWatcher<Pieces> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    future.waitForFinished();
}

} // namespace

std::pair<int, int> PageDisplay::printRange(int firstPage, int lastPage) const
{
    return {firstPage <= 0 ? 1 : firstPage, lastPage <= 0 ? getPageCount() : std::min(lastPage, getPageCount())};
}

bool PageDisplay::hasPhotos(int firstPage, int lastPage) const
{
    return printCount(firstPage, lastPage) > 0;
}

int PageDisplay::printCount(int firstPage, int lastPage) const
{
    const auto [first, last] = printRange(firstPage, lastPage);
    int count = 0;
    for (int i = first; i <= last; ++i) {
        if (pages[i - 1]->hasPhotos())
            ++count;
    }
    return count;
}

int PageDisplay::print(QPainter& painter, const PrintSetup& setup, int firstPage, int lastPage,
                       const PrintProgress& progress)
{
    const auto [first, last] = printRange(firstPage, lastPage);
    QList<PagePtr> printing;
    for (int i = first; i <= last; ++i) {
        if (pages[i - 1]->hasPhotos())
            printing.append(pages[i - 1]);
    }

    PrintSetup pageSetup = setup;
    painter.save();
    if (setup.turned) {
        // A quarter turn clockwise: the page's top edge runs down the sheet's
        // right edge, page x down the sheet, page y leftwards across it.
        painter.translate(painter.device() ? painter.device()->width() : 0, 0);
        painter.rotate(90);
        std::swap(pageSetup.hres, pageSetup.vres);
        std::swap(pageSetup.pageLeft, pageSetup.pageTop);
    }
    // Cutting out and reducing the photos for the device's dots runs on the
    // other cores, a page ahead: while the device takes one page, the pictures
    // of the next are made ready. At most two pages' pictures are held at once.
    const auto prepare = [pageSetup](const PagePtr& page) {
        return QtConcurrent::run([page, pageSetup] { return page->preparePrint(pageSetup); });
    };
    auto* paged = dynamic_cast<QPagedPaintDevice*>(painter.device());
    QFuture<Pieces> next = printing.isEmpty() ? QFuture<Pieces>() : prepare(printing.first());
    int printed = 0;
    for (int k = 0; k < printing.size(); ++k) {
        waitFor(next, bool(progress));
        const Pieces pieces = next.result();
        next = k + 1 < printing.size() ? prepare(printing.at(k + 1)) : QFuture<Pieces>();
        // A new sheet only between two pages that print: no blank sheet is fed.
        if (printed > 0 && paged)
            paged->newPage();
        printing.at(k)->printPieces(painter, pieces);
        ++printed;
        // Stopping comes between pages: a sheet is printed whole or not begun.
        if (progress && !progress(printed, int(printing.size())))
            break;
    }
    next.waitForFinished();
    painter.restore();
    return printed;
}
