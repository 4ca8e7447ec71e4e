#pragma once
// The console window: the console text, the auto-log file with its controls,
// Clear and Save as... for the text, and the time-stamp option. "Close" is
// the default and the cancel button.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class ConsoleWindow : public QDialog {
    Q_OBJECT
public:
    explicit ConsoleWindow(QWidget* parent = nullptr);

    QPlainTextEdit* OutputField() const { return m_outputField; }
    QPushButton* CloseItButton() const { return m_closeItButton; }
    QGroupBox* AutoLoggingGroupBox() const { return m_autoLoggingGroupBox; }
    QCheckBox* LogCheckBox() const { return m_logCheckBox; }
    QLabel* LogFileLabel() const { return m_logFileLabel; }
    QLineEdit* LogFileField() const { return m_logFileField; }
    QPushButton* CloseLogButton() const { return m_closeLogButton; }
    QPushButton* SelectButton() const { return m_selectButton; }
    QGroupBox* DisplayGroupBox() const { return m_displayGroupBox; }
    QPushButton* ClearButton() const { return m_clearButton; }
    QPushButton* SaveAsButton() const { return m_saveAsButton; }
    QCheckBox* TimestampsCheckBox() const { return m_timestampsCheckBox; }

    void CloseItButton_Action();
    void LogCheckBox_Action();
    void CloseLogButton_Action();
    void SelectButton_Action();
    void ClearButton_Action();
    void SaveAsButton_Action();
    void TimestampsCheckBox_Action();

    // The suggested name of both file dialogs.
    static const QString kSuggestedName;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape presses "Close".
    void reject() override;

private:
    void createControls();

    QPlainTextEdit* m_outputField = nullptr;
    QPushButton* m_closeItButton = nullptr;
    QGroupBox* m_autoLoggingGroupBox = nullptr;
    QCheckBox* m_logCheckBox = nullptr;
    QLabel* m_logFileLabel = nullptr;
    QLineEdit* m_logFileField = nullptr;
    QPushButton* m_closeLogButton = nullptr;
    QPushButton* m_selectButton = nullptr;
    QGroupBox* m_displayGroupBox = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_saveAsButton = nullptr;
    QCheckBox* m_timestampsCheckBox = nullptr;
};
