#pragma once
// GU: the shared GUI utility modules (dialogs, drawing, version and colour text, strings).
// The version text and colours read from text.
#include <QColor>
#include <QString>

namespace GUMisc {
// "major.minor.bug" and, before a release, the stage and its number.
QString createVersionString();
// The same from given parts; stage 0 development, 1 alpha, 2 beta, else a release.
QString createVersionString(int major, int minor, int bug, int stage, int nonRelease);
// Reads "red green blue"; missing or unreadable fields count as 0.
QColor stringToColor(const QString& text);
} // namespace GUMisc
