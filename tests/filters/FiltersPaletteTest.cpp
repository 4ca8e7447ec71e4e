// The filters palette on a frame of a real main window: its controls, what each
// control passes to its effect, the preview and its pan, switching filters,
// Reset All and Apply.
#include "mainwindow/MainWindowFixture.h"

#include "effects/BrightnessEffect.h"
#include "effects/ContrastEffect.h"
#include "effects/ConvolutionEffect.h"
#include "effects/OilPaintFilter.h"
#include "effects/Pixelate.h"
#include "filters/FiltersWindow.h"
#include "filters/PreviewCanvas.h"
#include "mainwindow/FrameAttributeWindow.h"

#include "app/CorvanoMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <tuple>

namespace {

// Detail everywhere so that every filter changes something.
PicturePtr busyPhoto(int width, int height)
{
    PicturePtr picture = Picture::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture->setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 3 + x / 4) & 255, ((x ^ y) * 5) & 255));
    }
    return picture;
}

// The palette as the program's own, with an attributes palette beside it, so that
// App::setFrame reaches it as it reaches the program's palettes.
class AppPalettes {
public:
    AppPalettes(App* app, FiltersWindow* filters) : m_app(app)
    {
        m_app->filters = filters;
        m_app->faw = &m_faw;
    }
    ~AppPalettes()
    {
        m_app->filters = nullptr;
        m_app->faw = nullptr;
    }

private:
    App* m_app;
    FrameAttributeWindow m_faw;
};

class FiltersPaletteTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The child run of the test without bundles loads them from an empty folder
        // before anything else can load the real ones.
        const QString noBundles = qEnvironmentVariable("CORVANO_FILTERS_NO_BUNDLES");
        if (!noBundles.isEmpty())
            EffectBindings::loadBundles(noBundles);
        MainWindowFixture::SetUp();
        window->addPageFromRow(1);
        target = frame(0, 0);
        palette = std::make_unique<FiltersWindow>();
        QObject::connect(palette.get(), &FiltersWindow::effectCalled, [this](const QString& call) {
            lastCall = call;
            ++callCount;
        });
    }
    void TearDown() override
    {
        palette.reset();
        target.reset();
        MainWindowFixture::TearDown();
    }

    // A photo in the frame, the palette on it.
    PicturePtr place(int width, int height)
    {
        PicturePtr photo = busyPhoto(width, height);
        target->setPicture(photo, true);
        palette->setTargetFrame(target);
        return photo;
    }

    void choose(FiltersWindow::Row row) { palette->FilterPopupMenu()->setCurrentIndex(row); }
    QSlider* slider(const char* name) const { return palette->slider(name); }
    QString labelText(const char* name) const { return palette->label(name)->text(); }
    QImage shown() const { return palette->previewCanvas()->picture(); }

    PictureFramePtr target;
    std::unique_ptr<FiltersWindow> palette;
    // The effect calls the palette made: the last one, and how many.
    QString lastCall;
    int callCount = 0;
};

