// Opening the largest layout file there may be (1 MiB: a name, the paper and
// about 104,000 frames "LO1 1 1 1") in the layout editor, from the file to the
// window shown with its frame list and preview. Target: under 2 s. Beside it an
// ordinary layout of four frames, which must stay well under a second, and a
// file as full of small frames apart on a grid (about 47,600 "LO<x> <y> 0.02
// 0.02"), where the preview's overlap marking has no pair to stop early at.
#include "app/App.h"
#include "common/ScriptedDialogPresenter.h"
#include "core/Globals.h"
#include "layouteditor/LayoutDisplay.h"
#include "layouteditor/LayoutWindow.h"
#include "model/Layout.h"
#include "model/LayoutFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* folder = nullptr;

// The layout text of frames frames; frames 0 fills the file to its limit.
QByteArray layoutBytes(int frames)
{
    QByteArray bytes("NALarge\rPW8.5\rPH11");
    const QByteArray line("\rLO1 1 1 1");
    if (frames == 0)
        frames = int((LayoutFile::maxLayoutFileSize - bytes.size()) / line.size());
    bytes.reserve(bytes.size() + qsizetype(frames) * line.size());
    for (int i = 0; i < frames; ++i)
        bytes += line;
    return bytes;
}

// A full file of 0.02-inch frames 0.04 inch apart, row by row on a letter page.
QByteArray gridBytes()
{
    QByteArray bytes("NAGrid\rPW8.5\rPH11");
    for (int k = 0;; ++k) {
        const int columns = 212;
        const QByteArray line = "\rLO" + QByteArray::number((k % columns) * 0.04, 'f', 2) + ' '
            + QByteArray::number((k / columns) * 0.04, 'f', 2) + " 0.02 0.02";
        if (bytes.size() + line.size() > LayoutFile::maxLayoutFileSize)
            return bytes;
        bytes += line;
    }
}

void openLayout(benchmark::State& state, const QByteArray& bytes)
{
    const int frames = int(bytes.count("\rLO"));
    const QString path = folder->filePath(QStringLiteral("layout%1.lay").arg(frames));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the layout file");
            return;
        }
    }
    ScriptedDialogPresenter presenter;
    for (auto _ : state) {
        LayoutWindow* window = LayoutWindow::openFile(path);
        if (!window) {
            state.SkipWithError("the layout did not open");
            return;
        }
        window->show();
        // Shown as a user sees it: exposed, and every event the opening posted handled.
        QElapsedTimer waited;
        waited.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The editor holds every frame, in its list, in its document and in the preview it drew.
        const bool whole = window->FramesListbox()->rowCount() == frames
            && int(window->getLayoutData()->layouts.size()) == frames
            && window->getLayout().count(QStringLiteral("\rLO")) == frames
            && !window->PageDisplay()->backBuffer().isNull();
        const bool told = !presenter.messages.isEmpty();
        delete window;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!whole || told) {
            state.SkipWithError(told ? "the editor told a problem" : "the editor does not hold every frame");
            return;
        }
    }
    state.counters["frames"] = frames;
}

void BM_OpenLayout(benchmark::State& state)
{
    openLayout(state, layoutBytes(int(state.range(0))));
}
BENCHMARK(BM_OpenLayout)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

void BM_OpenGridLayout(benchmark::State& state)
{
    openLayout(state, gridBytes());
}
BENCHMARK(BM_OpenGridLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    Globals::loadPaperSizes();
    QTemporaryDir temporary;
    folder = &temporary;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
