/*
 * Fills the caller's layout list: each text is checked with valadateLayout and, only when valid,
 * turned into a Layout appended at the end; scanFolder feeds it a folder's layout files sorted by
 * name.
 */
#include "model/LayoutLibrary.h"

#include "model/Layout.h"
#include "model/LayoutFile.h"

#include <QDir>
#include <QFileInfo>

bool LayoutLibrary::add(const QString& text)
{
    int lineNumber = 0;
    QString message;
    if (!LayoutFile::valadateLayout(text, lineNumber, message))
        return false;
    m_layouts.append(std::make_shared<Layout>(text));
    return true;
}

void LayoutLibrary::scanFolder(const QString& folder)
{
    const QFileInfoList items = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& item : items) {
        QString text;
        if (LayoutFile::isLayoutFile(item.fileName()) && LayoutFile::readLayoutText(item.filePath(), text))
            add(text);
    }
}
