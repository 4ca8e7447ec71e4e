#include "filters/FiltersWindow.h"

#include "filters/FilterRunner.h"
#include "filters/PreviewCanvas.h"
#include "model/FrameHost.h"
#include "model/PictureFrame.h"
#include "model/UndoFilter.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>

namespace {
const char* const kBundleClasses[] = {"CrystallizeEffect", "EqualizeEffect", "ContrastStretchEffect", "ExposureEffect",
                                      "GainEffect"};

// The filters that call a bundle's members, and the class or global method they call.
const std::pair<FiltersWindow::Row, const char*> kBundleFilters[] = {
    {FiltersWindow::kBias, "GainEffect"},
    {FiltersWindow::kCrystallize, "CrystallizeEffect"},
    {FiltersWindow::kDiffuse, "Diffuse"},
    {FiltersWindow::kEqualize, "EqualizeEffect"},
    {FiltersWindow::kExposure, "ExposureEffect"},
    {FiltersWindow::kGain, "GainEffect"},
    {FiltersWindow::kNormalization, "ContrastStretchEffect"},
};

// A wait cursor for the time of work on the whole picture.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};
} // namespace

FiltersWindow::FiltersWindow(QWidget* parent) : BaseFloatingWindow(parent)
{
    // A tool window that can be minimized and closed, never maximized or resized.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Filters"));
    setFixedSize(274, 339);
    createControls();
    // A filter whose bundle did not give what it calls would only hand the picture back: its row
    // cannot be chosen, and its page stays off whatever the palette enables.
    auto* rows = qobject_cast<QStandardItemModel*>(FilterPopupMenu()->model());
    for (const auto& [row, owner] : kBundleFilters) {
        if (EffectBindings::givesAll(QLatin1String(owner)))
            continue;
        if (QStandardItem* item = rows ? rows->item(row) : nullptr)
            item->setEnabled(false);
        FilterPagePanel()->widget(row)->setEnabled(false);
    }
    enableButtons(false);

    m_runner = new FilterRunner(this);
    connect(m_runner, &FilterRunner::ready, this, [this](const PicturePtr& result) { takeResult(result); });

    // The bundles' objects live as long as the palette; each keeps its settings
    // between calls, so every computation sets all it depends on first.
    for (const char* name : kBundleClasses) {
        for (auto* set : {&m_plugins, &m_previewPlugins}) {
            PluginObject object = PluginObject::create(name);
            if (qstrcmp(name, "ExposureEffect") == 0 || qstrcmp(name, "GainEffect") == 0)
                EffectBindings::constructor(object);
            set->insert(QLatin1String(name), object);
        }
    }
    filterHueSaturation.reset();
    updatePreview();
}

FiltersWindow::~FiltersWindow()
{
    // The worker stops and is waited for while everything it was given still exists.
    delete m_runner;
}

void FiltersWindow::setTargetFrame(PictureFramePtr frame)
{
    // The frame the work began on, still holding the very pixels it began from: its
    // window coming to front again, or a click on it, keeps the work not yet applied.
    if (frame && frame == targetFrame && holdsTakenPicture(*frame))
        return;
    BaseFloatingWindow::setTargetFrame(frame);
    m_runner->cancel();
    m_pendingStep.reset();
    PicturePtr picture = frame ? frame->getPicture() : nullptr;
    if (!picture) {
        xPreview = 0;
        yPreview = 0;
        display = nullptr;
        lastChangedPicture = nullptr;
        enableButtons(false);
    } else {
        xPreview = frame->filterData.panX;
        yPreview = frame->filterData.panY;
        display = Picture::clone(picture);
        lastChangedPicture = Picture::clone(display);
        checkPositions(xPreview, yPreview);
        enableButtons(true);
    }
    resetAction();
    updatePreview();
}

void FiltersWindow::enableButtons(bool enabled)
{
    FilterPagePanel()->setEnabled(enabled);
    m_canvas->setEnabled(enabled);
    ResetAllButton()->setEnabled(enabled);
    ApplyButton()->setEnabled(enabled);
}

void FiltersWindow::resetAction()
{
    turnOffPreviewUpdates();
    m_runner->cancel();
    m_pendingStep.reset();
    const std::pair<const char*, int> sliders[] = {
        {"BiasSlider", 50},   {"BrightnessSlider", 0}, {"ContrastSlider", 0},
        {"DiffuseSlider", 0}, {"ExposureSlider", 0},   {"GainSlider", 50},
    };
    for (const auto& [name, value] : sliders)
        slider(name)->setValue(value);
    popup("GrayScalePopupMenu")->setCurrentIndex(0);
    slider("HueSlider")->setValue(0);
    popup("OilPaintBrushSize")->setCurrentIndex(2);
    const std::pair<const char*, int> more[] = {
        {"OilPaintSmoothnessSlider", 0},
        {"PixelateSlider", 0},
        {"SaturationSlider", 0},
        {"SepiaSlider", 9},
        {"GammaSlider", 100},
        {"LightnessSlider", 0},
    };
    for (const auto& [name, value] : more)
        slider(name)->setValue(value);
    popup("CrystallizePopupMenu")->setCurrentIndex(0);
    slider("CrystallizeSlider")->setValue(0);

    PicturePtr picture = targetFrame ? targetFrame->getPicture() : nullptr;
    display = Picture::clone(picture);
    lastChangedPicture = Picture::clone(display);
    m_taken = picture;
    m_takenKey = picture ? picture->cacheKey() : 0;
    turnOnPreviewUpdates();
    updatePreview();
}

