#pragma once
// Folder listing and file tests shared by the two card tools. Names are the
// file system's bytes; nothing here follows a link.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ctime>
#include <functional>
#include <sys/types.h>
#include <vector>

class FolderWalker;
class WorkControl;

namespace CardFiles {

enum class Kind { Folder, File, LinkToFolder, Other };

struct Entry {
    QByteArray name; // as the file system gives it
    Kind kind = Kind::Other;
};

// The entries of the folder open on descriptor folder (which stays open), without "."
// and "..", sorted by name bytes, so the order is the same on every run and machine.
// Names are looked up relative to the folder, so no path is built. A link counts as
// what it points to, except that a link to a folder is never a Folder. ok is false
// when the folder cannot be read to the end.
std::vector<Entry> listFolderAt(int folder, bool* ok = nullptr);

// What a walk hands on besides the folders it enters, and which folders it leaves out.
struct WalkRules {
    QStringList skippedFolders; // never entered, by name in any letter case
    bool hiddenFiles = true;    // names beginning with "."
    // Only regular files and links to them; else also pipes, devices, links that lead
    // nowhere and entries that could not be looked at.
    bool regularFilesOnly = true;
};
// Called as each folder is entered, with its number in the walker and its descriptor.
using FolderVisit = std::function<void(int folder, int fd)>;
// Called with each file the rules let through, in the folder then current.
using FileVisit = std::function<void(int folder, int fd, const Entry& entry)>;

// The tree under the walker's root, depth first: a folder's own entries in byte order,
// then its sub-folders, the last first. Every folder is reached through the walker,
// so never through a link; a link to a folder is neither entered nor handed on. A
// folder that cannot be opened or read to the end adds one to unreadableFolders, and
// what could be read of it is used. Stops with WorkStopped at the control's request.
void walk(FolderWalker& tree, const WalkRules& rules, WorkControl& control, const FileVisit& file,
          const FolderVisit& entered = nullptr, int* unreadableFolders = nullptr);

QByteArray join(const QByteArray& folder, const QByteArray& name);
inline QByteArray encode(const QString& path)
{
    return path.toLocal8Bit();
}
inline QString decode(const QByteArray& path)
{
    return QString::fromLocal8Bit(path);
}

// What identifies a file's content without reading it: a file replaced, rewritten or
// touched since differs in one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const;
};

// The "._" companion a Mac leaves beside a file on a foreign disk is a regular file
// (not a link) whose first four bytes are the AppleDouble magic 00 05 16 07.
enum class FileCheck {
    AppleDouble, // a regular file, not a link, with the magic
    Other,       // a link, a folder, a pipe, or a file without the magic
    Missing,
    Unreadable // there, but it could not be opened or read
};
// The AppleDouble test for the file named name in the folder open on descriptor
// folder (AT_FDCWD: name is a path), on a descriptor of the file itself, so what is
// tested and what stamp tells of are one file. stamp is set for a regular file.
FileCheck checkAppleDouble(int folder, const QByteArray& name, FileStamp* stamp = nullptr);

enum class Deletion {
    Deleted,
    Gone,    // nothing of that name
    Changed, // no longer a companion, or no longer the file the stamp tells of: it stays
    Failed   // there, but it could not be read or deleted
};
// Deletes the companion named name in the folder open on descriptor folder, after
// checking once more, on the file itself, that it still is one and, when expected is
// given, the very file that stamp was taken of. Only that folder is ever touched,
// wherever its path leads by now.
Deletion deleteAppleDouble(int folder, const QByteArray& name, const FileStamp* expected = nullptr);

} // namespace CardFiles
