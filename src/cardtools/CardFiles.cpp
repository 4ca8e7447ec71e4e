/*
 * Lists folders through open descriptors, walks a folder tree through a FolderWalker, and tests
 * and deletes AppleDouble companions without ever following a link. listFolderAt reads one
 * folder's entries and sorts them. walk pops folder numbers from its own stack, has the walker
 * open each folder, lists it and hands each file or folder to the visit callbacks.
 * checkAppleDouble opens the file itself, taking the stamp and reading the magic on one
 * descriptor. deleteAppleDouble runs that check again and compares the stamp before it unlinks, so
 * a stamp taken during a scan decides whether the deletion still applies.
 */
#include "cardtools/CardFiles.h"

#include "cardtools/FolderWalker.h"
#include "cardtools/WorkControl.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CardFiles {

// Adds a separator only when folder lacks one: "a" with "b" and "a/" with "b" both give "a/b".
QByteArray join(const QByteArray& folder, const QByteArray& name)
{
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

std::vector<Entry> listFolderAt(int folder, bool* ok)
{
    std::vector<Entry> entries;
    // The listing reads through a descriptor of its own, which closedir closes.
    const int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    // When fcntl fails there is nothing to close; when fdopendir fails the duplicate is still open
    // and must be closed here, and read stays false.
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir && listing >= 0)
        ::close(listing);
    bool read = dir != nullptr;
    if (dir) {
        ::rewinddir(dir); // the copy shares its position with folder
        for (;;) {
            // readdir returns null both at the end and on error, and errno, cleared before each
            // call, tells the two apart.
            errno = 0;
            const dirent* item = ::readdir(dir);
            if (!item) {
                read = errno == 0;
                break;
            }
            const QByteArray name(item->d_name);
            if (name == "." || name == "..")
                continue;
            struct stat st {};
            Entry entry{name, Kind::Other};
            // The first look does not follow links, so a link is seen as a link. A failed look
            // leaves the entry as Other.
            if (::fstatat(folder, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISDIR(st.st_mode)) {
                    entry.kind = Kind::Folder;
                } else if (S_ISREG(st.st_mode)) {
                    entry.kind = Kind::File;
                } else if (S_ISLNK(st.st_mode) && ::fstatat(folder, item->d_name, &st, 0) == 0) {
                    // This second look follows the link: a link to a folder becomes LinkToFolder,
                    // a link to a regular file becomes File, and a link that leads nowhere stays
                    // Other.
                    entry.kind = S_ISDIR(st.st_mode) ? Kind::LinkToFolder
                        : S_ISREG(st.st_mode)        ? Kind::File
                                                     : Kind::Other;
                }
            }
            entries.push_back(std::move(entry));
        }
        ::closedir(dir);
    }
    if (ok)
        *ok = read;
    // QByteArray compares bytes as unsigned chars: the file system's own order of names.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    // The entries are sorted even when reading stopped early, so a partial listing keeps the same
    // order.
    return entries;
}

