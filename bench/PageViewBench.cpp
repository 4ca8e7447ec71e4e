// One full redraw of the page view (re-render every visible page into the
// back buffer): a window-sized view over four Letter pages, each holding
// 24-megapixel photos. Target: under 16 ms. And one step of a drag that pans
// the photo of the top frame, with the redraw it brings: the same budget.
#include "app/App.h"
#include "model/Layout.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "pageview/PageDisplay.h"
#include "platform/Picture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

// A 6000 x 4000 photo with some structure, so scaling has work to do.
PicturePtr photo24()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor(200, 30, 40));
    gradient.setColorAt(0.5, QColor(20, 160, 60));
    gradient.setColorAt(1, QColor(30, 40, 210));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 60; ++i)
        painter.fillRect(i * 100, (i * 37) % 4000, 80, 300, QColor((i * 53) % 256, (i * 97) % 256, (i * 31) % 256));
    painter.end();
    return Picture::fromImage(image);
}

struct Document {
    PageDisplay view;

    Document()
    {
        view.resize(650, 648);
        view.resizeView();
        view.setPageSize(8.5, 11);
        const PicturePtr picture = photo24();
        Layout layout;
        layout.pageWidth = 8.5;
        layout.pageHeight = 11;
        layout.addFrame(0.5, 0.5, 7.5, 5);     // landscape photo on top
        layout.addFrame(0.5, 5.75, 3.5, 4.75); // two portrait ones below
        layout.addFrame(4.5, 5.75, 3.5, 4.75);
        for (int i = 0; i < 4; ++i) {
            auto page = std::make_shared<Page>(&view, layout);
            for (const PictureFramePtr& frame : page->frames)
                frame->setPicture(picture, false);
            view.addPage(page);
        }
        view.selectFrame(nullptr);
    }
};

void BM_FullRedraw(benchmark::State& state)
{
    static Document document;
    // Scrolled so that two pages share the view, as while scrolling through the document.
    document.view.vScrollbar()->setValue(int(state.range(0)));
    for (auto _ : state) {
        document.view.updateView(true);
        benchmark::DoNotOptimize(document.view.backBuffer().constBits());
    }
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond);

void sendMouse(QWidget& view, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

void BM_DragStep(benchmark::State& state)
{
    static Document document;
    PageDisplay& view = document.view;
    view.vScrollbar()->setValue(0);
    // Zoomed in, so the pan has room both ways.
    view.getPages().first()->getFrame(0)->scalePicture(-200);
    const QPoint start(view.getPageLeft() + 4 * 72, 3 * 72);
    sendMouse(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so every step moves the photo and redraws.
        const QPoint at = start + QPoint((step++ % 2) ? 0 : 3, 0);
        sendMouse(view, QEvent::MouseMove, at, Qt::LeftButton);
        benchmark::DoNotOptimize(view.backBuffer().constBits());
    }
    sendMouse(view, QEvent::MouseButtonRelease, start, Qt::NoButton);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
