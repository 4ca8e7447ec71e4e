#pragma once
// Layout text, the one stored form of a layout template: lines separated by
// carriage returns, "NA" the name, "PW"/"PH" the page size and "LO" left top
// width height of one frame, in inches. Files holding it end in ".lay", any case.
// Here it is named, read from a file, checked, parsed, composed and written.
#include "model/LayoutValues.h"

#include <QList>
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

// What one layout text holds, in inches.
struct Contents {
    QString name;
    double pageWidth = 0;
    double pageHeight = 0;
    QList<LayoutValues> frames;
};
// What the text holds, from start: a name or page-size line replaces that field
// (the last one counts; the name trimmed), an "LO" line with at least four values
// adds a frame of its first four. Unknown and short lines are passed over:
// valadateLayout is the check.
Contents parse(const QString& text, Contents start = {});
// The layout text of contents: "NA" and the name, "PW" and "PH" with the page
// size as the shortest text that reads back exactly, one "LO" line a frame with
// formatValue of left, top, width and height; no line end after the last line.
QString compose(const Contents& contents);
// A frame's length as layout text and its listings show it: two decimals.
QString formatValue(double inches);

} // namespace LayoutFile