TEST_F(FiltersPaletteTest, StartsHiddenWithThePagesDisabledButThePopup)
{
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Filters"));
    EXPECT_EQ(palette->size(), QSize(274, 339));
    EXPECT_EQ(palette->FilterPopupMenu()->count(), 23);
    EXPECT_EQ(palette->FilterPopupMenu()->currentText(), QStringLiteral("Bias"));
    EXPECT_FALSE(palette->FilterPagePanel()->isEnabled());
    EXPECT_FALSE(slider("BiasSlider")->isEnabled());
    EXPECT_FALSE(palette->previewCanvas()->isEnabled());
    EXPECT_FALSE(palette->ApplyButton()->isEnabled());
    EXPECT_FALSE(palette->ResetAllButton()->isEnabled());
    // The popup still turns the pages: row 16 is the page of the "Normalize" button.
    EXPECT_TRUE(palette->FilterPopupMenu()->isEnabled());
    choose(FiltersWindow::kNormalization);
    EXPECT_EQ(palette->FilterPopupMenu()->currentText(), QStringLiteral("Normalization"));
    EXPECT_EQ(palette->FilterPagePanel()->currentIndex(), 16);
    EXPECT_TRUE(palette->button("NormalizeButton")->isVisibleTo(palette->FilterPagePanel()->currentWidget()));
    EXPECT_EQ(palette->button("NormalizeButton")->text(), QStringLiteral("Normalize"));
    EXPECT_EQ(palette->button("NormalizeButton")->parentWidget(), palette->FilterPagePanel()->currentWidget());

    // Start values and ranges.
    EXPECT_EQ(labelText("BrightnessLabel"), QStringLiteral("0"));
    EXPECT_EQ(labelText("GammaLabel"), QStringLiteral("1.00"));
    EXPECT_EQ(labelText("BiasLabel"), QStringLiteral("0.50"));
    EXPECT_EQ(labelText("SepiaOffLabel"), QStringLiteral("Off"));
    EXPECT_EQ(slider("SepiaSlider")->minimum(), 9);
    EXPECT_EQ(slider("SepiaSlider")->value(), 9);
    EXPECT_EQ(slider("GammaSlider")->minimum(), 20);
    EXPECT_EQ(slider("GammaSlider")->maximum(), 500);
    EXPECT_EQ(slider("GammaSlider")->value(), 100);
    EXPECT_EQ(palette->popup("OilPaintBrushSize")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(palette->popup("CrystallizePopupMenu")->currentIndex(), 0);
    EXPECT_EQ(palette->popup("GrayScalePopupMenu")->currentText(), QStringLiteral("None"));
    // Only the oil paint smoothness reports on release alone.
    for (const char* name : {"BiasSlider", "BrightnessSlider", "CrystallizeSlider", "PixelateSlider", "SepiaSlider"})
        EXPECT_TRUE(slider(name)->hasTracking()) << name;
    EXPECT_FALSE(slider("OilPaintSmoothnessSlider")->hasTracking());
    // The controls sit where the page panel puts them, in window coordinates.
    EXPECT_EQ(slider("BiasSlider")->mapTo(palette.get(), QPoint(0, 0)), QPoint(21, 76));
    EXPECT_EQ(palette->label("GammaLabel")->mapTo(palette.get(), QPoint(0, 0)), QPoint(101, 39));
    EXPECT_EQ(palette->previewCanvas()->geometry(), QRect(12, 118, 250, 184));
}

TEST_F(FiltersPaletteTest, NoPhotoShowsWhiteInsideAGreyOutline)
{
    target->setPicture(busyPhoto(400, 300), true);
    palette->setTargetFrame(target);
    palette->setTargetFrame(nullptr);
    const QImage preview = shown();
    EXPECT_EQ(preview.pixel(0, 0), qRgb(200, 200, 200));
    EXPECT_EQ(preview.pixel(249, 183), qRgb(200, 200, 200));
    EXPECT_EQ(preview.pixel(125, 90), qRgb(255, 255, 255));
    EXPECT_EQ(palette->previewPosition(), QPoint(0, 0));
    EXPECT_EQ(palette->workingPicture(), nullptr);
    EXPECT_FALSE(palette->ApplyButton()->isEnabled());
}

TEST_F(FiltersPaletteTest, EachControlPassesItsArgumentsAndRewritesItsLabel)
{
    place(600, 400);
    struct Case {
        FiltersWindow::Row page;
        const char* control; // a slider, or a popup when row >= 0
        int value;
        int row;
        const char* call;
        const char* labelName;
        const char* label;
    };
    const Case cases[] = {
        {FiltersWindow::kBrightness, "BrightnessSlider", 1, -1, "BrightnessEffect.Apply(base, 2, nil)",
         "BrightnessLabel", "1%"},
        {FiltersWindow::kBrightness, "BrightnessSlider", -1, -1, "BrightnessEffect.Apply(base, -2, nil)",
         "BrightnessLabel", "-1%"},
        {FiltersWindow::kBrightness, "BrightnessSlider", 100, -1, "BrightnessEffect.Apply(base, 255, nil)",
         "BrightnessLabel", "100%"},
        {FiltersWindow::kBrightness, "BrightnessSlider", -100, -1, "BrightnessEffect.Apply(base, -255, nil)",
         "BrightnessLabel", "-100%"},
        {FiltersWindow::kContrast, "ContrastSlider", -35, -1, "ContrastEffect.Apply(base, -35, nil)", "ContrastLabel",
         "-35%"},
        {FiltersWindow::kGamma, "GammaSlider", 20, -1, "GammaEffect.Apply(base, 0.2, 0.2, 0.2, nil)", "GammaLabel",
         "0.20"},
        {FiltersWindow::kGamma, "GammaSlider", 101, -1, "GammaEffect.Apply(base, 1.01, 1.01, 1.01, nil)", "GammaLabel",
         "1.01"},
        {FiltersWindow::kBias, "BiasSlider", 29, -1, "GainEffect: Gain = 0.5, Bias = 0.29, Apply(base)", "BiasLabel",
         "0.29"},
        {FiltersWindow::kGain, "GainSlider", 0, -1, "GainEffect: Bias = 0.5, Gain = 0.001, Apply(base)", "GainLabel",
         "0.00"},
        {FiltersWindow::kGain, "GainSlider", 73, -1, "GainEffect: Bias = 0.5, Gain = 0.73, Apply(base)", "GainLabel",
         "0.73"},
        {FiltersWindow::kExposure, "ExposureSlider", 25, -1, "ExposureEffect: Exposure = 2.5, Apply(base)", nullptr,
         nullptr},
        {FiltersWindow::kDiffuse, "DiffuseSlider", 40, -1, "Diffuse(base, 40, true, nil, nil)", nullptr, nullptr},
        {FiltersWindow::kHue, "HueSlider", -50, -1, "HueSaturation: Reset, Hue(0) = -90, Calculate, Apply(base, nil)",
         "HueLabel", "-50%"},
        {FiltersWindow::kSaturation, "SaturationSlider", -35, -1,
         "HueSaturation: Reset, Saturation(0) = -70, Calculate, Apply(base, nil)", "SaturationLabel", "-35%"},
        {FiltersWindow::kLightness, "LightnessSlider", 12, -1,
         "HueSaturation: Reset, Lightness(0) = 24, Calculate, Apply(base, nil)", "LightnessLabel", "12%"},
        {FiltersWindow::kPixelate, "PixelateSlider", 5, -1, "Pixelate(base, 5, false, &h000000, nil, nil)", nullptr,
         nullptr},
        {FiltersWindow::kSepia, "SepiaSlider", 30, -1, "SepiaEffect.Apply(base, 30, nil)", nullptr, nullptr},
        {FiltersWindow::kGrayScale, "GrayScalePopupMenu", 0, 2, "GrayscaleEffect.Apply(base, 1, nil)", nullptr,
         nullptr},
        {FiltersWindow::kOilPaint, "OilPaintSmoothnessSlider", 1, -1, "OilPaintFilter(base, 3, 10, nil, nil)", nullptr,
         nullptr},
        {FiltersWindow::kOilPaint, "OilPaintBrushSize", 0, 0, "OilPaintFilter(base, 1, 10, nil, nil)", nullptr,
         nullptr},
        {FiltersWindow::kCrystallize, "CrystallizeSlider", 50, -1,
         "CrystallizeEffect: HideEdges = true, Type = 1, Size = 0.5, Apply(base, nil)", nullptr, nullptr},
        {FiltersWindow::kCrystallize, "CrystallizePopupMenu", 0, 3,
         "CrystallizeEffect: HideEdges = true, Type = 4, Size = 0.5, Apply(base, nil)", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        choose(c.page);
        const int before = callCount;
        if (c.row >= 0)
            palette->popup(c.control)->setCurrentIndex(c.row);
        else
            slider(c.control)->setValue(c.value);
        EXPECT_EQ(callCount, before + 1) << c.control << " " << c.value;
        EXPECT_EQ(lastCall, QLatin1String(c.call)) << c.control << " " << c.value;
        if (c.labelName) {
            EXPECT_EQ(labelText(c.labelName), QLatin1String(c.label)) << c.control << " " << c.value;
        }
        palette->workingPicture();
    }
}

TEST_F(FiltersPaletteTest, CopyValuesCallNoEffectAndShowTheBase)
{
    place(300, 200);
    const struct {
        FiltersWindow::Row page;
        const char* slider;
        int away;
        int copy;
    } cases[] = {
        {FiltersWindow::kSepia, "SepiaSlider", 30, 9},
        {FiltersWindow::kCrystallize, "CrystallizeSlider", 300, 0},
        {FiltersWindow::kDiffuse, "DiffuseSlider", 10, 0},
        {FiltersWindow::kExposure, "ExposureSlider", 5, 0},
        {FiltersWindow::kHue, "HueSlider", 40, 0},
        {FiltersWindow::kLightness, "LightnessSlider", 40, 0},
        {FiltersWindow::kSaturation, "SaturationSlider", 40, 0},
        {FiltersWindow::kPixelate, "PixelateSlider", 4, 0},
        {FiltersWindow::kOilPaint, "OilPaintSmoothnessSlider", 30, 0},
    };
    for (const auto& c : cases) {
        choose(c.page);
        const PicturePtr base = palette->basePicture();
        slider(c.slider)->setValue(c.away);
        const int calls = callCount;
        slider(c.slider)->setValue(c.copy);
        EXPECT_EQ(callCount, calls) << c.slider;
        ASSERT_TRUE(palette->workingPicture()) << c.slider;
        EXPECT_EQ(*palette->workingPicture(), *base) << c.slider;
    }
    choose(FiltersWindow::kGrayScale);
    palette->popup("GrayScalePopupMenu")->setCurrentIndex(3);
    const int calls = callCount;
    palette->popup("GrayScalePopupMenu")->setCurrentIndex(0);
    EXPECT_EQ(callCount, calls);
    EXPECT_EQ(*palette->workingPicture(), *palette->basePicture());
    // Brightness at 0 is no copy value: it still runs its effect.
    choose(FiltersWindow::kBrightness);
    slider("BrightnessSlider")->setValue(10);
    slider("BrightnessSlider")->setValue(0);
    EXPECT_EQ(callCount, calls + 2);
}

TEST_F(FiltersPaletteTest, SlidersRecomputeFromTheBaseAndASwitchCommits)
{
    const PicturePtr photo = place(500, 400);
    choose(FiltersWindow::kBrightness);
    // Moving a slider back and forth never accumulates.
    slider("BrightnessSlider")->setValue(40);
    slider("BrightnessSlider")->setValue(0);
    slider("BrightnessSlider")->setValue(40);
    EXPECT_EQ(*palette->workingPicture(), *BrightnessEffect::apply(photo, 102));
    // Brightness 50, a switch to Contrast and back, then 51: brightened by 50, then by 51.
    slider("BrightnessSlider")->setValue(50);
    choose(FiltersWindow::kContrast);
    choose(FiltersWindow::kBrightness);
    EXPECT_EQ(slider("BrightnessSlider")->value(), 50);
    slider("BrightnessSlider")->setValue(51);
    const PicturePtr twice = BrightnessEffect::apply(BrightnessEffect::apply(photo, 127), 130);
    EXPECT_EQ(*palette->workingPicture(), *twice);
    EXPECT_NE(*palette->workingPicture(), *BrightnessEffect::apply(photo, 130));
}

TEST_F(FiltersPaletteTest, ButtonsAddToTheWorkingPicture)
{
    const PicturePtr photo = place(300, 200);
    choose(FiltersWindow::kSharpen);
    palette->button("SharpenButton")->click();
    palette->button("SharpenButton")->click();
    EXPECT_EQ(lastCall, QStringLiteral("ConvolutionEffect.Sharpen(working, nil)"));
    EXPECT_EQ(*palette->workingPicture(), *ConvolutionEffect::sharpen(ConvolutionEffect::sharpen(photo)));
    // Blur and Smooth are the same call.
    palette->ResetAllButton()->click();
    choose(FiltersWindow::kBlur);
    palette->button("BlurButton")->click();
    const QImage blurred = *palette->workingPicture();
    EXPECT_EQ(lastCall, QStringLiteral("ConvolutionEffect.Smooth(working, 15, nil)"));
    palette->ResetAllButton()->click();
    choose(FiltersWindow::kSmooth);
    palette->button("SmoothButton")->click();
    EXPECT_EQ(*palette->workingPicture(), blurred);
    EXPECT_EQ(blurred, *ConvolutionEffect::smooth(photo, 15));
    // Desaturate through a light grey mask takes away part of the colour at each press.
    choose(FiltersWindow::kDesaturate);
    const QRgb before = palette->workingPicture()->pixel(40, 30);
    palette->button("DesaturateButton")->click();
    EXPECT_EQ(lastCall, QStringLiteral("DesaturateEffect.Apply(working, &hDFDFDF)"));
    const QRgb after = palette->workingPicture()->pixel(40, 30);
    const int grey = (std::max({qRed(before), qGreen(before), qBlue(before)})
                      + std::min({qRed(before), qGreen(before), qBlue(before)}))
        / 2;
    EXPECT_EQ(qRed(after), (grey * 32 + qRed(before) * 223) >> 8);
    EXPECT_EQ(qBlue(after), (grey * 32 + qBlue(before) * 223) >> 8);
}

TEST_F(FiltersPaletteTest, BundleEffectsGiveWhatTheirBoundMembersGive)
{
    if (!EffectBindings::isBound(QStringLiteral("GainEffect.Apply(source as Picture) as Picture")))
        GTEST_SKIP() << "the tone bundle is not loaded";
    const PicturePtr photo = place(700, 500);
    const auto made = [](const char* name) {
        PluginObject object = PluginObject::create(name);
        EffectBindings::constructor(object);
        return object;
    };
    PluginObject gain = made("GainEffect");
    PluginObject exposure = made("ExposureEffect");
    PluginObject equalize = made("EqualizeEffect");
    PluginObject stretch = made("ContrastStretchEffect");
    gain.setSingle("Gain", 0.5f);
    gain.setSingle("Bias", 0.8f);
    const PicturePtr biased = EffectBindings::apply(gain, photo);
    gain.setSingle("Bias", 0.5f);
    gain.setSingle("Gain", 0.001f);
    const PicturePtr flat = EffectBindings::apply(gain, photo);
    exposure.setSingle("Exposure", 1.5f);
    const PicturePtr exposed = EffectBindings::apply(exposure, photo);
    const PicturePtr equalized = EffectBindings::apply(equalize, photo, nullptr);
    const PicturePtr stretched = EffectBindings::apply(stretch, photo);
    ASSERT_TRUE(biased && flat && exposed && equalized && stretched);

    const struct {
        FiltersWindow::Row page;
        const char* slider;
        int value;
        PicturePtr expected;
    } steps[] = {
        {FiltersWindow::kBias, "BiasSlider", 80, biased},
        {FiltersWindow::kGain, "GainSlider", 0, flat},
        {FiltersWindow::kExposure, "ExposureSlider", 15, exposed},
    };
    for (const auto& c : steps) {
        palette->ResetAllButton()->click();
        choose(c.page);
        slider(c.slider)->setValue(c.value);
        // Point effects: the preview's part is already the whole's.
        EXPECT_EQ(shown().copy(1, 1, 248, 182), c.expected->copy(1, 1, 248, 182)) << c.slider;
        EXPECT_EQ(*palette->workingPicture(), *c.expected) << c.slider;
    }
    const struct {
        FiltersWindow::Row page;
        const char* button;
        PicturePtr expected;
    } presses[] = {
        {FiltersWindow::kEqualize, "EqualizeButton", equalized},
        {FiltersWindow::kNormalization, "NormalizeButton", stretched},
    };
    for (const auto& c : presses) {
        palette->ResetAllButton()->click();
        choose(c.page);
        palette->button(c.button)->click();
        EXPECT_EQ(*palette->workingPicture(), *c.expected) << c.button;
    }
    // Crystallize, where its bundle is loaded: the cells of the bound member.
    if (EffectBindings::isBound(
            QStringLiteral("CrystallizeEffect.Apply(source as Picture,mask as Picture) as Picture"))) {
        PluginObject crystallize = PluginObject::create("CrystallizeEffect");
        crystallize.setBoolean("HideEdges", true);
        crystallize.setInteger("Type", 3);
        crystallize.setSingle("Size", 12.5f);
        const PicturePtr cells = EffectBindings::apply(crystallize, photo, nullptr);
        ASSERT_TRUE(cells);
        palette->ResetAllButton()->click();
        choose(FiltersWindow::kCrystallize);
        palette->popup("CrystallizePopupMenu")->setCurrentIndex(2);
        slider("CrystallizeSlider")->setValue(1250);
        EXPECT_EQ(*palette->workingPicture(), *cells);
    }
    // Diffuse scatters at random: the picture changes, its size does not, and Apply
    // writes the very picture the palette holds.
    palette->ResetAllButton()->click();
    choose(FiltersWindow::kDiffuse);
    slider("DiffuseSlider")->setValue(6);
    const PicturePtr diffused = palette->workingPicture();
    ASSERT_TRUE(diffused);
    EXPECT_EQ(diffused->size(), photo->size());
    EXPECT_NE(*diffused, *photo);
    const QImage written = *diffused;
    palette->ApplyButton()->click();
    EXPECT_EQ(*target->getPicture(), written);
}

// Run by FiltersWithoutBundles (test_filters_processes) in a process whose bundles never load.
TEST_F(FiltersPaletteTest, WithoutBundlesChild)
{
    if (qEnvironmentVariableIsEmpty("CORVANO_FILTERS_NO_BUNDLES"))
        GTEST_SKIP() << "runs only as the child of the test without bundles";
    ASSERT_FALSE(EffectBindings::isBound(QStringLiteral("GainEffect.Apply(source as Picture) as Picture")));
    const PicturePtr photo = place(300, 200);
    // Their rows cannot be chosen and their pages are off; the filters of our own stay on.
    const QAbstractItemModel* rows = palette->FilterPopupMenu()->model();
    for (int row = 0; row < FiltersWindow::kRowCount; ++row) {
        const bool ofBundles = row == FiltersWindow::kBias || row == FiltersWindow::kCrystallize
            || row == FiltersWindow::kDiffuse || row == FiltersWindow::kEqualize || row == FiltersWindow::kExposure
            || row == FiltersWindow::kGain || row == FiltersWindow::kNormalization;
        EXPECT_EQ(bool(rows->index(row, 0).flags() & Qt::ItemIsEnabled), !ofBundles) << row;
        EXPECT_EQ(palette->FilterPagePanel()->widget(row)->isEnabled(), !ofBundles) << row;
    }
    // A slider filter that gets nothing shows the unfiltered base ...
    for (const auto& [row, name, value] : {std::tuple{FiltersWindow::kCrystallize, "CrystallizeSlider", 800},
                                           std::tuple{FiltersWindow::kBias, "BiasSlider", 80},
                                           std::tuple{FiltersWindow::kDiffuse, "DiffuseSlider", 30}}) {
        choose(row);
        slider(name)->setValue(value);
        ASSERT_TRUE(palette->workingPicture()) << name;
        EXPECT_EQ(*palette->workingPicture(), *photo) << name;
        EXPECT_EQ(shown().pixel(10, 10), photo->pixel(10, 10)) << name;
    }
    // ... a button filter's button does nothing, and its handler, reached all the same, leaves
    // the working picture as it was ...
    choose(FiltersWindow::kInvert);
    palette->button("InvertButton")->click();
    const QImage inverted = *palette->workingPicture();
    choose(FiltersWindow::kEqualize);
    const int calls = callCount;
    palette->button("EqualizeButton")->click();
    EXPECT_EQ(callCount, calls);
    palette->buttonFilterPressed(FiltersWindow::kEqualize);
    EXPECT_EQ(lastCall, QStringLiteral("EqualizeEffect.Apply(working, nil)"));
    EXPECT_EQ(*palette->workingPicture(), inverted);
    // ... and Apply writes what the palette holds.
    palette->ApplyButton()->click();
    EXPECT_EQ(*target->getPicture(), inverted);
}

TEST_F(FiltersPaletteTest, ThePreviewShowsThePendingResultAtOnceAndApplyWritesTheWholeComputation)
{
    // Large enough that the whole computation is still running after the step.
    const PicturePtr photo = place(1600, 1200);
    const QRgb before = photo->pixel(0, 0);
    const bool dirty = window->isDirty();
    const UndoItemPtr undo = window->currentUndoItem;

    choose(FiltersWindow::kOilPaint);
    palette->popup("OilPaintBrushSize")->setCurrentIndex(4);
    slider("OilPaintSmoothnessSlider")->setValue(40);
    // The preview holds the effect's pixels of the visible rectangle even before the whole is in.
    const PicturePtr expected = OilPaintFilter::apply(photo, 5, 49);
    const QPoint at = palette->previewPosition();
    EXPECT_EQ(shown().copy(1, 1, 248, 182), expected->copy(at.x() + 1, at.y() + 1, 248, 182));
    // Panned at once, the preview shows the effect's pixels at the new place too.
    QWidget* canvas = palette->previewCanvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(canvas, QPoint(20, 30));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(20, 30));
    const QPoint moved = palette->previewPosition();
    EXPECT_EQ(moved, at + QPoint(180, 120));
    EXPECT_EQ(shown().copy(1, 1, 248, 182), expected->copy(moved.x() + 1, moved.y() + 1, 248, 182));

    // Steps in a row without waiting: only the last counts.
    choose(FiltersWindow::kPixelate);
    for (int v = 2; v <= 9; ++v)
        slider("PixelateSlider")->setValue(v);
    palette->ApplyButton()->click();
    const PicturePtr oneShot = Pixelate::apply(expected, 9);
    EXPECT_EQ(*target->getPicture(), *oneShot);
    EXPECT_NE(target->getPicture()->pixel(0, 0), before);
    // One undo record, no change flag; the controls are back and the base is the applied picture.
    EXPECT_EQ(window->isDirty(), dirty);
    EXPECT_NE(window->currentUndoItem, undo);
    EXPECT_EQ(window->undoName(), QStringLiteral("Filter"));
    EXPECT_EQ(slider("PixelateSlider")->value(), 0);
    EXPECT_EQ(slider("OilPaintSmoothnessSlider")->value(), 0);
    EXPECT_EQ(palette->popup("OilPaintBrushSize")->currentIndex(), 2);
    EXPECT_EQ(*palette->basePicture(), *oneShot);
    EXPECT_EQ(palette->FilterPagePanel()->currentIndex(), FiltersWindow::kPixelate);
    // The frame's image reset brings the unfiltered photo back.
    target->imageReset();
    EXPECT_EQ(*target->getPicture(), *photo);
}

TEST_F(FiltersPaletteTest, DraggingPansWithinThePictureAndIsStoredWithTheFrame)
{
    place(1000, 800);
    QWidget* canvas = palette->previewCanvas();
    // The picture follows the mouse: dragging left by 300 and up by 200 shows the part
    // further right and lower; far beyond clamps to 750, 616.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(canvas, QPoint(100, 50));
    EXPECT_EQ(palette->previewPosition(), QPoint(100, 100));
    QTest::mouseMove(canvas, QPoint(-2000, -2000));
    EXPECT_EQ(palette->previewPosition(), QPoint(750, 616));
    QTest::mouseMove(canvas, QPoint(-1990, -2000));
    EXPECT_EQ(palette->previewPosition(), QPoint(740, 616));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(-1990, -2000));
    EXPECT_EQ(target->filterData, (PictureFrame::FilterFramePosition{740, 616}));
    EXPECT_EQ(shown().pixel(5, 5), palette->workingPicture()->pixel(745, 621));

    // Another frame and back: the position comes back with the frame.
    palette->setTargetFrame(nullptr);
    EXPECT_EQ(palette->previewPosition(), QPoint(0, 0));
    palette->setTargetFrame(target);
    EXPECT_EQ(palette->previewPosition(), QPoint(740, 616));

    // A stored position beyond the picture is clamped for the preview but kept until a drag.
    target->filterData = {5000, -7};
    palette->setTargetFrame(nullptr);
    palette->setTargetFrame(target);
    EXPECT_EQ(palette->previewPosition(), QPoint(750, 0));
    EXPECT_EQ(target->filterData, (PictureFrame::FilterFramePosition{5000, -7}));
}

