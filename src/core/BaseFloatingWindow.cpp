/*
 * Opens and keeps the floating palettes. showEvent makes a palette transient for the front
 * document window and, on its first showing, places it with placeBeside against the screen and the
 * other visible palettes. followFrontWindow maps it again for a new front window, and closeEvent
 * only hides it until the application quits.
 */
#include "core/BaseFloatingWindow.h"

#include "core/AppState.h"
#include "core/BaseWindow.h"
#include "core/SharedMenus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QWindow>

namespace {
// Pixels kept between a palette and the window edges or other palettes.
constexpr int kGap = 8;
}

BaseFloatingWindow::BaseFloatingWindow(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    // A palette never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void BaseFloatingWindow::setTargetFrame(PictureFramePtr frame)
{
    targetFrame = std::move(frame);
}

QRect BaseFloatingWindow::placeBeside(const QRect& windowFrame, const QRect& content, const QRect& room,
                                      const QSize& paletteFrame, const QRect& screen, const QList<QRect>& taken)
{
    // First try just right of the window frame, level with the content: a frame whose right() is
    // 799 puts the palette's left at 808.
    QRect place(QPoint(windowFrame.right() + 1 + kGap, content.top()), paletteFrame);
    int highest = content.top();
    // Off the screen's right edge: move inside room instead, the palette's right edge kGap in from
    // room's and its top kGap below the lower of the content and room tops, both clamped to the
    // screen.
    if (place.right() > screen.right()) {
        highest = std::max(content.top(), room.top());
        place.moveTopLeft(QPoint(std::max(screen.left(), room.right() - kGap - paletteFrame.width() + 1),
                                 std::max(screen.top(), highest + kGap)));
    }
    // One pass in list order: each palette that overlaps the current spot pushes this one kGap
    // below it.
    for (const QRect& other : taken) {
        if (other.intersects(place))
            place.moveTop(other.bottom() + 1 + kGap);
    }
    // Pulled up to end at the screen's bottom, but never above highest, so a tall palette can
    // still hang below it.
    if (place.bottom() > screen.bottom())
        place.moveTop(std::max(highest, screen.bottom() - paletteFrame.height() + 1));
    return place;
}

void BaseFloatingWindow::followFrontWindow(QWidget* front)
{
    QWindow* handle = windowHandle();
    // Nothing to do when either window is hidden or unmapped, or when the palette already follows
    // this front window.
    if (!isVisible() || !front || !front->isVisible() || !handle || !front->windowHandle()
        || handle->transientParent() == front->windowHandle())
        return;
    const QRect where = geometry();
    const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
    // Showing again must not take the focus from the front window; the caller's setting comes back
    // afterwards.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    hide();
    handle->setTransientParent(front->windowHandle());
    setGeometry(where);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

void BaseFloatingWindow::showEvent(QShowEvent* event)
{
    AppState* app = AppState::instance();
    BaseWindow* front = app ? app->menus().frontWindow() : nullptr;
    if (front && front->isVisible()) {
        // X11 window managers keep a tool window above the window it is transient
        // for; without one it sinks below the document at the first click there.
        if (QWindow* handle = windowHandle(); handle && front->windowHandle())
            handle->setTransientParent(front->windowHandle());
        // Only the first showing places the palette; later showings keep its geometry.
        if (!m_placed) {
            m_placed = true;
            const QWidget* content = front->centralWidget() ? front->centralWidget() : front;
            const QRect contentRect(content->mapToGlobal(QPoint(0, 0)), content->size());
            const QScreen* screen = front->screen() ? front->screen() : QGuiApplication::primaryScreen();
            const QSize decorations = front->frameGeometry().size() - front->geometry().size();
            QList<QRect> taken;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w != this && qobject_cast<BaseFloatingWindow*>(w) && w->isVisible())
                    taken.append(w->frameGeometry());
            }
            const QRect place =
                placeBeside(front->frameGeometry(), contentRect, front->paletteRoom(), size() + decorations,
                            screen ? screen->availableGeometry() : front->frameGeometry(), taken);
            // The frame's size is unknown until the window manager has framed the
            // palette: place its content as the front window's lies in its frame.
            const QPoint frameOffset = front->geometry().topLeft() - front->frameGeometry().topLeft();
            setGeometry(QRect(place.topLeft() + frameOffset, size()));
        }
    }
    QWidget::showEvent(event);
}

void BaseFloatingWindow::closeEvent(QCloseEvent* event)
{
    AppState* app = AppState::instance();
    if (app && app->isQuitting()) {
        event->accept();
        return;
    }
    // Ignoring the close keeps the widget and its state alive.
    event->ignore();
    hide();
}
