/*
 * Lays out and renders the page view. It positions the scroll bars, sizes the back buffer to the
 * space they leave and sets the scroll ranges from page count and size. It then draws the visible
 * pages with their shadows into the buffer, which paintEvent copies inside a one-pixel border.
 * resizeView keeps that order because each step reads what the previous one set. Scroll values are
 * stored negated in xDisplayPosition and yDisplayPosition and added to page coordinates.
 */
#include "pageview/PageDisplay.h"

#include "core/Globals.h"
#include "model/Page.h"
#include "platform/NumberText.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kScrollBarThickness = 16;
// A vertical page step is three quarters of the visible height.
constexpr double kVerticalPageStep = 0.75;

} // namespace

void PageDisplay::computeBorderColors(const QColor& base)
{
    for (int i = 0; i < kShadowSteps; ++i) {
        // Factors run 0.125 to 0.875, step 0 darkest; e.g. red 160 gives 20 at step 0 and 140 at
        // step 6.
        const double f = (i + 1) * 0.125;
        borderColors[i] = QColor(toInt32(base.red() * f), toInt32(base.green() * f), toInt32(base.blue() * f));
    }
}

QColor PageDisplay::getPageBorderColor(int index) const
{
    // at() throws for an index outside 0 to kShadowSteps - 1.
    return borderColors.at(std::size_t(index));
}

void PageDisplay::resizeView()
{
    adjustScrollbars();
    adjustDisplay();
    adjustScrollbarParameters();
    draw();
}

void PageDisplay::resizeEvent(QResizeEvent*)
{
    resizeView();
}

void PageDisplay::adjustScrollbars()
{
    // A bar counts as shown when nobody hid it, so the layout holds before the window shows.
    const bool vVisible = m_vBar && !m_vBar->isHidden();
    const bool hVisible = m_hBar && !m_hBar->isHidden();
    const int w = width(), h = height();
    if (m_vBar) {
        // The vertical bar stops above a shown horizontal bar; otherwise it spans the height less
        // the top and bottom border pixels.
        const int barHeight = hVisible ? h - kScrollBarThickness : h - 2;
        m_vBar->setGeometry(w - kScrollBarThickness, 1, kScrollBarThickness, std::max(barHeight, 0));
    }
    if (m_hBar) {
        const int barWidth = vVisible ? w - kScrollBarThickness : w - 2;
        m_hBar->setGeometry(1, h - kScrollBarThickness, std::max(barWidth, 0), kScrollBarThickness);
    }
}

void PageDisplay::adjustDisplay()
{
    int x = 0, y = 0;
    // Room taken on the right: from the bar's left edge to the widget's edge, or 1 for the border
    // when hidden.
    if (m_vBar)
        x = m_vBar->isHidden() ? 1 : width() - m_vBar->x();
    if (m_hBar)
        y = m_hBar->isHidden() ? 1 : height() - m_hBar->y();
    // One more pixel for the left or top border; e.g. width 500 with the bar at x 484 gives 500 -
    // 16 - 1 = 483.
    const QSize wanted(std::max(width() - x - 1, 1), std::max(height() - y - 1, 1));
    if (display.size() != wanted) {
        display = QImage(wanted, QImage::Format_RGB32);
        // A buffer that cannot be had leaves the view blank rather than crashing the paint.
        if (display.isNull())
            display = QImage(1, 1, QImage::Format_RGB32);
    }
}

void PageDisplay::adjustScrollbarParameters()
{
    const int count = getPageCount();
    if (m_vBar) {
        const int total = count * (pageHeight + kPageGap);
        // Range covers all pages with their gaps less the visible height; e.g. 3 pages of 1000 in
        // a 600-high buffer give 3036 - 600 = 2436.
        if (count > 0 && display.height() < total) {
            m_vBar->setPageStep(toInt32(display.height() * kVerticalPageStep));
            m_vBar->setMaximum(total - display.height());
        } else {
            m_vBar->setPageStep(0);
            m_vBar->setMaximum(0);
        }
    }
    if (m_hBar) {
        // Horizontal scrolling only when a page is wider than the buffer, stepping half a page.
        if (count > 0 && display.width() < pageWidth) {
            m_hBar->setPageStep(toInt32(pageWidth / 2.0));
            m_hBar->setMaximum(pageWidth - display.width());
        } else {
            m_hBar->setPageStep(0);
            m_hBar->setMaximum(0);
        }
    }
}

