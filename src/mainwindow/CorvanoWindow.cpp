#include "mainwindow/CorvanoWindow.h"

#include "core/App.h"
#include "core/GUDialogs.h"

CorvanoWindow::CorvanoWindow(QWidget* parent)
    : BaseWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvano"));
    resize(834, 682);
    setMinimumSize(500, 300);
}

bool CorvanoWindow::isDirty() const
{
    return isWindowModified();
}

void CorvanoWindow::updateMeasurements()
{
}

bool CorvanoWindow::cancelClose(bool appQuitting)
{
    if (appQuitting || !isDirty())
        return false;
    return !GUDialogs::showChoice(QStringLiteral("These photos have not been printed."),
                                  QStringLiteral("Are you sure you want to close the window?"),
                                  QStringLiteral("Close"));
}
