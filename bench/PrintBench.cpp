// Prints a four-page Letter document holding four 24-megapixel photos per page
// to a PDF file the way a user does: the main window's print command, with the
// application's printer as page setup made it (full page, high resolution) and
// the print dialog answered with a file, so the sheets are drawn at the
// resolution that printer has, not one the benchmark picks.
// Reports the seconds per document, the printer's dots per inch and the PDF's size.
#include "app/App.h"
#include "common/ScriptedDialogPresenter.h"
#include "core/Globals.h"
#include "mainwindow/CorvanoWindow.h"
#include "model/Layout.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "pageview/PageDisplay.h"
#include "platform/Picture.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A photo-like picture: smooth colour gradients with some detail, so that the
// PDF's compression sees something like a photograph rather than flat colour.
QImage photo(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = (x * 255 / width + seed * 40) & 255;
            const int g = (y * 255 / height + seed * 70) & 255;
            const int b = ((x ^ y) >> 3) & 255;
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

struct Document {
    ScriptedDialogPresenter presenter;
    CorvanoWindow* window = nullptr;
    QPrinter* printer = nullptr;

    Document()
    {
        App* app = App::instance();
        if (!app->prefs())
            app->loadPreferences();
        app->useInches = true;
        Globals::loadPaperSizes();
        app->layouts = {std::make_shared<Layout>(
            QStringLiteral("NAFour Photos\rPW8.5\rPH11\rLO0.50 0.50 3.60 4.80\rLO4.40 0.50 3.60 4.80\r"
                           "LO0.50 5.70 3.60 4.80\rLO4.40 5.70 3.60 4.80"))};
        window = new CorvanoWindow();
        window->show();
        // The application's printer as the first page setup makes it.
        presenter.pageSetupAnswers = {true};
        app->doPageSetup(false);
        printer = app->getPrinter();
        printer->setPageSize(QPageSize(QPageSize::Letter));
        printer->setPageOrientation(QPageLayout::Portrait);
        for (int p = 0; p < 4; ++p) {
            window->addPageFromRow(1);
            const PagePtr page = window->Display()->getPages().at(p);
            for (int f = 0; f < 4; ++f)
                page->frames.at(f)->setPicture(Picture::fromImage(photo(6000, 4000, p * 4 + f)), true);
        }
    }
};

void BM_PrintFromWindowToPdf(benchmark::State& state)
{
    // Kept to the end of the run: the window must not outlive the application.
    static Document& document = *new Document;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    for (auto _ : state) {
        // The print dialog, answered as a user printing to a file does.
        document.presenter.printAnswers = {true};
        document.presenter.onPrint = [&path](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(path);
        };
        document.window->makeDirty(true);
        document.window->printAction();
        if (document.window->isDirty() || !document.presenter.messages.isEmpty()) {
            state.SkipWithError("the document did not print");
            return;
        }
    }
    state.counters["dpi"] = document.printer->resolution();
    state.counters["pdf_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PrintFromWindowToPdf)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    Globals::computeFrameColors();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