TEST_F(FiltersPaletteTest, ASmallPictureStaysAtTheTopLeftOnWhite)
{
    const PicturePtr photo = place(200, 100);
    QWidget* canvas = palette->previewCanvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(canvas, QPoint(10, 20));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(palette->previewPosition(), QPoint(0, 0));
    EXPECT_EQ(shown().pixel(50, 50), photo->pixel(50, 50));
    EXPECT_EQ(shown().pixel(220, 50), qRgb(255, 255, 255));
    EXPECT_EQ(shown().pixel(50, 150), qRgb(255, 255, 255));
    EXPECT_EQ(shown().pixel(0, 50), qRgb(200, 200, 200));
}

TEST_F(FiltersPaletteTest, ResetAllDiscardsTheWorkButKeepsThePageAndPosition)
{
    target->filterData = {100, 50};
    const PicturePtr photo = place(800, 600);
    choose(FiltersWindow::kContrast);
    slider("ContrastSlider")->setValue(60);
    choose(FiltersWindow::kGamma);
    slider("GammaSlider")->setValue(300);
    choose(FiltersWindow::kSepia);
    slider("SepiaSlider")->setValue(40);
    palette->ResetAllButton()->click();
    EXPECT_EQ(slider("ContrastSlider")->value(), 0);
    EXPECT_EQ(labelText("ContrastLabel"), QStringLiteral("0%"));
    EXPECT_EQ(slider("GammaSlider")->value(), 100);
    EXPECT_EQ(labelText("GammaLabel"), QStringLiteral("1.00"));
    EXPECT_EQ(slider("SepiaSlider")->value(), 9);
    EXPECT_EQ(palette->FilterPagePanel()->currentIndex(), FiltersWindow::kSepia);
    EXPECT_EQ(palette->previewPosition(), QPoint(100, 50));
    EXPECT_EQ(*palette->workingPicture(), *photo);
    EXPECT_EQ(shown().pixel(10, 10), photo->pixel(110, 60));
    // The frame was never touched.
    EXPECT_EQ(*target->getPicture(), *photo);
}

