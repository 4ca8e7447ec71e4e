#include "platform/AtomicFile.h"

#include "platform/SystemError.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace AtomicFile {

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // QSaveFile's own text is often "Unknown error" (a write that comes up short sets none, and
    // a failed flush may keep the earlier text): the reason is errno, read right after the step
    // that failed.
    QString reason;
    const auto step = [&](auto operation) {
        errno = 0;
        if (operation())
            return true;
        reason = SystemError::current(file.errorString());
        return false;
    };
    // A small text sits in the file's buffer until commit, which does not fail when that last
    // write comes up short (a full disk): flush and check first.
    if (step([&] { return file.open(QIODevice::WriteOnly); }) && step([&] { return file.write(bytes) == bytes.size(); })
        && step([&] { return file.flush(); }) && step([&] { return file.commit(); }))
        return true;
    if (error)
        *error = reason;
    file.cancelWriting();
    return false;
}

namespace {

bool failed(int code, QString* error)
{
    if (error)
        *error = qt_error_string(code);
    return false;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

bool replaceIn(int folder, const QString& name, const QByteArray& bytes, QString* error)
{
    const QByteArray target = QFile::encodeName(name);
    QByteArray temporary;
    int fd = -1;
    // A fresh name each try; O_EXCL and O_NOFOLLOW: never an existing file, never through a link.
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temporary = '.' + target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return failed(errno, error);
    // As a saved file is: on the disk before it takes the name.
    bool ok = writeAll(fd, bytes) && (::fdatasync(fd) == 0 || errno == EINVAL);
    int code = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::renameat(folder, temporary.constData(), folder, target.constData()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlinkat(folder, temporary.constData(), 0);
        return failed(code, error);
    }
    return true;
}

} // namespace AtomicFile
