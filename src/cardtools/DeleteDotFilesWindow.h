#pragma once
// The "Delete Dot Files" progress window: made for one folder, it starts a
// DeleteThread at once, shows its phase and progress, and offers Stop, then Close.
#include <QDialog>
#include <QStringList>
#include <memory>

class DeleteThread;
class QLabel;
class QProgressBar;
class QPushButton;

class DeleteDotFilesWindow : public QDialog {
    Q_OBJECT
public:
    // Starts cleaning folder; the caller shows the window afterwards.
    explicit DeleteDotFilesWindow(const QString& folder, QWidget* parent = nullptr);
    // A worker still running is stopped and waited for.
    ~DeleteDotFilesWindow() override;

    QPushButton* DeleteButton() const { return m_button; }
    QProgressBar* FileProgressbar() const { return m_progress; }
    QLabel* ProgressLabel() const { return m_label; }
    // The running worker, nullptr once it has reported its end (for tests).
    DeleteThread* worker() const { return m_dt.get(); }

    void deleteButtonAction();
    void barberPoleProgress(bool on);
    void setMaxFiles(int n);
    void setProgressbarValue(int n);
    void threadCompleted();

    // Closing stops a running worker and waits for its end first.
    void reject() override;

private:
    // The end of the run in the label, one outcome a line.
    void showOutcome(const QStringList& lines);

    std::unique_ptr<DeleteThread> m_dt;
    bool m_aborted = false;
    QLabel* m_label = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_button = nullptr;
};
