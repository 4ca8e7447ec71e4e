/*
 * Builds the program's version text from the build's version macro, and reads colours from their
 * stored "red green blue" text.
 */
#include "core/GUMisc.h"

#include "platform/NumberText.h"

#include <QStringList>
#include <algorithm>

namespace GUMisc {

QString createVersionString()
{
    const QStringList parts = QStringLiteral(CORVANO_VERSION).split(QLatin1Char('.'));
    // Parts missing from the macro count as 0, so "2.1" gives major 2, minor 1, bug 0.
    auto part = [&parts](int i) { return i < parts.size() ? toInt32(Val(parts[i])) : 0; };
    // Stage 3 falls to the default case, so the text carries no stage suffix.
    return createVersionString(part(0), part(1), part(2), 3, 0);
}

QString createVersionString(int major, int minor, int bug, int stage, int nonRelease)
{
    QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(bug);
    switch (stage) {
    case 0:
        text += QStringLiteral(" Development %1").arg(nonRelease);
        break;
    case 1:
        text += QStringLiteral(" Alpha %1").arg(nonRelease);
        break;
    case 2:
        text += QStringLiteral(" Beta %1").arg(nonRelease);
        break;
    default:
        break;
    }
    return text;
}

QColor stringToColor(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(' '));
    // Each channel is clamped to 0–255: "300 -5" gives red 255, green 0, blue 0.
    auto field = [&fields](int i) { return i < fields.size() ? std::clamp(toInt32(Val(fields[i])), 0, 255) : 0; };
    return QColor(field(0), field(1), field(2));
}

} // namespace GUMisc