// The descriptor handed to the callbacks belongs to the walker and is only valid until the next
// call to tree.enter.
void walk(FolderWalker& tree, const WalkRules& rules, WorkControl& control, const FileVisit& file,
          const FolderVisit& entered, int* unreadableFolders)
{
    const auto unreadable = [&] {
        if (unreadableFolders)
            ++*unreadableFolders;
    };
    const auto skipped = [&](const QByteArray& name) {
        // Each folder name is decoded from the local 8-bit encoding and then compared with every
        // skip rule, ignoring letter case.
        const QString folder = decode(name);
        return std::any_of(rules.skippedFolders.begin(), rules.skippedFolders.end(),
                           [&](const QString& skip) { return folder.compare(skip, Qt::CaseInsensitive) == 0; });
    };
    // Popping from the back walks the last sub-folder pushed first: with sub-folders a and b under
    // the root, b's tree is walked before a's.
    std::vector<int> stack{FolderWalker::kRoot};
    while (!stack.empty()) {
        // The stop is checked once per folder and once per entry, so a request takes effect within
        // one entry's work.
        control.checkStop();
        const int folder = stack.back();
        stack.pop_back();
        int fd = -1;
        const FolderWalker::Reach reach = tree.enter(folder, &fd);
        // Only Failed counts as unreadable. Gone and Replaced are passed over without being
        // counted.
        if (reach == FolderWalker::Reach::Failed)
            unreadable();
        if (reach != FolderWalker::Reach::Open)
            continue; // gone, or no longer a folder since its parent was listed: nothing of the tree is there
        if (entered)
            entered(folder, fd);
        bool ok = true;
        // Entries read before a read error are still visited, and the folder is counted as
        // unreadable once, after them.
        for (const Entry& entry : listFolderAt(fd, &ok)) {
            control.checkStop();
            switch (entry.kind) {
            case Kind::Folder:
                // addFolder only records the name. The folder is opened later, when it is popped,
                // through its parent.
                if (!skipped(entry.name))
                    stack.push_back(tree.addFolder(folder, entry.name));
                break;
            case Kind::LinkToFolder:
                break; // it may lead out of the tree or round in a circle
            case Kind::File:
            case Kind::Other:
                // For example, a pipe named ".x" is handed on only when regularFilesOnly is off
                // and hiddenFiles is on.
                if ((entry.kind == Kind::File || !rules.regularFilesOnly)
                    && (rules.hiddenFiles || !entry.name.startsWith('.')))
                    file(folder, fd, entry);
                break;
            }
        }
        if (!ok)
            unreadable();
    }
}

bool FileStamp::operator==(const FileStamp& other) const
{
    // The modification time is compared to the nanosecond, so a touch that leaves the size
    // unchanged still makes the stamps differ.
    return device == other.device && inode == other.inode && size == other.size
        && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

FileCheck checkAppleDouble(int folder, const QByteArray& name, FileStamp* stamp)
{
    // Never blocks on a pipe or a device; never goes through a link.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // errno sorts the failure. ENOENT and ENOTDIR mean nothing is there; ELOOP, ENXIO, ENODEV and
    // EISDIR mean something that is not a companion; anything else, such as EACCES, means
    // unreadable.
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return FileCheck::Missing;
        case ELOOP: // a link
        case ENXIO: // a socket, or a device without its driver
        case ENODEV:
        case EISDIR:
            return FileCheck::Other;
        default:
            return FileCheck::Unreadable;
        }
    }
    // The result starts as Other, so a pipe or device that opened without error ends as Other.
    FileCheck check = FileCheck::Other;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        check = FileCheck::Unreadable;
    } else if (S_ISREG(st.st_mode)) {
        // The stamp comes from the same descriptor the magic is read from, so both describe one
        // file.
        if (stamp)
            *stamp = FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
        unsigned char magic[4] = {};
        // A single read of up to four bytes: a file shorter than four bytes stays Other, and only
        // a read error makes it Unreadable.
        const ssize_t n = ::read(fd, magic, 4);
        if (n < 0)
            check = FileCheck::Unreadable;
        else if (n == 4 && magic[0] == 0x00 && magic[1] == 0x05 && magic[2] == 0x16 && magic[3] == 0x07)
            check = FileCheck::AppleDouble;
    }
    ::close(fd);
    return check;
}

Deletion deleteAppleDouble(int folder, const QByteArray& name, const FileStamp* expected)
{
    FileStamp now;
    // The scan's verdict is not trusted: the name is opened and tested again, and the new stamp is
    // then compared with the expected one.
    switch (checkAppleDouble(folder, name, &now)) {
    case FileCheck::AppleDouble:
        break;
    case FileCheck::Missing:
        return Deletion::Gone;
    case FileCheck::Other:
        return Deletion::Changed;
    case FileCheck::Unreadable:
        return Deletion::Failed;
    }
    if (expected && !(now == *expected))
        return Deletion::Changed; // written, touched or replaced since it was judged
    if (::unlinkat(folder, name.constData(), 0) == 0)
        return Deletion::Deleted;
    // ENOENT at unlinkat means the name vanished after the check, so it counts as Gone rather than
    // Failed.
    return errno == ENOENT ? Deletion::Gone : Deletion::Failed;
}

} // namespace CardFiles