TEST_F(FiltersPaletteTest, ANewTargetDiscardsUnappliedWorkEvenWhileHidden)
{
    const AppPalettes palettes(app, palette.get());
    const PicturePtr photo = place(400, 300);
    const PictureFramePtr other = frame(0, 1);
    other->setPicture(busyPhoto(300, 200), true);
    // Each way a target comes: another frame, none, and the same frame with new pixels.
    const std::pair<const char*, std::function<void()>> targets[] = {
        {"another frame", [&] { app->setFrame(other); }},
        {"no frame", [&] { app->setFrame(nullptr); }},
        {"the frame turned",
         [&] {
             target->rotate180();
             target->rotate180();
         }},
        {"the frame's pixels changed",
         [&] {
             target->setFilteredPicture(busyPhoto(20, 20));
             app->setFrame(target);
         }},
    };
    for (const auto& [name, retarget] : targets) {
        app->setFrame(target);
        const QImage before = *target->getPicture();
        choose(FiltersWindow::kInvert);
        palette->button("InvertButton")->click();
        ASSERT_NE(*palette->workingPicture(), before) << name;
        retarget();
        app->setFrame(target);
        EXPECT_FALSE(palette->isVisible()) << name;
        EXPECT_EQ(*palette->workingPicture(), *target->getPicture()) << name;
        EXPECT_EQ(palette->FilterPagePanel()->currentIndex(), FiltersWindow::kInvert) << name;
    }
}

