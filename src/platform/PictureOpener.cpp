#include "platform/PictureOpener.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace {

int allocationLimitMiB = 1024; // room for 50-megapixel photos

PicturePtr readFrom(QImageReader& reader, QString* error)
{
    QImageReader::setAllocationLimit(allocationLimitMiB);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (error)
            *error = reader.errorString();
        return nullptr;
    }
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    PicturePtr picture = Picture::fromImage(image);
    if (!picture && error)
        *error = QCoreApplication::translate("PictureOpener", "Not enough memory for the picture.");
    return picture;
}

} // namespace

namespace PictureOpener {

PicturePtr open(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // isFile() follows symbolic links, so a link to a device is refused too.
    if (!info.exists() || !info.isFile()) {
        if (error)
            *error = QCoreApplication::translate("PictureOpener", "Not a regular file.");
        return nullptr;
    }
    QImageReader reader(path);
    return readFrom(reader, error);
}

void setAllocationLimit(int mebibytes)
{
    allocationLimitMiB = mebibytes;
}

PicturePtr fromData(const QByteArray& data, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader, error);
}

} // namespace PictureOpener
