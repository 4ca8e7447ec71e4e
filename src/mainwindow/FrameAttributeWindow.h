#pragma once
// The floating "Attributes" palette: the selected frame's left, top, width and
// height in the current unit, a list of stored frame sizes, and Apply, which
// moves and sizes the frame. It records no undo step and leaves the changed flag alone.
#include "core/BaseFloatingWindow.h"

#include <QStringList>

class MeasurementField;
class QComboBox;
class QLabel;
class QPushButton;

class FrameAttributeWindow : public BaseFloatingWindow {
    Q_OBJECT
public:
    explicit FrameAttributeWindow(QWidget* parent = nullptr);

    void setTargetFrame(PictureFramePtr frame) override;
    // Refills the stored sizes in the current unit and selects "Select Size".
    void populateDimensions();

    QPushButton* ApplyButton() const { return m_applyButton; }
    MeasurementField* LeftField() const { return m_leftField; }
    MeasurementField* TopField() const { return m_topField; }
    MeasurementField* WidthField() const { return m_widthField; }
    MeasurementField* HeightField() const { return m_heightField; }
    QComboBox* DimensionPopup() const { return m_dimensionPopup; }

    void ApplyButton_Action();
    void DimensionPopup_Change();

private:
    void createControls();
    void checkButtons();
    void enableFields(bool enabled);
    void updateButtonStatus();
    // A length in inches as the fields show it: the current unit, two decimals, no unit.
    static QString fieldText(double inches);
    // The frame's left, top, width and height as the fields show them.
    static QStringList frameTexts(const PictureFrame& frame);

    QPushButton* m_applyButton = nullptr;
    MeasurementField* m_heightField = nullptr;
    MeasurementField* m_topField = nullptr;
    QLabel* m_topLabel = nullptr;
    QLabel* m_heightLabel = nullptr;
    MeasurementField* m_widthField = nullptr;
    QLabel* m_widthLabel = nullptr;
    MeasurementField* m_leftField = nullptr;
    QLabel* m_leftLabel = nullptr;
    QComboBox* m_dimensionPopup = nullptr;
    QLabel* m_frameLabel = nullptr;

    // The target's left, top, width and height as the fields show them, when the
    // palette last showed or applied them: a field that still holds its text was
    // not changed, and a frame that still reads so has not moved.
    QStringList m_shownTexts;
    bool applyFlag = false;
    bool inhibitButtonCheck = false;
};
