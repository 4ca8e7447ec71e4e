/*
 * Shows an image kept at the widget's size and passes left-button presses, drags and releases,
 * plus pointer entry and exit, to the owning FiltersWindow as pixel coordinates; moves and the
 * release are passed on only while the window's answer to the press allowed a drag.
 */
#include "filters/PreviewCanvas.h"

#include "filters/FiltersWindow.h"

#include <QMouseEvent>
#include <QPainter>

PreviewCanvas::PreviewCanvas(FiltersWindow* window, QWidget* parent) : QWidget(parent), m_window(window)
{
    // Qt does not erase the background before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

QImage& PreviewCanvas::picture()
{
    // A resize remakes the picture white and drops the old contents, so callers redraw after
    // asking for it.
    if (m_picture.size() != size()) {
        m_picture = QImage(size(), QImage::Format_RGB32);
        m_picture.fill(Qt::white);
    }
    return m_picture;
}

void PreviewCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void PreviewCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // False leaves later moves and the release unforwarded until the next press.
    m_dragging = m_window->PreviewCanvas_MouseDown(at.x(), at.y());
}

void PreviewCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint at = event->position().toPoint();
    m_window->PreviewCanvas_MouseDrag(at.x(), at.y());
}

void PreviewCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    m_window->PreviewCanvas_MouseUp();
}

void PreviewCanvas::enterEvent(QEnterEvent*)
{
    m_window->PreviewCanvas_MouseEnter();
}

void PreviewCanvas::leaveEvent(QEvent*)
{
    m_window->PreviewCanvas_MouseExit();
}
