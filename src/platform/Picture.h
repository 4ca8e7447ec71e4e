#pragma once
// Pictures are shared objects: frames, undo records and the clipboard hold one
// picture together; a copy is made only where a clone is asked for.
#include <QImage>
#include <memory>

using PicturePtr = std::shared_ptr<QImage>;

namespace Picture {
// A new working picture, Format_RGB32, filled white. nullptr when it cannot be allocated.
PicturePtr create(int width, int height);
// An independent copy (pixels are shared until either side is written), nullptr for nullptr.
PicturePtr clone(const PicturePtr& picture);
// Any image as a working picture: RGB32, transparent parts over white.
PicturePtr fromImage(const QImage& image);
// Asks the system to back a new, still untouched large picture with large memory pages: a
// 24-megapixel picture then takes a few dozen page faults instead of tens of thousands when it
// is first written (on many threads at once), and goes back to the system at once when freed.
// Only a hint: the pixels and the picture are the same either way.
void preferLargePages(QImage& image);
} // namespace Picture
