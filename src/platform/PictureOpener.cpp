#include "platform/PictureOpener.h"

#include "platform/WaitCursor.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace {

int allocationLimitMiB = 1024; // room for 50-megapixel photos

QString tr(const char* text)
{
    return QCoreApplication::translate("PictureOpener", text);
}

// What every decoder is handed passes here first: nothing larger than the
// limit, and no PNG whose chunks promise more than the data holds.
bool acceptable(QIODevice& device, QString* error)
{
    if (device.size() > qint64(allocationLimitMiB) * 1024 * 1024) {
        if (error)
            *error = tr("The picture file is too large.");
        return false;
    }
    if (PictureOpener::pngClaimsBeyondEnd(device)) {
        if (error)
            *error = tr("The picture file is damaged.");
        return false;
    }
    return true;
}

PicturePtr readFrom(QIODevice& device, QString* error)
{
    if (!acceptable(device, error))
        return nullptr;
    // Decoding a camera photo takes seconds; the user sees that the program works.
    const WaitCursor busy;
    QImageReader::setAllocationLimit(allocationLimitMiB);
    QImageReader reader(&device);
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
        *error = tr("Not enough memory for the picture.");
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
            *error = tr("Not a regular file.");
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    return readFrom(file, error);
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
    return readFrom(buffer, error);
}

PicturePtr fromDevice(QIODevice& device, QString* error)
{
    if (!device.isOpen() || device.isSequential() || !device.seek(0)) {
        if (error)
            *error = tr("The picture data cannot be read.");
        return nullptr;
    }
    return readFrom(device, error);
}

bool pngClaimsBeyondEnd(QIODevice& device)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    const qint64 start = device.pos();
    const qint64 size = device.size() - start;
    bool beyond = false;
    if (device.peek(8) == QByteArray(kSignature, 8)) {
        // Each chunk: length (4 bytes, big-endian, at most 2^31 - 1), type (4), data, CRC (4).
        qint64 at = 8;
        while (at + 8 <= size && device.seek(start + at)) {
            const QByteArray head = device.read(8);
            if (head.size() != 8)
                break;
            const quint32 length = qFromBigEndian<quint32>(head.constData());
            if (length > 0x7fffffffu || qint64(length) + 12 > size - at) {
                beyond = true;
                break;
            }
            if (head.mid(4) == "IEND")
                break;
            at += qint64(length) + 12;
        }
    }
    device.seek(start);
    return beyond;
}

} // namespace PictureOpener
