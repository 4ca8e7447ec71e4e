#pragma once
// The palette's 1:1 preview: shows the picture the palette composed for it and
// hands its mouse to the palette, which pans the preview with it.
#include <QImage>
#include <QWidget>

class FiltersWindow;

class PreviewCanvas : public QWidget {
    Q_OBJECT
public:
    PreviewCanvas(FiltersWindow* window, QWidget* parent);

    // What the preview shows; the palette draws into it, then calls update().
    QImage& picture();
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    FiltersWindow* m_window;
    QImage m_picture;
    bool m_dragging = false;
};
