// The filters palette on a 24-megapixel photo, driven through its own controls:
// per filter, the time from a new slider value to the preview drawn, and the time
// until the whole picture is computed (what Apply writes). Beside them, a plain
// copy of the picture: the memory-bandwidth floor.
//
// The photo: CORVANO_BENCH_PHOTO when set (bench/filters-peers.sh hands the one
// it also gives ImageMagick), else a synthetic 6000 x 4000 picture.
#include "filters/FiltersWindow.h"
#include "filters/PreviewCanvas.h"
#include "model/FrameHost.h"
#include "model/PictureFrame.h"
#include "platform/PictureOpener.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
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
    static PicturePtr photo = [] {
        const QString path = qEnvironmentVariable("CORVANO_BENCH_PHOTO");
        if (!path.isEmpty()) {
            QString error;
            if (PicturePtr opened = PictureOpener::open(path, &error))
                return opened;
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
        }
        PicturePtr picture = Picture::create(6000, 4000);
        for (int y = 0; y < picture->height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(picture->scanLine(y));
            for (int x = 0; x < picture->width(); ++x)
                line[x] = qRgb((x * 7 + y) & 255, (y * 5 + x / 3) & 255, ((x ^ y) * 3) & 255);
        }
        return picture;
    }();
    return photo;
}

// One palette on one frame for the whole run, as in the program.
struct Palette {
    NullHost host;
    PictureFramePtr frame;
    FiltersWindow window;
    Palette()
    {
        frame = std::make_shared<PictureFrame>(&host, nullptr, 1, 1, 6, 4);
        frame->setPicture(photo24(), true);
        window.setTargetFrame(frame);
    }
};

// Made after the application object and gone before it.
std::unique_ptr<Palette> thePalette;

Palette& palette()
{
    if (!thePalette)
        thePalette = std::make_unique<Palette>();
    return *thePalette;
}

struct SliderFilter {
    const char* row;
    FiltersWindow::Row page;
    const char* control;
    int a, b; // two values a drag goes between
    bool popup = false;
};

const SliderFilter kSliders[] = {
    {"brightness", FiltersWindow::kBrightness, "BrightnessSlider", 40, 41},
    {"contrast", FiltersWindow::kContrast, "ContrastSlider", 30, 31},
    {"gamma", FiltersWindow::kGamma, "GammaSlider", 150, 151},
    {"gain", FiltersWindow::kGain, "GainSlider", 70, 71},
    {"bias", FiltersWindow::kBias, "BiasSlider", 70, 71},
    {"exposure", FiltersWindow::kExposure, "ExposureSlider", 10, 11},
    {"sepia", FiltersWindow::kSepia, "SepiaSlider", 30, 31},
    {"grayscale", FiltersWindow::kGrayScale, "GrayScalePopupMenu", 1, 2, true},
    {"hue", FiltersWindow::kHue, "HueSlider", 30, 31},
    {"saturation", FiltersWindow::kSaturation, "SaturationSlider", 30, 31},
    {"lightness", FiltersWindow::kLightness, "LightnessSlider", 30, 31},
    {"pixelate", FiltersWindow::kPixelate, "PixelateSlider", 8, 9},
    {"oilpaint", FiltersWindow::kOilPaint, "OilPaintSmoothnessSlider", 60, 61},
    {"diffuse", FiltersWindow::kDiffuse, "DiffuseSlider", 10, 11},
    {"crystallize", FiltersWindow::kCrystallize, "CrystallizeSlider", 1000, 1001},
};

struct ButtonFilter {
    const char* row;
    FiltersWindow::Row page;
    const char* button;
};

const ButtonFilter kButtons[] = {
    {"invert", FiltersWindow::kInvert, "InvertButton"},
    {"blur", FiltersWindow::kBlur, "BlurButton"},
    {"sharpen", FiltersWindow::kSharpen, "SharpenButton"},
    {"emboss", FiltersWindow::kEmboss, "EmbossButton"},
    {"desaturate", FiltersWindow::kDesaturate, "DesaturateButton"},
    {"equalize", FiltersWindow::kEqualize, "EqualizeButton"},
    {"normalize", FiltersWindow::kNormalization, "NormalizeButton"},
};

void setControl(FiltersWindow& w, const SliderFilter& f, int value)
{
    if (f.popup)
        w.popup(f.control)->setCurrentIndex(value);
    else
        w.slider(f.control)->setValue(value);
}

void enter(FiltersWindow& w, FiltersWindow::Row page)
{
    w.resetAction();
    w.FilterPopupMenu()->setCurrentIndex(page);
}

// Whether the preview shows the photo unfiltered, as it does when the step's part
// gives nothing: a preview row must not time that. The canvas's border aside.
bool showsThePlainPhoto(FiltersWindow& w)
{
    const QImage& shown = w.previewCanvas()->picture();
    const QRect inside = shown.rect().adjusted(1, 1, -1, -1);
    const QPoint at = w.previewPosition();
    return shown.copy(inside) == w.basePicture()->copy(inside.translated(at));
}

// A drag: each step draws its preview while the previous step's whole picture is
// still being computed (and is stopped by this one).
void BM_Preview(benchmark::State& state, const SliderFilter& f)
{
    FiltersWindow& w = palette().window;
    enter(w, f.page);
    int step = 0;
    for (auto _ : state) {
        setControl(w, f, (step++ & 1) ? f.b : f.a);
        w.previewCanvas()->repaint();
        state.PauseTiming();
        if (showsThePlainPhoto(w)) {
            state.SkipWithError("the preview was not filtered");
            break;
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    w.workingPicture();
}

// From a new value to the whole picture computed.
void BM_Full(benchmark::State& state, const SliderFilter& f)
{
    FiltersWindow& w = palette().window;
    enter(w, f.page);
    int step = 0;
    for (auto _ : state) {
        setControl(w, f, (step++ & 1) ? f.b : f.a);
        benchmark::DoNotOptimize(w.workingPicture());
    }
}

// A press works on the whole working picture at once.
void BM_Button(benchmark::State& state, const ButtonFilter& f)
{
    FiltersWindow& w = palette().window;
    enter(w, f.page);
    for (auto _ : state) {
        w.button(f.button)->click();
        benchmark::DoNotOptimize(w.workingPicture());
    }
}

void BM_Copy(benchmark::State& state)
{
    const PicturePtr photo = photo24();
    for (auto _ : state) {
        QImage copy = photo->copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("copy", BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (const SliderFilter& f : kSliders) {
        benchmark::RegisterBenchmark((std::string("preview/") + f.row).c_str(), BM_Preview, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("full/") + f.row).c_str(), BM_Full, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const ButtonFilter& f : kButtons) {
        benchmark::RegisterBenchmark((std::string("full/") + f.row).c_str(), BM_Button, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    thePalette.reset();
    return 0;
}