// A user back from the document window finds the palette as left: the window's title
// bar, scroll bar or menu bar activates the window, which targets its selected frame
// again; so do a click on the frame, closing and reopening the palette, and a layout
// editor opened and closed in between.
TEST_F(FiltersPaletteTest, UnappliedWorkSurvivesItsFrameTargetedAgain)
{
    const AppPalettes palettes(app, palette.get());
    place(400, 300);
    window->Display()->selectFrame(target);
    ASSERT_EQ(app->targetFrame, target);
    const auto activate = [](QWidget* w) {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        return QApplication::activeWindow() == w;
    };
    QWidget editor; // stands for a layout editor: a window of the program that is no palette
    editor.resize(200, 100);
    const std::pair<const char*, std::function<bool()>> returns[] = {
        {"frame targeted again",
         [&] {
             app->setFrame(target);
             return true;
         }},
        {"frame clicked again",
         [&] {
             window->Display()->selectFrame(target);
             return true;
         }},
        {"window activated from the palette", [&] { return activate(palette.get()) && activate(window); }},
        {"palette closed and reopened",
         [&] {
             palette->close();
             const bool back = activate(window);
             palette->show();
             return back;
         }},
        {"layout editor opened and closed",
         [&] {
             const bool away = activate(window) && activate(&editor);
             editor.hide();
             return away && activate(window);
         }},
    };
    for (const auto& [name, back] : returns) {
        choose(FiltersWindow::kBrightness);
        slider("BrightnessSlider")->setValue(30);
        const QImage working = *palette->workingPicture();
        ASSERT_NE(working, *target->getPicture()) << name;
        ASSERT_TRUE(back()) << name;
        EXPECT_EQ(palette->getTargetFrame(), target) << name;
        EXPECT_EQ(slider("BrightnessSlider")->value(), 30) << name;
        EXPECT_EQ(labelText("BrightnessLabel"), QStringLiteral("30%")) << name;
        EXPECT_EQ(*palette->workingPicture(), working) << name;
        EXPECT_TRUE(palette->ApplyButton()->isEnabled()) << name;
        palette->ResetAllButton()->click();
    }
    palette->hide();
}

