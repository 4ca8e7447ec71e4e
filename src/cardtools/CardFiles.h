#pragma once
// Folder listing and file tests shared by the two card tools. Names are the
// file system's bytes; nothing here follows a link.
#include <QByteArray>
#include <QString>
#include <vector>

namespace CardFiles {

enum class Kind { Folder, File, LinkToFolder, Other };

struct Entry {
    QByteArray name; // as the file system gives it
    Kind kind = Kind::Other;
};

// The folder's entries without "." and "..", sorted by name bytes, so the order is
// the same on every run and machine. A link counts as what it points to, except
// that a link to a folder is never a Folder. ok is false when the folder cannot be read.
std::vector<Entry> listFolder(const QByteArray& folder, bool* ok = nullptr);

QByteArray join(const QByteArray& folder, const QByteArray& name);
inline QByteArray encode(const QString& path) { return path.toLocal8Bit(); }
inline QString decode(const QByteArray& path) { return QString::fromLocal8Bit(path); }

// A regular file (not a link) whose first four bytes are the AppleDouble magic
// 00 05 16 07: the "._" companion a Mac leaves beside a file on a foreign disk.
bool isAppleDouble(const QByteArray& path);

// Deletes a companion after checking once more that it still is one. False when it
// is there and could not be deleted; a companion that is gone counts as deleted.
bool deleteAppleDouble(const QByteArray& path);

} // namespace CardFiles
