#pragma once
// A bar, wider than high, that the user drags up and down to share a window's
// height between the controls above it and those below. The bar only tells
// where it is; its window places the controls on both sides from that.
#include <QWidget>

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);

    // The bar's top in its parent's coordinates.
    int position() const { return y(); }
    // Moves the bar as a drag would, without the drag's limits; tells moved().
    void setPosition(int top);
    // How close to the parent's top (the bar's top at least this) and bottom
    // (this much at least from the bar's top to the bottom) a drag may bring it.
    int minBeforeArea = 0;
    int minAfterArea = 0;

signals:
    void moved(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_grab = -1; // where in the bar the pointer holds it; -1 while not dragged
};
