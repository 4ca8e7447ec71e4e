#pragma once
// The about window: the splash picture with the version and the rights notice
// over it. It closes on a mouse press, by its close box, and, when made to
// close by itself, 3 seconds after it was made.
#include <QDialog>

class QLabel;
class QTimer;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(bool autoClose, QWidget* parent = nullptr);

    QWidget* SplashScreenCanvas() const { return m_canvas; }
    QLabel* VersionLabel() const { return m_versionLabel; }
    QLabel* InfoLabel() const { return m_infoLabel; }
    QTimer* CloseTimer() const { return m_closeTimer; }

    // The years of the rights notice in a given year: "2009" up to then, else "2009-year".
    static QString yearText(int year);
    // The notice with its first "%" replaced by the year text.
    static QString fillYears(const QString& text, int year);

    // The notice before its years are filled in: the maker's web address, then the rights line.
    static const QString kInfoText;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    QWidget* m_canvas = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    QTimer* m_closeTimer = nullptr;
};
