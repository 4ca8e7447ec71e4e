#pragma once
// Opening a file that must be a regular one, the one way every reader of a user's file does it.
#include <QString>

class QFile;

namespace RegularFile {
enum class Outcome {
    Opened,
    Missing,    // nothing of that name (or a link that leads nowhere)
    NotRegular, // a pipe, device, socket or folder
    Failed,     // a regular file that cannot be opened; the system says why
};
// Opens path (links followed) for reading into file, which must not be open. The name is
// opened without blocking and what was opened is checked afterwards: a check of the name
// followed by an open could be answered by one file and opened on another, and a pipe put
// in its place between the two would keep the reader waiting for a writer forever. On
// Opened, file owns the descriptor, reads block as usual and file.size() is the size of
// what was opened. systemError receives the system's words for Failed.
Outcome open(const QString& path, QFile& file, QString* systemError = nullptr);
// The same for name in the folder open on descriptor folder, whatever that folder's path
// leads to by now (AT_FDCWD: name is a path).
Outcome openAt(int folder, const QByteArray& name, QFile& file, QString* systemError = nullptr);
// Whether file is open on a regular file, however it was opened (a reader handed a descriptor
// opened relative to a folder checks what it got as open does).
bool isOpenOnOne(const QFile& file);
} // namespace RegularFile
