#include "core/BaseFloatingWindow.h"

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
