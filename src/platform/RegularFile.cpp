#include "platform/RegularFile.h"

#include "platform/SystemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {
// Why a name could not be opened: only to choose the words, never to decide what is read.
Outcome failureOf(int folder, const QByteArray& name, int code, QString* systemError)
{
    struct stat st {};
    const bool named = ::fstatat(folder, name.constData(), &st, 0) == 0;
    if (!named && (code == ENOENT || code == ENOTDIR))
        return Outcome::Missing;
    if (named && !S_ISREG(st.st_mode))
        return Outcome::NotRegular; // a socket, say, which cannot be opened at all
    if (systemError)
        *systemError = SystemError::text(code);
    return Outcome::Failed;
}
} // namespace

Outcome open(const QString& path, QFile& file, QString* systemError)
{
    return openAt(AT_FDCWD, QFile::encodeName(path), file, systemError);
}

Outcome openAt(int folder, const QByteArray& name, QFile& file, QString* systemError)
{
    // O_NOCTTY: a terminal named here must not become the program's controlling one.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failureOf(folder, name, errno, systemError);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Outcome::NotRegular;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int code = errno;
        ::close(fd);
        if (systemError)
            *systemError = SystemError::text(code);
        return Outcome::Failed;
    }
    return Outcome::Opened;
}

bool isOpenOnOne(const QFile& file)
{
    struct stat st {};
    return file.handle() >= 0 && ::fstat(file.handle(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace RegularFile
