/*
 * Implements layout text: the name checks, reading a file as text with every line end made a
 * carriage return, writing it in one step, checking it line by line, parsing it into Contents and
 * composing it back. keyOf recognises each line by its first two characters, and both the check
 * and the parse split on carriage returns, so text must pass through normalizeLineEndings first,
 * as readLayoutText does. The check is stricter than the parse: parse passes over lines that
 * isLineValid rejects.
 */
#include "model/LayoutFile.h"

#include "model/ModelSettings.h"
#include "platform/AtomicFile.h"
#include "platform/NumberText.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QStringList>

namespace LayoutFile {

QString layoutFilter()
{
    // The filter lists three spellings, while isLayoutFile accepts any letter case.
    return QStringLiteral("Layout (*.lay *.LAY *.Lay)");
}

bool isLayoutFile(const QString& path)
{
    return path.endsWith(layoutExtension, Qt::CaseInsensitive);
}

QString withLayoutExtension(const QString& path)
{
    return isLayoutFile(path) ? path : path + layoutExtension;
}

bool isLayoutText(const QString& text)
{
    for (const QChar c : text) {
        // Only control characters are tested, so letters and symbols of any script pass.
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
// What a line of layout text sets, by its first two characters, letter case ignored.
enum class Key { Other, Name, PageWidth, PageHeight, Frame };

Key keyOf(const QString& line)
{
    // left(2) of a shorter line is the whole line, which matches no key, so one-character lines
    // count as Other.
    const QStringView key = QStringView(line).left(2);
    auto is = [&key](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    if (is("NA"))
        return Key::Name;
    if (is("PW"))
        return Key::PageWidth;
    if (is("PH"))
        return Key::PageHeight;
    if (is("LO"))
        return Key::Frame;
    return Key::Other;
}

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
    QFile file;
    QString reason;
    switch (RegularFile::open(path, file, &reason)) {
    case RegularFile::Outcome::Opened:
        break;
    case RegularFile::Outcome::Missing:
        return fail(error, QStringLiteral("The file does not exist."));
    case RegularFile::Outcome::NotRegular:
        return fail(error, QStringLiteral("It is not a regular file."));
    case RegularFile::Outcome::Failed:
        return fail(error, reason);
    }
    // Checking the size first avoids loading a huge file; reading one byte beyond the limit also
    // catches a file that grew after its size was taken.
    if (file.size() > maxLayoutFileSize)
        return fail(error, tooLarge());
    const QByteArray bytes = file.read(maxLayoutFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(error, file.errorString());
    if (bytes.size() > maxLayoutFileSize)
        return fail(error, tooLarge());
    // fromUtf8 turns invalid bytes into replacement characters rather than failing; whether the
    // text is layout text at all is left to isLayoutText.
    text = normalizeLineEndings(QString::fromUtf8(bytes));
    return true;
}

bool writeLayoutText(const QString& path, const QString& text, QString* error)
{
    return AtomicFile::write(path, text.toUtf8(), error);
}

QString normalizeLineEndings(const QString& text)
{
    QString result = text;
    // CR LF pairs go first so each becomes one CR, not two: "a\r\nb" gives "a\rb".
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    result.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return result;
}

bool isLineValid(const QString& line, QString& message)
{
    // Blank lines, including the empty piece after a final line end, pass.
    if (line.trimmed().isEmpty())
        return true;
    const Key key = keyOf(line);
    // The value is everything after the two-character key: "PW8.5" gives "8.5".
    const QString value = line.mid(2);
    QString failure;
    if (key == Key::Name) {
        // any name, even an empty one
    } else if (key == Key::PageWidth) {
        // Written as !(v > 0) so that zero and NaN both fail.
        if (!(Val(value) > 0))
            failure = QStringLiteral("Page width value out of range.");
    } else if (key == Key::PageHeight) {
        if (!(Val(value) > 0))
            failure = QStringLiteral("Page height value out of range.");
    } else if (key == Key::Frame) {
        // Split on single spaces, so a doubled space makes an empty piece and the count is no
        // longer four; parse, by contrast, accepts more than four.
        const QStringList pieces = value.split(QLatin1Char(' '));
        if (pieces.size() != 4)
            failure = QStringLiteral("Invalid layout, not enough values present.");
        else if (Val(pieces[0]) < 0)
            failure = QStringLiteral("Invalid layout, \"Left\" out of range.");
        else if (Val(pieces[1]) < 0)
            failure = QStringLiteral("Invalid layout, \"Top\" out of range.");
        else if (!(Val(pieces[2]) > 0))
            failure = QStringLiteral("Invalid layout, \"Width\" out of range.");
        else if (ModelSettings::toPixels(Val(pieces[2])) < 1)
            failure = QStringLiteral("Invalid layout, \"Width\" less than one point (1/72 inch).");
        else if (!(Val(pieces[3]) > 0))
            failure = QStringLiteral("Invalid layout, \"Height\" out of range.");
        else if (ModelSettings::toPixels(Val(pieces[3])) < 1)
            failure = QStringLiteral("Invalid layout, \"Height\" less than one point (1/72 inch).");
    } else {
        failure = QStringLiteral("Invalid token found.");
    }
    message = failure;
    return failure.isEmpty();
}

bool valadateLayout(const QString& text, int& lineNumber, QString& message)
{
    // Line numbers count carriage-return pieces, so text with other line ends is numbered wrongly
    // unless normalized first.
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (int k = 0; k < lines.size(); ++k) {
        if (!isLineValid(lines[k], message)) {
            lineNumber = k + 1;
            return false;
        }
    }
    lineNumber = 0;
    message.clear();
    return true;
}

Contents parse(const QString& text, Contents start)
{
    Contents contents = std::move(start);
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (const QString& line : lines) {
        // Apart from trimming the name, parse trims nothing; each frame piece goes to Val exactly
        // as split.
        const QString value = line.mid(2);
        switch (keyOf(line)) {
        case Key::Frame: {
            const QStringList pieces = value.split(QLatin1Char(' '));
            // Values past the fourth are ignored here, and lines with fewer than four add nothing.
            if (pieces.size() >= 4) {
                LayoutValues frame;
                frame.x = Val(pieces[0]);
                frame.y = Val(pieces[1]);
                frame.width = Val(pieces[2]);
                frame.height = Val(pieces[3]);
                contents.frames.append(frame);
            }
            break;
        }
        case Key::Name:
            contents.name = value.trimmed();
            break;
        case Key::PageWidth:
            contents.pageWidth = Val(value);
            break;
        case Key::PageHeight:
            contents.pageHeight = Val(value);
            break;
        case Key::Other:
            break;
        }
    }
    return contents;
}

QString formatValue(double inches)
{
    return Format(inches, QStringLiteral("0.00"));
}

QString compose(const Contents& contents)
{
    QStringList lines;
    lines << QStringLiteral("NA") + contents.name;
    // The page size goes through Str, not formatValue, so it keeps its precision, whereas frame
    // sides are cut to two decimals and can change on a compose and parse round trip.
    lines << QStringLiteral("PW") + Str(contents.pageWidth);
    lines << QStringLiteral("PH") + Str(contents.pageHeight);
    for (const LayoutValues& frame : contents.frames) {
        lines << QStringLiteral("LO") + formatValue(frame.x) + QLatin1Char(' ') + formatValue(frame.y)
                + QLatin1Char(' ') + formatValue(frame.width) + QLatin1Char(' ') + formatValue(frame.height);
    }
    return lines.join(QLatin1Char('\r'));
}

} // namespace LayoutFile
