/*
 * Helpers for layout files: naming by extension, a check that text holds no stray control
 * characters, and reading and writing layout text as UTF-8. Reading refuses missing, non-regular
 * and oversized files; writing goes through AtomicFile.
 */
#include "core/CorvanoFiles.h"

#include "core/Globals.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace CorvanoFiles {

QString layoutFilter()
{
    return QStringLiteral("Layout (*.lay *.LAY *.Lay)");
}

bool isLayoutFile(const QString& path)
{
    // A case-insensitive match, so withLayoutExtension leaves any casing of the extension
    // unchanged.
    return path.endsWith(layoutExtension, Qt::CaseInsensitive);
}

QString withLayoutExtension(const QString& path)
{
    return isLayoutFile(path) ? path : path + layoutExtension;
}

bool isLayoutText(const QString& text)
{
    for (const QChar c : text) {
        // Only control characters are checked: tab, line feed, vertical tab, form feed and
        // carriage return pass, and any other rejects the text. An empty text passes.
        if (c.category() != QChar::Other_Control)
            continue;
        switch (c.unicode()) {
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
            continue;
        default:
            return false;
        }
    }
    return true;
}

namespace {
bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

QString tooLarge()
{
    return QStringLiteral("The file is larger than any layout (over 1 MiB).");
}
} // namespace

bool readLayoutText(const QString& path, QString& text, QString* error)
{
    // Regular files only: a pipe or device named *.lay must never block the caller.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error, QStringLiteral("The file does not exist."));
    if (!info.isFile())
        return fail(error, QStringLiteral("It is not a regular file."));
    // The size is checked before opening, so a large file is refused without reading it.
    if (info.size() > maxLayoutFileSize)
        return fail(error, tooLarge());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    // Reading one byte past the limit catches a file that grew after the size check.
    const QByteArray bytes = file.read(maxLayoutFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(error, file.errorString());
    if (bytes.size() > maxLayoutFileSize)
        return fail(error, tooLarge());
    text = Globals::normalizeLineEndings(QString::fromUtf8(bytes));
    return true;
}

bool writeLayoutText(const QString& path, const QString& text, QString* error)
{
    return AtomicFile::write(path, text.toUtf8(), error);
}

} // namespace CorvanoFiles
