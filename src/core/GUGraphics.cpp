/*
 * Clears whatever a painter draws on by filling its device's full area with white.
 */
#include "core/GUGraphics.h"

#include <QPaintDevice>
#include <QPainter>

namespace GUGraphics {

void erase(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    // A painter that is not active has no device, and then nothing is drawn.
    if (!device)
        return;
    painter.fillRect(0, 0, device->width(), device->height(), Qt::white);
}

} // namespace GUGraphics
