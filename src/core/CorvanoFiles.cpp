#include "core/CorvanoFiles.h"

namespace CorvanoFiles {

QString layoutFilter()
{
    return QStringLiteral("Layout (*.lay *.LAY *.Lay)");
}

bool isLayoutFile(const QString& path)
{
    return path.endsWith(layoutExtension, Qt::CaseInsensitive);
}

} // namespace CorvanoFiles