void PageDisplay::setPageSize(double width, double height)
{
    pageWidth = Globals::toPixels(width);
    pageHeight = Globals::toPixels(height);
}

void PageDisplay::HScroll(int value)
{
    // Stored negated so it can be added directly to drawing positions.
    xDisplayPosition = -value;
    updateView(true);
}

void PageDisplay::VScroll(int value)
{
    yDisplayPosition = -value;
    updateView(true);
}

void PageDisplay::scrollToPage(int index)
{
    // Puts the page's top at the view's top, e.g. index 2 of height 1000 gives 2024; the bar
    // clamps to its maximum and valueChanged calls VScroll.
    if (m_vBar)
        m_vBar->setValue(index * (pageHeight + kPageGap));
}

void PageDisplay::updateMeasurements()
{
    for (const PagePtr& page : pages)
        page->update();
    updateView(true);
}

int PageDisplay::getPageLeft() const
{
    // Centred when the buffer is wider than a page, else at 0, then shifted by the horizontal
    // scroll.
    return toInt32(std::max((display.width() - pageWidth) / 2.0, 0.0) + xDisplayPosition);
}

void PageDisplay::convertGlobalToPage(int x, int y, int& page, int& pageX, int& pageY) const
{
    const int step = pageHeight + kPageGap;
    pageX = x - getPageLeft();
    // abs undoes the negation; e.g. offset 200 and y 100 give c 300, page 0, pageY 300.
    const int c = toInt32(std::abs(double(yDisplayPosition)) + y);
    page = toInt32(double(c) / step);
    pageY = c - page * step;
}

void PageDisplay::updateView(bool redraw)
{
    // Runs on every update, with or without a redraw.
    forgetDepartedFrames();
    if (redraw)
        draw();
    // Schedules paintEvent, which copies the buffer to the screen.
    QWidget::update();
}

void PageDisplay::draw()
{
    if (display.isNull())
        return;
    QPainter g(&display);
    drawBackground(g);
    if (pages.isEmpty())
        return;
    const int step = pageHeight + kPageGap;
    const int offset = std::abs(yDisplayPosition);
    // Only pages overlapping the buffer are drawn; e.g. offset 2000, step 1012, height 600 give
    // pages 1 to 3, clamped to the last page.
    const int first = std::max(offset / step, 0);
    const int last = std::min((offset + display.height()) / step + 1, getPageCount() - 1);
    const int left = getPageLeft();
    int y = first * step + yDisplayPosition;
    for (int i = first; i <= last; ++i) {
        const PagePtr& page = pages[i];
        // Each visible page is updated just before it is drawn.
        page->update();
        drawPageShadow(g, left, y, page->getWidth(), page->getHeight());
        page->draw(g, left, y);
        y += step;
    }
}

void PageDisplay::drawBackground(QPainter& g)
{
    g.fillRect(QRect(0, 0, display.width(), display.height()), kBackgroundColor);
}

void PageDisplay::drawPageShadow(QPainter& g, int x, int y, int width, int height)
{
    // Outline i covers (width + i) by (height + i) pixels; the page drawn over
    // it leaves a six-pixel band right of and below it, darkest at the page.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setBrush(Qt::NoBrush);
    for (int i = 0; i < kShadowSteps; ++i) {
        g.setPen(QPen(getPageBorderColor(i), 1));
        // The corner radius grows by half a pixel per step.
        const double radius = (i + 1) / 2.0;
        g.drawRoundedRect(QRect(x, y, width + i - 1, height + i - 1), radius, radius);
    }
    g.restore();
}

void PageDisplay::drawBorder(QPainter& g)
{
    g.setPen(QPen(kBorderColor, 1));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, width() - 1, height() - 1);
}

void PageDisplay::drawCorner(QPainter& g)
{
    // The corner square exists only when both bars show; it fills the space past their ends.
    if (!m_vBar || !m_hBar || m_vBar->isHidden() || m_hBar->isHidden())
        return;
    const int c = m_hBar->x() + m_hBar->width();
    const int r = m_vBar->y() + m_vBar->height();
    g.fillRect(QRect(c, r, width() - c, height() - r), kCornerColor);
}

void PageDisplay::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    // Placed at (1,1) inside the border drawn after it; Paint then lets the window draw over
    // everything.
    g.drawImage(1, 1, display);
    drawCorner(g);
    drawBorder(g);
    emit Paint(g);
}

void PageDisplay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Open is raised only on the first show.
    if (m_opened)
        return;
    m_opened = true;
    emit Open();
}
