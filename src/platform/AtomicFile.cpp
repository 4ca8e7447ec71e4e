#include "platform/AtomicFile.h"

#include "platform/SystemError.h"

#include <QSaveFile>

#include <cerrno>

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
    if (step([&] { return file.open(QIODevice::WriteOnly); })
        && step([&] { return file.write(bytes) == bytes.size(); }) && step([&] { return file.flush(); })
        && step([&] { return file.commit(); }))
        return true;
    if (error)
        *error = reason;
    file.cancelWriting();
    return false;
}

} // namespace AtomicFile
