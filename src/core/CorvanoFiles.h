#pragma once
// The program's file types: layout templates are files ending in ".lay", any case.
#include <QString>

namespace CorvanoFiles {
inline const QString layoutExtension = QStringLiteral(".lay");
// The filter of the open and save dialogs.
QString layoutFilter();
// True for a path whose name ends in ".lay", letter case ignored.
bool isLayoutFile(const QString& path);
}
