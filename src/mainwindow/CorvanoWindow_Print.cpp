// CorvanoWindow's printing: the paper check, the print dialog, the job
// itself with its progress dialog, and the Print button.
#include "mainwindow/CorvanoWindow.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "mainwindow/PaperCheck.h"
#include "pageview/PageDisplay.h"
#include "platform/DialogPresenter.h"
#include "platform/WaitCursor.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

namespace {

// The headline of a print job that did not start and of one that failed.
const QString kNotPrinted = QStringLiteral("The photos could not be printed.");

// The sheet in the device's dots and its resolution: a printer reports its
// whole paper, whatever part of it is printable.
void sheetOf(const QPaintDevice& device, double& dotsAcross, double& dotsDown, double& hres, double& vres)
{
    hres = device.logicalDpiX();
    vres = device.logicalDpiY();
    if (const auto* printer = dynamic_cast<const QPrinter*>(&device)) {
        const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
        dotsAcross = paper.width();
        dotsDown = paper.height();
        return;
    }
    dotsAcross = device.width();
    dotsDown = device.height();
}

} // namespace

bool CorvanoWindow::checkPaperSize(const QPaintDevice& device, PrintSetup& setup)
{
    double width = 0, height = 0;
    if (!getCurrentPageDimensions(width, height)) {
        GUDialogs::showError(PaperCheck::noPageSizeMessage(), QString());
        return false;
    }
    double across = 0, down = 0, hres = 0, vres = 0;
    sheetOf(device, across, down, hres, vres);
    const double paperWidth = hres > 0 ? across / hres : 0;
    const double paperHeight = vres > 0 ? down / vres : 0;
    switch (PaperCheck::fit(width, height, paperWidth, paperHeight)) {
    case PaperCheck::Fit::Upright:
        setup.turned = false;
        return true;
    case PaperCheck::Fit::Turned:
        setup.turned = true;
        return true;
    case PaperCheck::Fit::Mismatch:
        break;
    }
    GUDialogs::showError(PaperCheck::mismatchMessage(), QString());
    return false;
}

bool CorvanoWindow::rangeHasPhotos(int first, int last) const
{
    return m_display->hasPhotos(first, last);
}

int CorvanoWindow::printPages(QPainter& painter, const PrintSetup& setup, int first, int last,
                              const PageDisplay::PrintProgress& progress)
{
    return m_display->print(painter, setup, first, last, progress);
}

QString CorvanoWindow::printProgressText(int page, int pages)
{
    return QStringLiteral("Printing page %1 of %2").arg(page).arg(pages);
}

void CorvanoWindow::printAction()
{
    AppState* app = AppState::instance();
    if (!app || !app->doPageSetup(false))
        return;
    QPrinter* printer = app->getPrinter();
    if (!printer)
        return;
    PrintSetup setup;
    if (!checkPaperSize(*printer, setup))
        return;
    if (!DialogPresenter::current().printPages(*printer, 1, std::max(1, m_display->getPageCount())))
        return;
    // The print dialog may have changed the paper: decide again how it fits.
    if (!checkPaperSize(*printer, setup))
        return;

    int first = 0, last = 0;
    if (printer->printRange() == QPrinter::PageRange) {
        first = printer->fromPage();
        last = printer->toPage();
    }
    if (!rangeHasPhotos(first, last))
        return; // nothing would print: no sheet is fed and the changed flag stays
    const int pages = m_display->printCount(first, last);

    bool started = false, ended = false, stopped = false;
    {
        // Sheets at the printer's full resolution take a while; the cursor says
        // so until the job is done, and is back before any message.
        const WaitCursor busy;
        QPainter painter;
        started = painter.begin(printer);
        if (started) {
            double across = 0, down = 0;
            sheetOf(*printer, across, down, setup.hres, setup.vres);
            if (!printer->fullPage()) {
                // The painter's origin is the printable area's corner; the paper's lies before it.
                const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
                const QRectF page = printer->pageRect(QPrinter::DevicePixel);
                setup.pageLeft = paper.left() - page.left();
                setup.pageTop = paper.top() - page.top();
            }
            // Page n of m, with a way out between pages. Application modal: no
            // window may change the pages while they print.
            QProgressDialog progress(printProgressText(1, pages), QStringLiteral("Cancel"), 0, pages, this);
            progress.setObjectName(QStringLiteral("PrintProgress"));
            progress.setWindowTitle(QStringLiteral("Printing"));
            progress.setWindowModality(Qt::ApplicationModal);
            progress.setAutoClose(false);
            progress.setAutoReset(false);
            progress.setMinimumDuration(0);
            progress.setValue(0);
            progress.show();
            printPages(painter, setup, first, last, [&progress](int printed, int total) {
                progress.setValue(printed);
                if (printed < total)
                    progress.setLabelText(printProgressText(printed + 1, total));
                return !progress.wasCanceled();
            });
            stopped = progress.wasCanceled();
            // A printer drops the job where it can; a file is finished, then removed below.
            if (!stopped || !printer->abort())
                ended = painter.end();
        }
    }
    if (stopped) {
        // Nothing that looks like a complete print stays behind, and the photos
        // are still marked as not printed.
        if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
            QFile::remove(printer->outputFileName());
        return;
    }
    if (!started) {
        GUDialogs::showError(
            kNotPrinted,
            printer->outputFileName().isEmpty()
                ? QStringLiteral("The printer could not start the job.")
                : QStringLiteral("The file \"%1\" could not be written.").arg(printer->outputFileName()));
        return;
    }
    if (!ended || printer->printerState() == QPrinter::Error) {
        GUDialogs::showError(
            kNotPrinted, QStringLiteral("The printer reported an error. The photos are still marked as not printed."));
        return;
    }
    setContentsChanged(false);
}

void CorvanoWindow::PrintButton_Action()
{
    printAction();
}

void CorvanoWindow::checkButtonStatus()
{
    m_printButton->setEnabled(m_display->hasPhotos());
}
