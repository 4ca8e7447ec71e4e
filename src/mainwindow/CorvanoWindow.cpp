#include "mainwindow/CorvanoWindow.h"

#include "core/App.h"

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
    return askBeforeClosing(appQuitting, QStringLiteral("These photos have not been printed."));
}
