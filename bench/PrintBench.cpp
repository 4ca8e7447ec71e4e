// Prints a four-page Letter document holding four 24-megapixel photos per page
// to a PDF at 300 dots per inch, the way the main window's print command does:
// the page view's page loop onto a full-page, high-resolution printer.
// Reports the seconds per document and the PDF's size.
#include "app/App.h"
#include "core/Globals.h"
#include "model/Layout.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "pageview/PageDisplay.h"
#include "platform/Picture.h"

#include <QFileInfo>
#include <QPainter>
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
    PageDisplay display;
    std::shared_ptr<Layout> layout;

    Document()
    {
        display.resize(650, 648);
        display.setPageSize(8.5, 11);
        layout = std::make_shared<Layout>(QStringLiteral(
            "NAFour Photos\rPW8.5\rPH11\rLO0.50 0.50 3.60 4.80\rLO4.40 0.50 3.60 4.80\r"
            "LO0.50 5.70 3.60 4.80\rLO4.40 5.70 3.60 4.80"));
        for (int p = 0; p < 4; ++p) {
            auto page = std::make_shared<Page>(&display, *layout);
            display.addPage(page);
            for (int f = 0; f < 4; ++f)
                page->frames.at(f)->setPicture(Picture::fromImage(photo(6000, 4000, p * 4 + f)), true);
        }
    }
};

void BM_PrintLetterDocumentToPdf(benchmark::State& state)
{
    static Document document;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setResolution(300);
        QPainter painter;
        if (!painter.begin(&printer)) {
            state.SkipWithError("the PDF could not be opened");
            return;
        }
        PrintSetup setup;
        setup.hres = printer.logicalDpiX();
        setup.vres = printer.logicalDpiY();
        pages = document.display.print(painter, setup, 0, 0);
        painter.end();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PrintLetterDocumentToPdf)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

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
