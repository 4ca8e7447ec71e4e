/*
 * Small text helpers for file names and for the stored forms of Booleans and colours.
 */
#include "core/GUString.h"

namespace GUString {

QString addFileExtension(const QString& name, const QString& extension)
{
    QString ext = extension.toLower();
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    // The comparison ignores case: "Photo.LAY" with "lay" is returned unchanged, "Photo" becomes
    // "Photo.lay".
    if (name.right(ext.size()).toLower() == ext)
        return name;
    return name + ext;
}

QString getPrefix(const QString& name)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // "a.b.c" gives "a.b".
    return dot < 0 ? name : name.left(dot);
}

QString Str(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString Str(const QColor& value)
{
    // rgb() carries no alpha, so transparency is not stored.
    const QRgb rgb = value.rgb();
    return QStringLiteral("%1 %2 %3").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

} // namespace GUString
