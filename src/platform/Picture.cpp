#include "platform/Picture.h"

#include <QPainter>

namespace Picture {

PicturePtr create(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto picture = std::make_shared<QImage>(width, height, QImage::Format_RGB32);
    if (picture->isNull())
        return nullptr;
    picture->fill(Qt::white);
    return picture;
}

PicturePtr clone(const PicturePtr& picture)
{
    if (!picture)
        return nullptr;
    // QImage shares its pixels until one side is written, so an independent copy
    // costs no memory until then: a placed photo and its reset copy share one buffer.
    return std::make_shared<QImage>(*picture);
}

PicturePtr fromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    if (image.format() == QImage::Format_RGB32)
        return std::make_shared<QImage>(image);
    if (!image.hasAlphaChannel()) {
        auto converted = std::make_shared<QImage>(image.convertToFormat(QImage::Format_RGB32));
        return converted->isNull() ? nullptr : converted;
    }
    PicturePtr result = create(image.width(), image.height());
    if (!result)
        return nullptr;
    QPainter painter(result.get());
    painter.drawImage(0, 0, image);
    return result;
}

} // namespace Picture
