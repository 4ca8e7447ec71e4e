// One pan step and one zoom step of a 24-megapixel photo in a 4 by 6 inch
// (upright) frame, each with the frame's redraw: what a mouse drag costs per event.
#include "model/FrameHost.h"
#include "model/PictureFrame.h"
#include "platform/Picture.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

class NullHost : public FrameHost {
public:
    void selectFrame(const PictureFramePtr& frame) override { frame->selectPicture(true); }
    void updateView(bool) override {}
    void addUndoItem(const UndoItemPtr&) override {}
    void addPage(const PagePtr&) override {}
    void deleteLastPage() override {}
    void deletePage(int) override {}
    void insertPage(const PagePtr&, int) override {}
    void renumberPages() override {}
};

PicturePtr photo24()
{
    // 6000 by 4000 with detail everywhere, so no scaling path can skip work.
    PicturePtr picture = Picture::create(6000, 4000);
    for (int y = 0; y < picture->height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture->scanLine(y));
        for (int x = 0; x < picture->width(); ++x)
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255);
    }
    return picture;
}

PictureFramePtr makeFrame(NullHost& host, double zoomDelta)
{
    auto frame = std::make_shared<PictureFrame>(&host, nullptr, 1, 1, 4, 6);
    frame->setPicture(photo24(), true);
    frame->scalePicture(zoomDelta);
    frame->movePicture(0, 0);
    return frame;
}

void BM_PanStep(benchmark::State& state)
{
    NullHost host;
    PictureFramePtr frame = makeFrame(host, int(state.range(0)));
    frame->movePicture(-5000, -5000);
    int direction = 1;
    for (auto _ : state) {
        // Back and forth, so every step moves and redraws.
        if (!frame->movePicture(3 * direction, 2 * direction)) {
            direction = -direction;
            frame->movePicture(3 * direction, 2 * direction);
        }
        benchmark::DoNotOptimize(frame->display->constBits());
    }
}
// At the cover fit, zoomed in to 3x, and to 6x (drawn from the full photo).
BENCHMARK(BM_PanStep)->Arg(0)->Arg(-200)->Arg(-500)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State& state)
{
    NullHost host;
    PictureFramePtr frame = makeFrame(host, int(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        // Alternately one unit in and one out: the zoom of a slow Option-drag.
        frame->scalePicture((step++ & 1) ? 1 : -1);
        benchmark::DoNotOptimize(frame->display->constBits());
    }
}
BENCHMARK(BM_ZoomStep)->Arg(0)->Arg(-200)->Unit(benchmark::kMillisecond);

// The step that first needs a finer reduced copy (zoom 1 to 1.2 passes from the
// eighth to the quarter size): one smooth reduction of the whole photo, once
// per level and picture.
void BM_ZoomStepToNewLevel(benchmark::State& state)
{
    NullHost host;
    const PicturePtr picture = photo24();
    auto frame = std::make_shared<PictureFrame>(&host, nullptr, 1, 1, 4, 6);
    for (auto _ : state) {
        state.PauseTiming();
        frame->setPicture(picture, true);
        state.ResumeTiming();
        frame->scalePicture(-20);
    }
}
BENCHMARK(BM_ZoomStepToNewLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// Placing the photo: the 32-bit copy, the reset copy, the fit and the first
// reduced copy for the screen; paid once per drop, not per drag step.
void BM_PlacePhoto(benchmark::State& state)
{
    NullHost host;
    const PicturePtr picture = photo24();
    auto frame = std::make_shared<PictureFrame>(&host, nullptr, 1, 1, 4, 6);
    for (auto _ : state)
        frame->setPicture(picture, true);
}
BENCHMARK(BM_PlacePhoto)->Unit(benchmark::kMillisecond)->Iterations(5);

// The selection halo of a frame of the given side in inches, made anew as a
// change of the frame's size makes it; a 110-inch frame is near the pixel budget.
void BM_SelectionHalo(benchmark::State& state)
{
    NullHost host;
    const double side = double(state.range(0));
    auto frame = std::make_shared<PictureFrame>(&host, nullptr, 0, 0, 1, 1);
    int step = 0;
    for (auto _ : state) {
        // Two sizes in turn, so every call builds the halo.
        frame->data.width = frame->data.height = side - (step++ & 1) / 72.0;
        frame->computeSelectionBorder();
    }
}
BENCHMARK(BM_SelectionHalo)->Arg(4)->Arg(30)->Arg(110)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
