#pragma once
// The stored position of the first main window: its content area, below the menu bar, as
// "x y width height". Written by the window's remember command, read back at start-up.
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace WindowPosition {
QString encode(const QRect& bounds);
// The rectangle of a stored entry; nullopt when the text is not four numbers apart. A damaged
// entry may hold any number: positions are kept far from where the rectangle's edges overflow,
// and sizes between smallest and largest (all screens together: a larger size cannot have
// been stored from a session).
std::optional<QRect> decode(const QString& text, const QSize& smallest, const QSize& largest);
} // namespace WindowPosition
