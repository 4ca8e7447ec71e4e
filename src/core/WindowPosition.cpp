/*
 * Turns a rectangle into four space-separated integers and back. Each number read is clamped, so
 * even a damaged entry gives a rectangle a window can use.
 */
#include "core/WindowPosition.h"

#include "platform/NumberText.h"

#include <QStringList>
#include <algorithm>

namespace WindowPosition {

QString encode(const QRect& bounds)
{
    return QStringLiteral("%1 %2 %3 %4").arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height());
}

std::optional<QRect> decode(const QString& text, const QSize& smallest, const QSize& largest)
{
    const QString stored = text.trimmed();
    const QStringList parts = stored.split(QLatin1Char(' '));
    // Split on single spaces, so "1  2 3 4" with a double space gives five parts and is refused.
    if (stored.isEmpty() || parts.size() != 4)
        return std::nullopt;
    // Positions stay within ±16777216, far from where x + width could overflow an int.
    static constexpr int kFarAway = 1 << 24;
    auto position = [](const QString& part) { return std::clamp(toInt32(Val(part)), -kFarAway, kFarAway); };
    auto extent = [](const QString& part, int minimum, int maximum) {
        // The std::max keeps std::clamp's range valid: with largest 0 and smallest 200, the range
        // becomes 200..200 and the size is 200.
        return std::clamp(toInt32(Val(part)), minimum, std::max(minimum, maximum));
    };
    return QRect(position(parts[0]), position(parts[1]), extent(parts[2], smallest.width(), largest.width()),
                 extent(parts[3], smallest.height(), largest.height()));
}

} // namespace WindowPosition
