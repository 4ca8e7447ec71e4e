#include "pageview/PageDisplay.h"

#include "model/Page.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

std::pair<int, int> PageDisplay::printRange(int firstPage, int lastPage) const
{
    return {firstPage <= 0 ? 1 : firstPage, lastPage <= 0 ? getPageCount() : std::min(lastPage, getPageCount())};
}

bool PageDisplay::hasPhotos(int firstPage, int lastPage) const
{
    const auto [first, last] = printRange(firstPage, lastPage);
    for (int i = first; i <= last; ++i) {
        if (pages[i - 1]->hasPhotos())
            return true;
    }
    return false;
}

int PageDisplay::print(QPainter& painter, const PrintSetup& setup, int firstPage, int lastPage)
{
    const auto [first, last] = printRange(firstPage, lastPage);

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
    auto* paged = dynamic_cast<QPagedPaintDevice*>(painter.device());
    int printed = 0;
    for (int i = first; i <= last; ++i) {
        const PagePtr& page = pages[i - 1];
        if (!page->hasPhotos())
            continue;
        // A new sheet only between two pages that print: no blank sheet is fed.
        if (printed > 0 && paged)
            paged->newPage();
        page->print(painter, pageSetup);
        ++printed;
    }
    painter.restore();
    return printed;
}
