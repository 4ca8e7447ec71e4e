#include "core/BaseFloatingWindow.h"

#include "core/App.h"

#include <QCloseEvent>

BaseFloatingWindow::BaseFloatingWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    // A palette never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void BaseFloatingWindow::setTargetFrame(PictureFramePtr frame)
{
    targetFrame = std::move(frame);
}

void BaseFloatingWindow::closeEvent(QCloseEvent* event)
{
    App* app = App::instance();
    if (app && app->isQuitting()) {
        event->accept();
        return;
    }
    event->ignore();
    hide();
}
