#pragma once
// Layout text, the one stored form of a layout template: lines separated by
// carriage returns, "NA" the name, "PW"/"PH" the page size and "LO" left top
// width height of one frame, in inches. Files holding it end in ".lay", any case.
// Here it is named, read from a file, checked, and written.
#include <QString>

namespace LayoutFile {

inline const QString layoutExtension = QStringLiteral(".lay");
// The filter of the open and save dialogs.
QString layoutFilter();
// True for a path whose name ends in ".lay", letter case ignored.
bool isLayoutFile(const QString& path);
// The path with ".lay" added unless its name already ends so (any case): a
// name with a dot of its own ("Card 4.5x6") still becomes a layout file.
QString withLayoutExtension(const QString& path);
// Layout files are a few hundred bytes; anything beyond this is not one.
inline constexpr qint64 maxLayoutFileSize = 1 << 20;
// The text of a layout file with every line end made a carriage return; false
// (text untouched) for what is no regular file, cannot be read or is too large,
// with the reason in error when one is given.
bool readLayoutText(const QString& path, QString& text, QString* error = nullptr);
// True when text read from a file can be layout text at all: no NUL and no
// control character but the blanks and line ends a text editor writes. Text
// that fails only the layout checks is still layout text the editor can show.
bool isLayoutText(const QString& text);
// Replaces the file with the layout text (UTF-8) in one step: on failure the old
// file stays whole and error says why.
bool writeLayoutText(const QString& path, const QString& text, QString* error = nullptr);

// Every line end (CR LF, LF, CR) made one carriage return.
QString normalizeLineEndings(const QString& text);
// Checks one line of layout text; on failure the message says why.
bool isLineValid(const QString& line, QString& message);
// Checks a whole layout text; on failure lineNumber is the 1-based bad line.
bool valadateLayout(const QString& text, int& lineNumber, QString& message);

} // namespace LayoutFile
