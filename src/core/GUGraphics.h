#pragma once
// GU: the shared GUI utility modules (dialogs, drawing, version and colour text, strings).
// Clears a drawing surface to white.
class QPaintDevice;
class QPainter;

namespace GUGraphics {
void erase(QPainter& painter);
}