// Apply is one step of the window's single undo level: undo brings back the photo as
// it was, redo the filtered one, and neither reaches the record from before Apply.
TEST_F(FiltersPaletteTest, UndoAfterApplyTakesBackTheFilterOnly)
{
    const AppPalettes palettes(app, palette.get());
    const PictureFramePtr other = frame(0, 1);
    const auto paste = [&](const PictureFramePtr& into, const QImage& image) {
        window->Display()->selectFrame(into);
        QGuiApplication::clipboard()->setImage(image);
        ASSERT_TRUE(window->menuAction(QStringLiteral("EditPaste")));
    };
    paste(target, *busyPhoto(400, 300));
    paste(other, *solidPhoto(Qt::darkGreen));
    ASSERT_EQ(window->undoName(), QStringLiteral("Paste"));
    window->Display()->selectFrame(target);
    const QImage photo = *target->getPicture();
    const QImage otherPhoto = *other->getPicture();
    const QImage reset = *target->getOriginalPicture();

    choose(FiltersWindow::kBrightness);
    slider("BrightnessSlider")->setValue(30);
    palette->ApplyButton()->click();
    const QImage filtered = *target->getPicture();
    ASSERT_NE(filtered, photo);
    window->enableMenuItems();
    EXPECT_EQ(CorvanoMenuBar::instance().item(QStringLiteral("EditUndo"))->text(), QStringLiteral("Undo Filter"));

    ASSERT_TRUE(window->menuAction(QStringLiteral("EditUndo")));
    EXPECT_EQ(*target->getPicture(), photo);
    EXPECT_EQ(*other->getPicture(), otherPhoto);
    EXPECT_EQ(*target->getOriginalPicture(), reset);
    EXPECT_EQ(window->redoName(), QStringLiteral("Filter"));
    EXPECT_TRUE(window->undoName().isEmpty());
    // The palette follows: it works on the photo as it is again.
    EXPECT_EQ(*palette->workingPicture(), photo);
    EXPECT_EQ(app->targetFrame, target);

    ASSERT_TRUE(window->menuAction(QStringLiteral("EditRedo")));
    EXPECT_EQ(*target->getPicture(), filtered);
    EXPECT_EQ(*other->getPicture(), otherPhoto);
    EXPECT_EQ(*palette->workingPicture(), filtered);
    window->enableMenuItems();
    EXPECT_EQ(CorvanoMenuBar::instance().item(QStringLiteral("EditUndo"))->text(), QStringLiteral("Undo Filter"));
    // The drawn frame shows the photo each way.
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditUndo")));
    EXPECT_EQ(*target->getPicture(), photo);
}

