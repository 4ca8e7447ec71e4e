#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace SystemError {

QString text(int code)
{
    // strerror's buffer is shared between threads; the GNU strerror_r gives a text of its own.
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

QString current(const QString& fallback)
{
    const int code = errno;
    return code != 0 ? text(code) : fallback;
}

} // namespace SystemError
