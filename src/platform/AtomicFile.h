#pragma once
// Every file the program writes is replaced whole or not at all.
#include <QByteArray>
#include <QString>

namespace AtomicFile {
// Writes bytes to path through a temporary file renamed over it. False, with the reason, when
// anything fails (the folder, a full disk, the rename); the old file is then left whole.
// A link at path is written through: the file it points at is replaced.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes bytes under name in the open folder (a descriptor), through a new file beside it
// renamed over the name, so the name itself is replaced: whatever it was (a file, a link to
// anything, a second name of another file), nothing it led to is touched. False, with the
// system's reason, when anything fails; the name is then left as it was.
bool replaceIn(int folder, const QString& name, const QByteArray& bytes, QString* error = nullptr);
} // namespace AtomicFile
