#include "layouteditor/LayoutWindow.h"

#include "core/CorvanoMenuBar.h"
#include "core/GUString.h"
#include "core/Globals.h"

#include <QAction>
#include <QFile>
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
    QFile file(filePath);
    // Layout files are small; a larger one is not ours.
    if (QFileInfo(filePath).isFile() && file.open(QIODevice::ReadOnly))
        m_loadedText = Globals::normalizeLineEndings(QString::fromUtf8(file.read(1 << 20)));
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