// The crystallize preview, panned anywhere, lays the very cells of the whole result
// over the same pixels, so nothing jumps when the whole result arrives: at the corner
// and along the top and left edges, where the cells start, as well as inside. The
// effect places pixels in single precision from the picture's corner; with a size of
// whole pixels (1, 1.5 at most) the arithmetic is exact anywhere, otherwise a crop
// may still round a few cell-border pixels differently, by a level but for a rare tie.
TEST_F(FiltersPaletteTest, TheCrystallizePreviewShowsTheCellsOfTheWholeResult)
{
    if (!EffectBindings::isBound(
            QStringLiteral("CrystallizeEffect.Apply(source as Picture,mask as Picture) as Picture")))
        GTEST_SKIP() << "the texture bundle is not loaded";
    struct Case {
        int value;
        int type;
        bool exact; // steps of whole or half pixels: exact arithmetic everywhere
    };
    const Case cases[] = {{60, 0, true},    {100, 2, true},   {150, 1, true},   {300, 3, false},  {737, 0, false},
                          {849, 1, false},  {850, 0, false},  {1000, 2, false}, {1149, 3, false}, {1150, 0, false},
                          {1550, 3, false}, {1999, 1, false}, {2000, 2, false}};
    const QPoint pans[] = {{0, 0}, {600, 0}, {0, 600}, {333, 217}, {1013, 701}};
    for (const QPoint pan : pans) {
        target->filterData = {pan.x(), pan.y()};
        palette->setTargetFrame(nullptr);
        const PicturePtr photo = place(1280, 900);
        ASSERT_EQ(palette->previewPosition(), pan);
        choose(FiltersWindow::kCrystallize);
        const QImage plain = photo->copy(pan.x() + 1, pan.y() + 1, 248, 182);
        for (const Case& c : cases) {
            const std::string name = "at " + std::to_string(pan.x()) + ", " + std::to_string(pan.y()) + " value "
                + std::to_string(c.value) + " type " + std::to_string(c.type);
            palette->popup("CrystallizePopupMenu")->setCurrentIndex(c.type);
            slider("CrystallizeSlider")->setValue(c.value);
            ASSERT_TRUE(palette->isComputing()) << name;
            const QImage preview = shown().copy(1, 1, 248, 182);
            const QImage whole = palette->workingPicture()->copy(pan.x() + 1, pan.y() + 1, 248, 182);
            int differ = 0, far = 0, unfiltered = 0;
            for (int y = 0; y < preview.height(); ++y) {
                for (int x = 0; x < preview.width(); ++x) {
                    const QRgb a = preview.pixel(x, y), b = whole.pixel(x, y);
                    unfiltered += a == plain.pixel(x, y);
                    if (a == b)
                        continue;
                    ++differ;
                    if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))})
                        > 1)
                        ++far;
                }
            }
            const int pixels = preview.width() * preview.height();
            // The cells replace most of the photo's detail (a preview that gives
            // nothing shows the photo as it is).
            EXPECT_LE(unfiltered, pixels / 2) << name;
            // At the corner the crop's places are the whole picture's own.
            if (c.exact || pan.isNull()) {
                EXPECT_EQ(differ, 0) << name;
            }
            EXPECT_LE(differ, pixels / 100) << name;
            EXPECT_LE(far, pixels / 1000) << name;
            std::printf("%s: %d differ, %d by more than one level, %d unfiltered\n", name.c_str(), differ, far,
                        unfiltered);
        }
    }
}

TEST_F(FiltersPaletteTest, ClosingHidesAndKeepsTheState)
{
    place(400, 300);
    palette->show();
    choose(FiltersWindow::kBrightness);
    slider("BrightnessSlider")->setValue(30);
    const QImage working = *palette->workingPicture();
    palette->close();
    EXPECT_FALSE(palette->isVisible());
    palette->show();
    EXPECT_EQ(slider("BrightnessSlider")->value(), 30);
    EXPECT_EQ(palette->FilterPagePanel()->currentIndex(), FiltersWindow::kBrightness);
    EXPECT_EQ(*palette->workingPicture(), working);
}

} // namespace
