#include "cardtools/CardFiles.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CardFiles {

QByteArray join(const QByteArray& folder, const QByteArray& name)
{
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}

std::vector<Entry> listFolder(const QByteArray& folder, bool* ok)
{
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.constData());
    if (ok)
        *ok = dir != nullptr;
    if (!dir)
        return entries;
    while (const dirent* item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = join(folder, name);
        struct stat st {};
        Entry entry{name, Kind::Other};
        if (::lstat(path.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                entry.kind = Kind::Folder;
            } else if (S_ISREG(st.st_mode)) {
                entry.kind = Kind::File;
            } else if (S_ISLNK(st.st_mode) && ::stat(path.constData(), &st) == 0) {
                entry.kind = S_ISDIR(st.st_mode) ? Kind::LinkToFolder : S_ISREG(st.st_mode) ? Kind::File : Kind::Other;
            }
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    // QByteArray compares bytes as unsigned chars: the file system's own order of names.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

bool isAppleDouble(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    unsigned char magic[4] = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool read = regular && ::read(fd, magic, 4) == 4;
    ::close(fd);
    return read && magic[0] == 0x00 && magic[1] == 0x05 && magic[2] == 0x16 && magic[3] == 0x07;
}

bool deleteAppleDouble(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT;
    if (!isAppleDouble(path))
        return true; // no longer a companion: not ours to delete
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

} // namespace CardFiles
