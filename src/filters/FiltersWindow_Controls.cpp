// The palette's controls: kinds, pages, positions, texts, ranges and start values.
#include "filters/FiltersWindow.h"
#include "filters/PreviewCanvas.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

namespace {

using Row = FiltersWindow::Row;

// Captions of the filter popup in Row order: entry i names page i, so this list must follow the
// enum exactly.
const char* const kRowTexts[] = {
    "Bias",          "Blur",      "Brightness", "Contrast",   "Crystallize", "Desaturate", "Diffuse", "Emboss",
    "Equalize",      "Exposure",  "Gamma",      "Gain",       "Gray Scale",  "Hue",        "Invert",  "Lightness",
    "Normalization", "Oil Paint", "Pixelate",   "Saturation", "Sepia",       "Sharpen",    "Smooth",
};
// Fails the build when a Row is added or removed without its caption, which would otherwise shift
// every later popup entry against its page.
static_assert(std::size(kRowTexts) == FiltersWindow::kRowCount);

// Bounds are in window coordinates and are shifted onto the page by place(); the height is always
// 16. With live false the slider has no tracking, so valueChanged, and with it the filter, comes
// only when the thumb is released.
struct SliderSetup {
    const char* name;
    Row page;
    int left, top, width, minimum, maximum, value, pageStep;
    bool live;
};
// Where stepFor has a copy value (0 for Crystallize, Diffuse, Exposure, Hue, Lightness, Oil Paint,
// Pixelate and Saturation; the minimum 9 for Sepia), the start value is that value, so a fresh
// page asks for no computation. Oil Paint is the only slider without tracking.
const SliderSetup kSliders[] = {
    {"BiasSlider", Row::kBias, 21, 76, 232, 0, 100, 50, 1, true},
    {"BrightnessSlider", Row::kBrightness, 20, 71, 234, -100, 100, 0, 20, true},
    {"ContrastSlider", Row::kContrast, 20, 71, 234, -100, 100, 0, 20, true},
    {"CrystallizeSlider", Row::kCrystallize, 25, 71, 229, 0, 2000, 0, 20, true},
    {"DiffuseSlider", Row::kDiffuse, 20, 71, 234, 0, 100, 0, 20, true},
    {"ExposureSlider", Row::kExposure, 22, 69, 232, 0, 50, 0, 1, true},
    {"GammaSlider", Row::kGamma, 20, 71, 234, 20, 500, 100, 20, true},
    {"GainSlider", Row::kGain, 22, 76, 232, 0, 100, 50, 1, true},
    {"HueSlider", Row::kHue, 20, 71, 234, -100, 100, 0, 20, true},
    {"LightnessSlider", Row::kLightness, 20, 71, 234, -100, 100, 0, 20, true},
    {"OilPaintSmoothnessSlider", Row::kOilPaint, 20, 71, 234, 0, 246, 0, 20, false},
    {"PixelateSlider", Row::kPixelate, 22, 71, 232, 0, 20, 0, 4, true},
    {"SaturationSlider", Row::kSaturation, 20, 71, 234, -100, 100, 0, 20, true},
    {"SepiaSlider", Row::kSepia, 20, 71, 234, 9, 55, 9, 20, true},
};

// A fixed-text label on a page; the alignment given here is combined with vertical centring, and
// the height is always 20.
struct LabelSetup {
    const char* name;
    Row page;
    const char* text;
    Qt::Alignment alignment;
    int left, top, width;
};
// Labels whose names carry no Low, High, Off and so on (BiasLabel, GammaLabel and the like) show
// the slider's value and are rewritten by updateValueLabel. Their start texts match the start
// values: 50/100 shows as 0.50 and 100/100 as 1.00.
const LabelSetup kLabels[] = {
    {"BiasLowLabel", Row::kBias, "Low", Qt::AlignLeft, 22, 44, 31},
    {"BiasLabel", Row::kBias, "0.50", Qt::AlignHCenter, 101, 44, 72},
    {"BiasHighLabel", Row::kBias, "High", Qt::AlignRight, 220, 44, 34},
    {"BrightnessDarkLabel", Row::kBrightness, "Dark", Qt::AlignLeft, 20, 39, 31},
    {"BrightnessLabel", Row::kBrightness, "0", Qt::AlignHCenter, 101, 39, 72},
    {"BrightnessLightLabel", Row::kBrightness, "Light", Qt::AlignRight, 220, 39, 34},
    {"ContrastLowLabel", Row::kContrast, "Low", Qt::AlignLeft, 20, 39, 31},
    {"ContrastLabel", Row::kContrast, "0", Qt::AlignHCenter, 101, 39, 72},
    {"ContrastHighLabel", Row::kContrast, "High", Qt::AlignRight, 220, 39, 34},
    {"CrystallizeTypeLabel", Row::kCrystallize, "Type:", Qt::AlignLeft, 25, 39, 34},
    {"DiffuseNoneLabel", Row::kDiffuse, "None", Qt::AlignLeft, 20, 39, 31},
    {"DiffuseHighLabel", Row::kDiffuse, "High", Qt::AlignRight, 220, 39, 34},
    {"ExposureOffLabel", Row::kExposure, "Off", Qt::AlignLeft, 22, 39, 31},
    {"ExposureHighLabel", Row::kExposure, "High", Qt::AlignRight, 220, 39, 34},
    {"GammaLowLabel", Row::kGamma, "Low", Qt::AlignLeft, 20, 39, 31},
    {"GammaLabel", Row::kGamma, "1.00", Qt::AlignHCenter, 101, 39, 72},
    {"GammaHighLabel", Row::kGamma, "High", Qt::AlignRight, 220, 39, 34},
    {"GainLowLabel", Row::kGain, "Low", Qt::AlignLeft, 22, 44, 31},
    {"GainLabel", Row::kGain, "0.50", Qt::AlignHCenter, 101, 44, 72},
    {"GainHighLabel", Row::kGain, "High", Qt::AlignRight, 220, 44, 34},
    {"GrayScaleTypeLabel", Row::kGrayScale, "Type:", Qt::AlignLeft, 20, 58, 34},
    {"HueLabel", Row::kHue, "0", Qt::AlignHCenter, 101, 39, 72},
    {"LightnessLabel", Row::kLightness, "0", Qt::AlignHCenter, 101, 39, 72},
    {"OilPaintBrushLabel", Row::kOilPaint, "Brush Size:", Qt::AlignLeft, 20, 39, 63},
    {"PixelateOffLabel", Row::kPixelate, "Off", Qt::AlignLeft, 22, 39, 31},
    {"PixelateMaxLabel", Row::kPixelate, "20 Pixels", Qt::AlignRight, 202, 39, 52},
    {"SaturationLowLabel", Row::kSaturation, "Low", Qt::AlignLeft, 20, 39, 31},
    {"SaturationLabel", Row::kSaturation, "0", Qt::AlignHCenter, 101, 39, 72},
    {"SaturationHighLabel", Row::kSaturation, "High", Qt::AlignRight, 220, 39, 34},
    {"SepiaOffLabel", Row::kSepia, "Off", Qt::AlignLeft, 20, 39, 31},
    {"SepiaMoreLabel", Row::kSepia, "More", Qt::AlignRight, 223, 39, 31},
};

// A popup on a page. selected is the index shown at start; stepFor reads the current index.
struct PopupSetup {
    const char* name;
    Row page;
    int left, top, width;
    QStringList rows;
    int selected;
};

// With systemFont true the button keeps the platform font; otherwise makeButton gives it Arial at
// 12 pixels.
struct ButtonSetup {
    const char* name;
    Row page;
    const char* caption;
    int left, top, width;
    bool systemFont;
};
// Each button runs buttonFilterPressed for its page. Blur and Smooth end up in the same smoothing
// call in buttonEffect.
const ButtonSetup kButtons[] = {
    {"BlurButton", Row::kBlur, "Blur", 107, 59, 60, false},
    {"DesaturateButton", Row::kDesaturate, "Desaturate", 100, 59, 74, false},
    {"EmbossButton", Row::kEmboss, "Emboss", 107, 59, 60, false},
    {"EqualizeButton", Row::kEqualize, "Equalize", 107, 59, 60, false},
    {"InvertButton", Row::kInvert, "Invert", 107, 59, 60, true},
    {"NormalizeButton", Row::kNormalization, "Normalize", 96, 59, 83, true},
    {"SharpenButton", Row::kSharpen, "Sharpen", 107, 59, 60, true},
    {"SmoothButton", Row::kSmooth, "Smooth", 107, 59, 60, false},
};

// Where the page panel sits: page controls are placed in window coordinates.
const QRect kPanel(12, 31, 250, 75);

// Uses a pixel size rather than a point size, so the text fits the fixed geometry whatever the
// screen's DPI.
QFont arial12()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    return font;
}

