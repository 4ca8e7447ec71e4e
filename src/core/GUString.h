#pragma once
// GU: the shared GUI utility modules (dialogs, drawing, version and colour text, strings).
// File-name helpers and the text forms of Booleans and colours.
#include <QColor>
#include <QString>

namespace GUString {
// Adds the extension (lower-cased, with a leading ".") unless the name already ends with it.
QString addFileExtension(const QString& name, const QString& extension);
// The name before its last ".", or the whole name.
QString getPrefix(const QString& name);
// "true" or "false".
QString Str(bool value);
// "red green blue" as decimal numbers.
QString Str(const QColor& value);
} // namespace GUString
