#include "pageview/PageDisplay.h"

#include "core/AppState.h"
#include "core/Globals.h"
#include "model/Page.h"
#include "model/PictureFrame.h"
#include "model/UndoFrameSettings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int kWheelPixelsPerStep = 4;

} // namespace

void PageDisplay::setGestureCursor(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor)
        unsetCursor();
    else
        setCursor(shape);
}

void PageDisplay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_pressAccepted)
        return; // a second button during a gesture
    const QPoint p = event->position().toPoint();
    m_pressAccepted = mouseDown(p.x(), p.y(), event->button(), event->modifiers());
}

void PageDisplay::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    if (m_pressAccepted) {
        mouseDrag(p.x(), p.y());
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        PagePtr page;
        PictureFramePtr frame;
        findFrame(p.x(), p.y(), page, frame);
        setGestureCursor(frame && frame->hasPhoto() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }
    emit MouseMove(p.x(), p.y());
}

void PageDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressAccepted || event->button() != Qt::LeftButton)
        return;
    m_pressAccepted = false;
    const QPoint p = event->position().toPoint();
    mouseUp(p.x(), p.y());
}

bool PageDisplay::mouseDown(int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    shiftDown = modifiers.testFlag(Qt::ShiftModifier);
    scaleImageFlag = false;
    moveImageFlag = false;
    m_pressedFrame = nullptr;
    startXMousePosition = lastXMousePosition = x;
    startYMousePosition = lastYMousePosition = y;

    if (button == Qt::RightButton) {
        // A click beside every frame leaves the highlight where it is, and with
        // it the target, so the commands reach the frame that shows selected.
        PictureFramePtr hit;
        findFrame(x, y, targetPage, hit);
        if (hit)
            selectFrame(hit);
        handleContextualClick(x, y);
        return false;
    }
    if (button != Qt::LeftButton)
        return false;

    findFrame(x, y, targetPage, targetFrame);
    if (!targetFrame) {
        selectFrame(nullptr);
        targetPage = nullptr;
        targetFrame = nullptr;
        return false;
    }
    int px = 0, py = 0;
    findPageCoordinates(x, y, px, py);
    mouseDeltaX = targetFrame->data.x - px / Globals::resolution;
    mouseDeltaY = targetFrame->data.y - py / Globals::resolution;
    const PictureFramePtr frame = targetFrame;
    selectFrame(frame);
    if (!frame->hasPhoto())
        return false;
    // Alt is the zoom key; Ctrl too, since window managers often take Alt-drag.
    if (modifiers & (Qt::AltModifier | Qt::ControlModifier)) {
        setGestureCursor(Qt::SizeVerCursor);
        scaleImageFlag = true;
    } else {
        setGestureCursor(Qt::ClosedHandCursor);
    }
    m_pressedFrame = frame;
    return true;
}

void PageDisplay::mouseDrag(int x, int y)
{
    if (x == lastXMousePosition && y == lastYMousePosition)
        return;
    const PictureFramePtr frame = m_pressedFrame;
    if (frame) {
        if (shiftDown) {
            int px = 0, py = 0;
            if (findPageCoordinates(x, y, px, py)) {
                // The frame follows the pointer along each way that keeps part
                // of it on its page; one wholly off the page could not be clicked again.
                const double toX = px / Globals::resolution + mouseDeltaX;
                const double toY = py / Globals::resolution + mouseDeltaY;
                const Page* page = frame->getPage();
                const auto keepsPart = [&](double atX, double atY) {
                    return !page || page->holdsPartOf(atX, atY, frame->data.width, frame->data.height);
                };
                if (keepsPart(toX, toY)) {
                    frame->data.x = toX;
                    frame->data.y = toY;
                } else if (keepsPart(frame->data.x, toY)) {
                    frame->data.y = toY;
                } else if (keepsPart(toX, frame->data.y)) {
                    frame->data.x = toX;
                }
                updateView(true);
            }
        } else {
            const int dx = lastXMousePosition - x;
            const int dy = lastYMousePosition - y;
            if (scaleImageFlag)
                frame->scalePicture(dy);
            else if (frame->movePicture(dx, dy))
                moveImageFlag = true;
            // The redraw re-renders every visible page, the frame's among them.
            updateView(true);
        }
    }
    lastXMousePosition = x;
    lastYMousePosition = y;
}

void PageDisplay::mouseUp(int x, int y)
{
    const PictureFramePtr frame = m_pressedFrame;
    QString name;
    if (scaleImageFlag)
        name = QStringLiteral("Image Resize");
    else if (shiftDown)
        name = QStringLiteral("Move");
    else if (moveImageFlag)
        name = QStringLiteral("Image Move");
    if (frame && !name.isEmpty())
        addUndoItem(std::make_shared<UndoFrameSettings>(name, frame, targetStartData->data));

    PagePtr pageUnder;
    PictureFramePtr frameUnder;
    findFrame(x, y, pageUnder, frameUnder);
    setGestureCursor(frameUnder && frameUnder->hasPhoto() ? Qt::OpenHandCursor : Qt::ArrowCursor);

    // The pressed frame stays the selected and targeted one wherever the
    // pointer was let go, so the next command reaches the highlighted frame.
    if (frame) {
        targetFrame = frame;
        targetPage = pageOf(frame);
    }
    scaleImageFlag = false;
    moveImageFlag = false;
    emit Change();
    shiftDown = false;
    m_pressedFrame = nullptr;
    if (AppState* app = AppState::instance())
        app->setFrame(targetFrame);
}

void PageDisplay::mouseUpAction(int x, int y)
{
    if (QApplication::mouseButtons() != Qt::NoButton)
        return;
    findFrame(x, y, targetPage, targetFrame);
    setGestureCursor(targetFrame ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void PageDisplay::wheelEvent(QWheelEvent* event)
{
    // One notch is as many steps as the desktop scrolls lines (3 by default),
    // each step four pixels; high-resolution wheels add up to whole steps.
    const int lines = std::max(QApplication::wheelScrollLines(), 1);
    const QPoint angle = event->angleDelta();
    m_wheelRemainderX -= angle.x() * lines;
    m_wheelRemainderY -= angle.y() * lines;
    const int deltaX = m_wheelRemainderX / 120;
    const int deltaY = m_wheelRemainderY / 120;
    m_wheelRemainderX -= deltaX * 120;
    m_wheelRemainderY -= deltaY * 120;
    if (deltaX != 0 && m_hBar)
        m_hBar->setValue(m_hBar->value() + deltaX * kWheelPixelsPerStep);
    if (deltaY != 0 && m_vBar)
        m_vBar->setValue(m_vBar->value() + deltaY * kWheelPixelsPerStep);
    // The view always keeps the wheel, whatever the window answers: it has
    // scrolled with it, and a touchpad's later steps must keep coming here.
    const QPoint p = event->position().toPoint();
    emit MouseWheel(p.x(), p.y(), deltaX, deltaY);
    event->accept();
}
