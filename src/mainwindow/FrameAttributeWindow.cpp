#include "mainwindow/FrameAttributeWindow.h"

FrameAttributeWindow::FrameAttributeWindow(QWidget* parent)
    : BaseFloatingWindow(parent)
{
    setWindowTitle(QStringLiteral("Attributes"));
}

void FrameAttributeWindow::populateDimensions()
{
}

void FrameAttributeWindow::setTargetFrame(PictureFramePtr frame)
{
    BaseFloatingWindow::setTargetFrame(std::move(frame));
}