// With NoFocus and autoDefault off, a click takes no keyboard focus and no button becomes the
// default that Enter would press.
QPushButton* makeButton(QWidget* parent, const QString& caption, const QRect& bounds, bool systemFont)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(bounds);
    if (!systemFont)
        button->setFont(arial12());
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Builds a page panel with one empty page per Row, then puts each table's controls on their pages,
// then the window-level popup, buttons and preview. Every control is filed in m_controls under its
// object name, and every accessor looks controls up there, so names must be unique.
void FiltersWindow::createControls()
{
    auto* panel = new QStackedWidget(this);
    panel->setObjectName(QStringLiteral("FilterPagePanel"));
    panel->setGeometry(kPanel);
    m_controls.insert(panel->objectName(), panel);
    // Pages are added in Row order, so panel->widget(page) and the panel index for a Row are the
    // Row value itself.
    for (int i = 0; i < kRowCount; ++i)
        panel->addWidget(new QWidget(panel));
    // Reparents the control onto its page, names it, files it, and turns window coordinates into
    // page coordinates: BiasSlider at (21, 76) ends up at (9, 45) on its page.
    const auto place = [&](QWidget* control, const char* name, Row page, const QRect& bounds) {
        control->setParent(panel->widget(page));
        control->setObjectName(QLatin1String(name));
        control->setGeometry(bounds.translated(-kPanel.topLeft()));
        // A repeated name would replace the earlier entry, leaving that control unreachable
        // through the accessors.
        m_controls.insert(control->objectName(), control);
    };

    for (const SliderSetup& s : kSliders) {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(s.minimum, s.maximum);
        // The value is set before the connect below, so start values cause no sliderFilterChanged
        // call.
        slider->setValue(s.value);
        slider->setSingleStep(1);
        slider->setPageStep(s.pageStep);
        slider->setTracking(s.live);
        slider->setTickPosition(QSlider::NoTicks);
        place(slider, s.name, s.page, QRect(s.left, s.top, s.width, 16));
        const Row page = s.page;
        // The new value is ignored: sliderFilterChanged and stepFor read the page's controls
        // again.
        connect(slider, &QSlider::valueChanged, this, [this, page] { sliderFilterChanged(page); });
    }

    for (const LabelSetup& l : kLabels) {
        auto* label = new QLabel(QLatin1String(l.text));
        label->setFont(arial12());
        // The table's alignment applies only horizontally here.
        label->setAlignment(l.alignment | Qt::AlignVCenter);
        place(label, l.name, l.page, QRect(l.left, l.top, l.width, 20));
    }

    // Popup rows for Crystallize (its type), Gray Scale (its method; row 0 means off) and Oil
    // Paint (brush sizes 1 to 5, starting at 3).
    const PopupSetup popups[] = {
        {"CrystallizePopupMenu",
         Row::kCrystallize,
         66,
         39,
         148,
         {QStringLiteral("Triangle"), QStringLiteral("Square"), QStringLiteral("Hexagon"),
          QStringLiteral("Big and Small")},
         0},
        {"GrayScalePopupMenu",
         Row::kGrayScale,
         57,
         58,
         163,
         {QStringLiteral("None"), QStringLiteral("NTSC and PAL"), QStringLiteral("ITU-R"), QStringLiteral("Average"),
          QStringLiteral("Weighted Average")},
         0},
        {"OilPaintBrushSize",
         Row::kOilPaint,
         84,
         39,
         56,
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")},
         2},
    };
    for (const PopupSetup& p : popups) {
        auto* popup = new QComboBox();
        popup->setFont(arial12());
        popup->addItems(p.rows);
        // Set before the connect, so the start selection triggers no filter.
        popup->setCurrentIndex(p.selected);
        place(popup, p.name, p.page, QRect(p.left, p.top, p.width, 20));
        const Row page = p.page;
        // A popup change runs the same path as a slider on its page.
        connect(popup, &QComboBox::currentIndexChanged, this, [this, page] { sliderFilterChanged(page); });
    }

    for (const ButtonSetup& b : kButtons) {
        // Made with no parent and empty bounds; place() gives it both, with a height of 18.
        QPushButton* button = makeButton(nullptr, QLatin1String(b.caption), QRect(), b.systemFont);
        place(button, b.name, b.page, QRect(b.left, b.top, b.width, 18));
        const Row page = b.page;
        connect(button, &QPushButton::clicked, this, [this, page] { buttonFilterPressed(page); });
    }

    // Sits on the window above the page panel, in window coordinates, so it is not offset by
    // kPanel.
    auto* filterPopup = new QComboBox(this);
    filterPopup->setObjectName(QStringLiteral("FilterPopupMenu"));
    filterPopup->setGeometry(12, 7, 250, 20);
    filterPopup->setFont(arial12());
    filterPopup->setFocusPolicy(Qt::ClickFocus);
    // Items come in Row order, so the popup's index is a Row.
    for (const char* text : kRowTexts)
        filterPopup->addItem(QLatin1String(text));
    m_controls.insert(filterPopup->objectName(), filterPopup);
    // Switching filters goes through FilterPopupMenu_Change.
    connect(filterPopup, &QComboBox::currentIndexChanged, this, [this] { FilterPopupMenu_Change(); });

    // Apply and Reset All share the bottom line of the window, one at each side.
    QPushButton* apply = makeButton(this, QStringLiteral("Apply"), QRect(202, 314, 60, 18), false);
    apply->setObjectName(QStringLiteral("ApplyButton"));
    m_controls.insert(apply->objectName(), apply);
    connect(apply, &QPushButton::clicked, this, [this] { ApplyButton_Action(); });

    QPushButton* resetAll = makeButton(this, QStringLiteral("Reset All"), QRect(12, 314, 60, 18), false);
    resetAll->setObjectName(QStringLiteral("ResetAllButton"));
    m_controls.insert(resetAll->objectName(), resetAll);
    connect(resetAll, &QPushButton::clicked, this, [this] { ResetAllButton_Action(); });

    // Placed below the page panel, which ends at y 106 (31 + 75).
    m_canvas = new PreviewCanvas(this, this);
    m_canvas->setObjectName(QStringLiteral("PreviewCanvas"));
    m_canvas->setGeometry(12, 118, 250, 184);
    m_controls.insert(m_canvas->objectName(), m_canvas);
}

QStackedWidget* FiltersWindow::FilterPagePanel() const
{
    // static_cast is enough because the only control filed under this name is the QStackedWidget
    // made in createControls.
    return static_cast<QStackedWidget*>(m_controls.value(QStringLiteral("FilterPagePanel")));
}

QSlider* FiltersWindow::slider(const char* name) const
{
    // Returns nullptr both for an unknown name and for a control of another kind. Callers such as
    // stepFor use the result without checking it.
    return qobject_cast<QSlider*>(m_controls.value(QLatin1String(name)));
}

QLabel* FiltersWindow::label(const char* name) const
{
    return qobject_cast<QLabel*>(m_controls.value(QLatin1String(name)));
}

QComboBox* FiltersWindow::popup(const char* name) const
{
    return qobject_cast<QComboBox*>(m_controls.value(QLatin1String(name)));
}

QPushButton* FiltersWindow::button(const char* name) const
{
    return qobject_cast<QPushButton*>(m_controls.value(QLatin1String(name)));
}
