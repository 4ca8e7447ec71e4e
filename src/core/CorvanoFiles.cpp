#include "core/CorvanoFiles.h"

#include "core/Globals.h"

#include <QFile>
#include <QFileInfo>

namespace CorvanoFiles {

QString layoutFilter()
{
    return QStringLiteral("Layout (*.lay *.LAY *.Lay)");
}

bool isLayoutFile(const QString& path)
{
    return path.endsWith(layoutExtension, Qt::CaseInsensitive);
}

bool readLayoutText(const QString& path, QString& text)
{
    // Regular files only: a pipe or device named *.lay must never block the caller.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxLayoutFileSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(maxLayoutFileSize + 1);
    if (bytes.size() > maxLayoutFileSize)
        return false;
    text = Globals::normalizeLineEndings(QString::fromUtf8(bytes));
    return true;
}

} // namespace CorvanoFiles
