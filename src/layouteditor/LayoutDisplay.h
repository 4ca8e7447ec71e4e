#pragma once
// The layout editor's preview: the page of the layout being edited, 500 pixels
// wide, with a soft shadow on a blue-grey ground inside a light border, kept in
// a back buffer and scrolled by the scroll bar its window hands it. Scrolling
// and repainting copy the buffer; only a new layout, a resize or a unit change
// render it again, once, when it is next painted or read.
#include "layouteditor/EditorPage.h"
#include "model/ModelTypes.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>

#include <QScrollBar>

class LayoutDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageWidth = 500; // the page picture's width, whatever the canvas's
    static constexpr int kMargin = 10;     // above the page (and left of it on a narrow canvas)
    static constexpr int kScrollbarWidth = 16;
    static constexpr QRgb kBackground = 0xA0ADCD;
    static constexpr QRgb kBorder = 0xCECECE;

    explicit LayoutDisplay(QWidget* parent = nullptr);
    ~LayoutDisplay() override;

    // The scroll bar this canvas drives: it becomes the canvas's child along its right edge.
    void setScrollbar(QScrollBar* scrollbar);
    QScrollBar* scrollbar() const { return m_vScrollbar; }

    // Shows this layout: page geometry, the page's layout, a fresh rendering.
    // A page without a positive size shows the background alone.
    void setLayout(const LayoutPtr& layout);
    // The frame shown as selected (-1: none) from the next rendering on.
    void setSelection(int index);
    int selection() const { return m_selectedIndex; }
    // With redraw, renders the buffer anew; always sets the scroll range and repaints.
    void updateView(bool redraw);
    // Places the scroll bar again and renders anew.
    void resizeDisplay();
    // Shows the buffer from that row down.
    void vScroll(int value);
    // Renders anew so the frame labels use the current unit.
    void updateMeasurements();
    QColor getPageBorderColor(int index) const;

    // What is on the screen, for tests and tools: the back buffer and the page's place in it.
    // The buffer is rendered here when a change asked for a new rendering since.
    const QImage& backBuffer() const;
    int pageHeight() const { return m_pageHeight; }
    int pageLeft() const;
    int scrollPosition() const { return m_yDisplayPosition; }

signals:
    // The wheel moved over the canvas, in notches; positive deltaY scrolls towards the page's bottom.
    void mouseWheel(int deltaX, int deltaY);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool hasPage() const { return m_pageHeight > 0; }
    void adjustDisplay();
    void adjustScrollbars();
    void adjustScrollbarValues();
    void computeBorderColors(QColor c);
    void draw(int selection);
    void drawPageShadow(QPainter& g, int x, int y, int w, int h);

    std::array<QColor, 7> m_borderColors;
    QImage m_display;
    EditorPage m_displayPage;
    bool m_layoutSet = false;
    // A rendering was asked for and not yet made; it shows this selection.
    bool m_stale = false;
    int m_staleSelection = -1;
    int m_pageHeight = 0;
    int m_pageWidth = 0;
    int m_selectedIndex = -1;
    double m_slope = 0;
    QPointer<QScrollBar> m_vScrollbar;
    int m_yDisplayPosition = 0;
    QPoint m_wheelRemainder;
};
