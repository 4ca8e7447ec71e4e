#pragma once
// Every file the program writes is replaced whole or not at all.
#include <QByteArray>
#include <QString>

namespace AtomicFile {
// Writes bytes to path through a temporary file renamed over it. False, with the reason, when
// anything fails (the folder, a full disk, the rename); the old file is then left whole.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
}
