#pragma once
// The "Convert Photos" tool window: the photo folder, the target folder, the
// frame's pixel size and the cropping mode; starts, follows and stops a
// conversion run by a ConvertThread.
#include "cardtools/PhotoConverter.h"

#include <QDialog>
#include <memory>

class ConvertThread;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class PhotoConvertWindow : public QDialog {
    Q_OBJECT
public:
    explicit PhotoConvertWindow(QWidget* parent = nullptr);
    // A worker still running is stopped and ends in the background.
    ~PhotoConvertWindow() override;

    bool running() const { return m_running; }

    QGroupBox* PhotoDirectoryGroupbox() const { return m_photoGroup; }
    QLineEdit* PhotoPathField() const { return m_photoPath; }
    QPushButton* SelectPhotoButton() const { return m_selectPhoto; }
    QPushButton* ConvertButton() const { return m_convert; }
    QProgressBar* FileProgressbar() const { return m_progress; }
    QLabel* Explanation() const { return m_explanation; }
    QLabel* ProgressLabel() const { return m_progressLabel; }
    QGroupBox* FrameGroupbox() const { return m_frameGroup; }
    QLineEdit* WidthField() const { return m_width; }
    QLineEdit* HeightField() const { return m_height; }
    QLabel* NumberField() const { return m_number; }
    QGroupBox* TargetDirectoryGroupbox() const { return m_targetGroup; }
    QLineEdit* TargetPathField() const { return m_targetPath; }
    QPushButton* SelectTargetButton() const { return m_selectTarget; }
    QGroupBox* CroppingGroupbox() const { return m_croppingGroup; }
    QRadioButton* HorizontalRadioButton() const { return m_horizontal; }
    QRadioButton* VerticalRadioButton() const { return m_vertical; }
    QRadioButton* BestFitRadioButton() const { return m_bestFit; }

    // The running worker, nullptr when idle (for tests).
    ConvertThread* worker() const { return m_ct.get(); }

    void selectPhotoButtonAction();
    void selectTargetButtonAction();
    void convertButtonAction();

    // What the worker reports, delivered on this window's thread.
    void setProgressLabel(const QString& text);
    void barberPoleProgress(bool on);
    void setNumberField(int n);
    void setProgressbarMaximum(int n);
    void setProgressbarValue(int n);
    void threadCompleted();
    void setControlsState(bool enabled);

    // Closing while converting asks first; a yes stops the worker and closes at once,
    // leaving the worker to finish its picture in the background.
    void reject() override;

private:
    void checkButtons();
    void setRunning(bool running);
    QString chooseFolder(const QString& title, const QString& prompt);
    void becomeIdle(const PhotoConverter::Report& report);
    void tellOutcome(const PhotoConverter::Report& report);

    std::unique_ptr<ConvertThread> m_ct;
    bool m_running = false;
    QString m_root;
    QString m_target;

    QGroupBox* m_photoGroup = nullptr;
    QLineEdit* m_photoPath = nullptr;
    QPushButton* m_selectPhoto = nullptr;
    QPushButton* m_convert = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_explanation = nullptr;
    QLabel* m_progressLabel = nullptr;
    QGroupBox* m_frameGroup = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLabel* m_heightLabel = nullptr;
    QLabel* m_widthLabel = nullptr;
    QLabel* m_number = nullptr;
    QGroupBox* m_targetGroup = nullptr;
    QLineEdit* m_targetPath = nullptr;
    QPushButton* m_selectTarget = nullptr;
    QGroupBox* m_croppingGroup = nullptr;
    QRadioButton* m_horizontal = nullptr;
    QRadioButton* m_vertical = nullptr;
    QRadioButton* m_bestFit = nullptr;
};
