/*
 * Builds pictures and comparisons for the model tests. bandPhoto paints vertical stripes in the
 * colours bandColour cycles through, and quadrantPhoto wraps the shared test image as a picture.
 * near compares colours one channel at a time, canvas gives a white sheet for print tests, and
 * PrintTo lets gtest show placement records on failure.
 */
#include "ModelTestSupport.h"

#include "common/TestSupport.h"

#include <QPainter>
#include <cstdlib>

namespace ModelTest {

QColor bandColour(int band)
{
    static const QRgb colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                   0x800000, 0x008000, 0x000080, 0x808000, 0x008080, 0x800080};
    // The table has twelve entries, so colours repeat: band 13 has band 1's colour.
    return QColor(colours[band % 12]);
}

PicturePtr bandPhoto(int width, int height, int bandWidth)
{
    PicturePtr photo = Picture::create(width, height);
    QPainter p(photo.get());
    // The last band may be partial: width 60 with bandWidth 50 gives bands at x 0 and 50, and the
    // second is clipped to 10 pixels.
    for (int x = 0, band = 0; x < width; x += bandWidth, ++band)
        p.fillRect(x, 0, bandWidth, height, bandColour(band));
    return photo;
}

PicturePtr quadrantPhoto(int width, int height)
{
    return Picture::fromImage(TestSupport::quadrantImage(width, height));
}

bool near(QColor a, QColor b, int tolerance)
{
    // Alpha is ignored, and the tolerance is inclusive on each channel.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace ModelTest

void PrintTo(const PictureFrame::FrameData& d, std::ostream* os)
{
    *os << "{x " << d.x << ", y " << d.y << ", w " << d.width << ", h " << d.height << ", zoom " << d.zoom << ", fit "
        << d.fitScale << ", src " << d.sourceWidth << "x" << d.sourceHeight << ", off " << d.xOffset << "," << d.yOffset
        << "}";
}
