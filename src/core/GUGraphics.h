#pragma once
// Clears a drawing surface to white.
class QPaintDevice;
class QPainter;

namespace GUGraphics {
void erase(QPainter& painter);
}
