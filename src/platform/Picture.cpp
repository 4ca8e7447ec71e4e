#include "platform/Picture.h"

#include <QPainter>

#ifdef Q_OS_LINUX
#include <cstdint>
#include <sys/mman.h>
#endif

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

void preferLargePages(QImage& image)
{
#ifdef Q_OS_LINUX
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    if (image.isNull() || image.sizeInBytes() < qsizetype(2 * kLargePage))
        return;
    // Only whole large pages inside the pixels: the advice never reaches memory of another block.
    const auto begin = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (begin + std::uintptr_t(image.sizeInBytes())) & ~(kLargePage - 1);
    if (end > first)
        (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)image;
#endif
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
