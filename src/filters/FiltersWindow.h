#pragma once
// The floating "Filters" palette: 23 filters on a copy of the selected frame's
// photo, a 1:1 preview that the mouse pans, "Apply" to write the result into the
// frame (one undo step, no change flag) and "Reset All" to start over. Work not yet
// applied lasts while the frame keeps the pixels it was taken from; another frame,
// none, or new pixels in the frame start over.
//
// Speed on camera-size photos: a slider step computes at once, on the main thread
// and split over the cores, only the pixels the preview shows; the whole picture
// is computed by FilterRunner on a worker, and a newer step stops that work and
// replaces it, so steps that come faster than the whole computation are coalesced
// to the latest. Whatever needs the whole result (Apply, a filter switch, a button
// filter) first waits for it, so Apply writes exactly the full computation.
// Widgets are touched on the main thread only.
#include "core/BaseFloatingWindow.h"
#include "effects/HueSaturation.h"
#include "filters/FilterStep.h"
#include "pluginhost/EffectBindings.h"

#include <QHash>
#include <optional>

class FilterRunner;
class PreviewCanvas;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;

class FiltersWindow : public BaseFloatingWindow {
    Q_OBJECT
public:
    // The rows of the filter popup, which are also the pages of the page panel.
    enum Row {
        kBias,
        kBlur,
        kBrightness,
        kContrast,
        kCrystallize,
        kDesaturate,
        kDiffuse,
        kEmboss,
        kEqualize,
        kExposure,
        kGamma,
        kGain,
        kGrayScale,
        kHue,
        kInvert,
        kLightness,
        kNormalization,
        kOilPaint,
        kPixelate,
        kSaturation,
        kSepia,
        kSharpen,
        kSmooth,
        kRowCount
    };

    explicit FiltersWindow(QWidget* parent = nullptr);
    ~FiltersWindow() override;

    void setTargetFrame(PictureFramePtr frame) override;

    // The controls, by name.
    QStackedWidget* FilterPagePanel() const;
    QSlider* slider(const char* name) const;
    QLabel* label(const char* name) const;
    QComboBox* popup(const char* name) const;
    QPushButton* button(const char* name) const;
    QComboBox* FilterPopupMenu() const { return popup("FilterPopupMenu"); }
    QPushButton* ApplyButton() const { return button("ApplyButton"); }
    QPushButton* ResetAllButton() const { return button("ResetAllButton"); }
    PreviewCanvas* previewCanvas() const { return m_canvas; }

    // Event handlers.
    void sliderFilterChanged(Row row); // the slider and popup filters, by page
    void buttonFilterPressed(Row row); // the button filters, by page
    void FilterPopupMenu_Change();
    void ApplyButton_Action();
    void ResetAllButton_Action();
    bool PreviewCanvas_MouseDown(int x, int y);
    void PreviewCanvas_MouseDrag(int x, int y);
    void PreviewCanvas_MouseUp();
    void PreviewCanvas_MouseEnter();
    void PreviewCanvas_MouseExit();

    void resetAction();
    void enableButtons(bool enabled);
    void turnOffPreviewUpdates() { inhibitUpdate = true; }
    void turnOnPreviewUpdates() { inhibitUpdate = false; }
    // Redraws the preview from the working picture (or the part of the pending
    // result the preview shows); nothing while updates are inhibited.
    void updatePreview();

    // The working picture once every pending computation is in; nil without a photo.
    PicturePtr workingPicture();
    PicturePtr basePicture() const { return lastChangedPicture; }
    QPoint previewPosition() const { return QPoint(xPreview, yPreview); }
    // Whether a whole-picture computation is still on its way.
    bool isComputing() const;
    // The computation the page's controls ask for now; nullopt at the page's copy value.
    std::optional<FilterStep> stepFor(Row row);

signals:
    // Each effect call the palette makes (see FilterStep::call), as it makes it.
    void effectCalled(const QString& call);

private:
    void createControls();
    // Whether the frame still holds the picture, pixel for pixel, that the work was taken from.
    bool holdsTakenPicture(const PictureFrame& frame) const;
    void checkPositions(int& x, int& y) const;
    PicturePtr cloneLastChangedPicture() const;
    // Waits for the pending whole-picture result and makes it the working picture.
    void finishComputation();
    void takeResult(const PicturePtr& result);
    // Runs work under a wait cursor.
    static void waiting(const std::function<void()>& work);
    void updateValueLabel(Row row);
    // A button filter's result on the working picture, and the call it made.
    PicturePtr buttonEffect(Row row, QString* call);
    FilterStep pluginStep(const char* className, const QString& call,
                          const std::function<void(PluginObject&)>& configure, bool withMask, int margin);
    FilterStep diffuseStep(int radius);

    QHash<QString, QWidget*> m_controls;
    PreviewCanvas* m_canvas = nullptr;
    FilterRunner* m_runner = nullptr;

    PicturePtr display;            // the working picture: the filters' result so far, not a view
    PicturePtr lastChangedPicture; // the base of the slider and popup filters
    std::weak_ptr<QImage> m_taken; // the frame's picture the two were copied from
    qint64 m_takenKey = 0;         // and its cache key then
    bool inhibitUpdate = false;
    int lastX = 0;
    int lastY = 0;
    int xPreview = 0;
    int yPreview = 0;

    // The step whose whole result is on its way, and the preview part already computed.
    std::optional<FilterStep> m_pendingStep;
    QImage m_patch;
    QRect m_patchArea;

    // The bundles' effect objects: one set for the worker, one for the preview part,
    // since an object serves one call at a time.
    QHash<QString, PluginObject> m_plugins;
    QHash<QString, PluginObject> m_previewPlugins;
    HueSaturation filterHueSaturation;

};
