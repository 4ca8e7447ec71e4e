#include "layouteditor/LayoutWindow.h"

#include "core/CorvanoFiles.h"
#include "core/CorvanoMenuBar.h"
#include "core/GUString.h"

#include <QAction>
#include <QFileInfo>

LayoutWindow::LayoutWindow(const QString& filePath, QWidget* parent)
    : BaseWindow(parent)
    , m_filePath(filePath)
{
    resize(700, 500);
    setMinimumSize(500, 300);
    if (filePath.isEmpty())
        return;
    setWindowTitle(GUString::getPrefix(QFileInfo(filePath).fileName()));
    CorvanoFiles::readLayoutText(filePath, m_loadedText);
}

bool LayoutWindow::isDirty() const
{
    return isWindowModified();
}

void LayoutWindow::updateMeasurements()
{
}

void LayoutWindow::enableMenuItems()
{
    const CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    if (QAction* undo = bar.item(QStringLiteral("EditUndo")))
        undo->setText(QStringLiteral("Undo "));
    if (QAction* redo = bar.item(QStringLiteral("EditRedo")))
        redo->setText(QStringLiteral("Redo "));
}

bool LayoutWindow::cancelClose(bool appQuitting)
{
    return askBeforeClosing(appQuitting, QStringLiteral("There are unsaved changes."));
}
