#include "filters/FiltersWindow.h"

FiltersWindow::FiltersWindow(QWidget* parent)
    : BaseFloatingWindow(parent)
{
    setWindowTitle(QStringLiteral("Filters"));
}

void FiltersWindow::setTargetFrame(PictureFramePtr frame)
{
    BaseFloatingWindow::setTargetFrame(std::move(frame));
}
