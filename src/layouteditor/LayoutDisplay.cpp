#include "layouteditor/LayoutDisplay.h"

#include "model/Layout.h"
#include "model/PictureFrame.h"
#include "platform/NumberText.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {
// One wheel notch in Qt's angle units.
constexpr int kNotch = 120;
} // namespace

LayoutDisplay::LayoutDisplay(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    computeBorderColors(QColor::fromRgb(kBackground));
}

LayoutDisplay::~LayoutDisplay() = default;

void LayoutDisplay::setScrollbar(QScrollBar* scrollbar)
{
    m_vScrollbar = scrollbar;
    if (!scrollbar)
        return;
    scrollbar->setParent(this);
    scrollbar->setOrientation(Qt::Vertical);
    scrollbar->setMinimum(0);
    scrollbar->show();
    adjustScrollbars();
    adjustScrollbarValues();
}

int LayoutDisplay::pageLeft() const
{
    const int w = width();
    if (w < m_pageWidth)
        return kMargin;
    return toInt32((w - kScrollbarWidth - m_pageWidth) / 2.0);
}

void LayoutDisplay::setLayout(const LayoutPtr& layout)
{
    const double w = layout ? layout->pageWidth : 0;
    const double h = layout ? layout->pageHeight : 0;
    m_slope = (w > 0 && h > 0) ? h / w : 0;
    m_pageWidth = kPageWidth;
    m_pageHeight = std::isfinite(m_slope) ? toInt32(kPageWidth * m_slope) : 0;
    // A strip of paper far taller than wide would need a buffer beyond any screen's use.
    if (qint64(m_pageHeight) * std::max(width(), kPageWidth + 2 * kMargin) > kMaxFramePixels)
        m_pageHeight = 0;
    if (!hasPage())
        m_slope = 0;
    m_layoutSet = true;
    m_displayPage.setLayout(layout, width(), m_pageHeight);
    updateView(true);
}

void LayoutDisplay::setSelection(int index)
{
    m_selectedIndex = index;
}

void LayoutDisplay::adjustDisplay()
{
    const int w = std::max(1, width());
    // Never shorter than the page and its two margins, which the scroll range shows.
    const int h = std::max({1, toInt32(w * m_slope), hasPage() ? m_pageHeight + 2 * kMargin : 1});
    if (m_display.isNull() || m_display.width() != w || m_display.height() != h)
        m_display = QImage(w, h, QImage::Format_RGB32);
}

void LayoutDisplay::draw(int selection)
{
    adjustDisplay();
    m_display.fill(QColor::fromRgb(kBackground));
    if (!hasPage())
        return;
    const PicturePtr page = m_displayPage.draw(m_pageWidth, m_pageHeight, selection);
    const int x = pageLeft();
    QPainter g(&m_display);
    drawPageShadow(g, x, kMargin, m_pageWidth, m_pageHeight);
    if (page)
        g.drawImage(x, kMargin, *page);
}

void LayoutDisplay::drawPageShadow(QPainter& g, int x, int y, int w, int h)
{
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setBrush(Qt::NoBrush);
    for (int i = 0; i < int(m_borderColors.size()); ++i) {
        g.setPen(QPen(getPageBorderColor(i), 1));
        // Corner arcs 6 pixels across; the outline covers (w + i) x (h + i) pixels.
        g.drawRoundedRect(QRect(x, y, w + i - 1, h + i - 1), 3, 3);
    }
}

void LayoutDisplay::updateView(bool redraw)
{
    // Rendered when next shown or read, not at once: opening a window asks for
    // a fresh picture several times (layout, placing, first resize) before it
    // shows one, and a large layout takes long to render.
    if (redraw && m_layoutSet) {
        m_stale = true;
        m_staleSelection = m_selectedIndex;
    }
    adjustScrollbarValues();
    update();
}

const QImage& LayoutDisplay::backBuffer() const
{
    if (m_stale) {
        auto* self = const_cast<LayoutDisplay*>(this);
        self->m_stale = false;
        self->draw(m_staleSelection);
    }
    return m_display;
}

void LayoutDisplay::resizeDisplay()
{
    adjustScrollbars();
    updateView(true);
}

void LayoutDisplay::vScroll(int value)
{
    m_yDisplayPosition = value;
    updateView(false);
}

void LayoutDisplay::updateMeasurements()
{
    updateView(true);
}

QColor LayoutDisplay::getPageBorderColor(int index) const
{
    return m_borderColors.at(size_t(index));
}

void LayoutDisplay::computeBorderColors(QColor c)
{
    for (int i = 0; i < int(m_borderColors.size()); ++i) {
        const double f = (i + 1) * 0.125;
        m_borderColors[size_t(i)] = QColor(toInt32(c.red() * f), toInt32(c.green() * f), toInt32(c.blue() * f));
    }
}

void LayoutDisplay::adjustScrollbars()
{
    if (!m_vScrollbar)
        return;
    m_vScrollbar->setGeometry(width() - kScrollbarWidth, 1, kScrollbarWidth, std::max(1, height() - 2));
}

void LayoutDisplay::adjustScrollbarValues()
{
    if (!m_vScrollbar)
        return;
    const int total = m_pageHeight + 2 * kMargin;
    if (!hasPage() || total <= height()) {
        m_vScrollbar->setMaximum(0);
        m_vScrollbar->setEnabled(false);
    } else {
        m_vScrollbar->setEnabled(true);
        m_vScrollbar->setMaximum(total - height());
    }
}

void LayoutDisplay::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter g(this);
    // What the buffer does not cover shows the ground, never stale pixels.
    g.fillRect(rect(), QColor::fromRgb(kBackground));
    const QImage& display = backBuffer();
    if (!display.isNull()) {
        const int w = width() - kScrollbarWidth;
        g.drawImage(QPoint(1, 1), display, QRect(0, m_yDisplayPosition, w, height()));
    }
    g.setPen(QPen(QColor::fromRgb(kBorder), 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, width() - 1, height() - 1);
}

void LayoutDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Every change of the canvas's size (window or splitter) places the scroll bar again.
    resizeDisplay();
}

void LayoutDisplay::wheelEvent(QWheelEvent* event)
{
    m_wheelRemainder += event->angleDelta();
    const int dx = m_wheelRemainder.x() / kNotch;
    const int dy = m_wheelRemainder.y() / kNotch;
    m_wheelRemainder -= QPoint(dx * kNotch, dy * kNotch);
    // Qt counts a notch away from the user as positive; that one scrolls towards the top.
    if (dx != 0 || dy != 0)
        emit mouseWheel(-dx, -dy);
    event->accept();
}