bool FiltersWindow::holdsTakenPicture(const PictureFrame& frame) const
{
    // Every change of a picture's pixels gives it a new cache key; a frame that was
    // given another picture holds another object.
    const PicturePtr picture = frame.getPicture();
    return picture == m_taken.lock() && (!picture || picture->cacheKey() == m_takenKey);
}

void FiltersWindow::ResetAllButton_Action()
{
    resetAction();
}

void FiltersWindow::ApplyButton_Action()
{
    finishComputation();
    if (!targetFrame || !display || !targetFrame->getPicture())
        return;
    // The record shares the pixels from before; drawing the result gives the frame its own.
    auto record = std::make_shared<UndoFilter>(QStringLiteral("Filter"), targetFrame, *targetFrame->getPicture());
    targetFrame->setFilteredPicture(display);
    if (FrameHost* view = targetFrame->getParent()) {
        view->addUndoItem(record);
        view->updateView(true);
    }
    resetAction();
}

void FiltersWindow::FilterPopupMenu_Change()
{
    // Switching filters commits: the next filter works on top of this one's result.
    finishComputation();
    lastChangedPicture = Picture::clone(display);
    FilterPagePanel()->setCurrentIndex(FilterPopupMenu()->currentIndex());
}

PicturePtr FiltersWindow::cloneLastChangedPicture() const
{
    return Picture::clone(lastChangedPicture);
}

PicturePtr FiltersWindow::workingPicture()
{
    finishComputation();
    return display;
}

bool FiltersWindow::isComputing() const
{
    return m_pendingStep.has_value();
}

void FiltersWindow::finishComputation()
{
    if (!m_pendingStep)
        return;
    std::optional<PicturePtr> result;
    waiting([&] { result = m_runner->finish(); });
    if (result)
        takeResult(*result);
}

void FiltersWindow::waiting(const std::function<void()>& work)
{
    WaitCursor wait;
    work();
}

void FiltersWindow::takeResult(const PicturePtr& result)
{
    if (!m_pendingStep)
        return;
    m_pendingStep.reset();
    m_patch = QImage();
    // An effect that gives nothing leaves the unfiltered base on view.
    display = result ? result : cloneLastChangedPicture();
    updatePreview();
}

void FiltersWindow::checkPositions(int& x, int& y) const
{
    if (!display)
        return;
    const int w = m_canvas->width();
    const int h = m_canvas->height();
    const auto clamp = [](int& v, int picture, int view) {
        if (picture < view)
            v = 0;
        else if (picture < v + view)
            v = picture - view;
        else if (v < 0)
            v = 0;
    };
    clamp(x, display->width(), w);
    clamp(y, display->height(), h);
}

void FiltersWindow::updatePreview()
{
    if (inhibitUpdate)
        return;
    QImage& out = m_canvas->picture();
    const QRect visible(xPreview, yPreview, out.width(), out.height());
    // A picture smaller than the preview sits at the top left on white.
    out.fill(Qt::white);
    {
        QPainter painter(&out);
        if (m_pendingStep && lastChangedPicture) {
            const QRect area = visible & lastChangedPicture->rect();
            if (area != m_patchArea || m_patch.isNull()) {
                m_patch = area.isEmpty() ? QImage() : m_pendingStep->part(lastChangedPicture, area);
                m_patchArea = area;
            }
            const QPoint at = area.topLeft() - visible.topLeft();
            if (!m_patch.isNull())
                painter.drawImage(at, m_patch);
            else if (!area.isEmpty())
                painter.drawImage(at, *lastChangedPicture, area);
        } else if (display) {
            painter.drawImage(QPoint(0, 0), *display, visible & display->rect());
        }
        painter.setPen(QColor(200, 200, 200));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, out.width() - 1, out.height() - 1);
    }
    m_canvas->update();
}

bool FiltersWindow::PreviewCanvas_MouseDown(int x, int y)
{
    if (!m_canvas->isEnabled())
        return false;
    lastX = x;
    lastY = y;
    m_canvas->setCursor(Qt::ClosedHandCursor);
    return true;
}

void FiltersWindow::PreviewCanvas_MouseDrag(int x, int y)
{
    if (x == lastX && y == lastY)
        return;
    xPreview -= x - lastX;
    yPreview -= y - lastY;
    checkPositions(xPreview, yPreview);
    lastX = x;
    lastY = y;
    if (targetFrame)
        targetFrame->filterData = {xPreview, yPreview};
    updatePreview();
}

void FiltersWindow::PreviewCanvas_MouseUp()
{
    m_canvas->setCursor(Qt::OpenHandCursor);
}

void FiltersWindow::PreviewCanvas_MouseEnter()
{
    if (m_canvas->isEnabled())
        m_canvas->setCursor(Qt::OpenHandCursor);
}

void FiltersWindow::PreviewCanvas_MouseExit()
{
    m_canvas->unsetCursor();
}
