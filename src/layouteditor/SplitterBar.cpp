/*
 * Implements the draggable bar. A left-button press records how far below the bar's top the
 * pointer grabbed it. Each later move turns the pointer into parent coordinates, subtracts that
 * offset, clamps the result and passes it to setPosition. setPosition moves the bar and emits
 * moved only when the top actually changes. A left-button release ends the drag.
 */
#include "layouteditor/SplitterBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitVCursor);
    setFocusPolicy(Qt::NoFocus);
}

void SplitterBar::setPosition(int top)
{
    if (top == y())
        return;
    move(x(), top);
    emit moved(top);
}

void SplitterBar::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Three short lines in the middle show that the bar can be dragged.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    const int x = width() / 2 - 20;
    const int y = height() / 2 - 2;
    for (int line = 0; line < 3; ++line)
        painter.drawLine(x, y + 2 * line, x + 40, y + 2 * line);
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_grab = int(event->position().y());
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grab < 0 || !parentWidget())
        return QWidget::mouseMoveEvent(event);
    const int wanted = int(mapToParent(event->position()).y()) - m_grab;
    const int lowest = parentWidget()->height() - minAfterArea;
    // The upper limit is applied first, so minBeforeArea wins when the two limits cross. Example:
    // parent height 600, minAfterArea 100, grab 4, pointer at parent y 560 gives wanted 556 and
    // lowest 500, so the bar's top goes to 500.
    setPosition(std::max(minBeforeArea, std::min(wanted, lowest)));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_grab = -1;
    QWidget::mouseReleaseEvent(event);
}
