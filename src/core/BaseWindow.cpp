/*
 * Default behaviour for document windows: the virtual hooks here handle no menu item, report no
 * changes and never cancel a close, for subclasses to override. closeEvent and changeEvent route
 * window events to those hooks and to the shared menus.
 */
#include "core/BaseWindow.h"

#include "core/AppState.h"
#include "core/GUDialogs.h"
#include "core/SharedMenus.h"

#include <QCloseEvent>
#include <QMenuBar>

BaseWindow::BaseWindow(QWidget* parent) : QMainWindow(parent)
{
    // Without the application state, the window gets no menu bar.
    if (AppState* app = AppState::instance())
        setMenuBar(app->menus().createMenuBar(this));
}

void BaseWindow::updateMeasurements()
{
}

bool BaseWindow::isDirty() const
{
    return false;
}

bool BaseWindow::menuAction(const QString& itemName)
{
    Q_UNUSED(itemName);
    return false;
}

void BaseWindow::enableMenuItems()
{
}

QRect BaseWindow::paletteRoom() const
{
    const QWidget* content = centralWidget() ? centralWidget() : this;
    return QRect(content->mapToGlobal(QPoint(0, 0)), content->size());
}

bool BaseWindow::cancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    return false;
}

bool BaseWindow::askBeforeClosing(bool appQuitting, const QString& message)
{
    // No question while quitting or with nothing changed; otherwise the window stays open when
    // showChoice returns false.
    if (appQuitting || !isDirty())
        return false;
    return !GUDialogs::showChoice(message, QStringLiteral("Are you sure you want to close the window?"),
                                  QStringLiteral("Close"));
}

void BaseWindow::closeEvent(QCloseEvent* event)
{
    const AppState* app = AppState::instance();
    if (cancelClose(app && app->isQuitting())) {
        event->ignore();
        return;
    }
    event->accept();
}

void BaseWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Only gaining activation refreshes the menu enabling, so the items follow the window now in
    // front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (AppState* app = AppState::instance())
            app->menus().updateEnabling();
    }
}
