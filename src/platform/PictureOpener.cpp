#include "platform/PictureOpener.h"

#include "platform/WaitCursor.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<int> allocationLimitMiB {1024}; // room for 50-megapixel photos
std::once_flag allocationLimitSet;

void applyDefaultAllocationLimit()
{
    // Set once, not per picture: pictures are opened on several threads at a time.
    std::call_once(allocationLimitSet, [] { QImageReader::setAllocationLimit(allocationLimitMiB); });
}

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

PicturePtr finish(QImage image, QString* error)
{
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    PicturePtr picture = Picture::fromImage(image);
    if (!picture && error)
        *error = tr("Not enough memory for the picture.");
    return picture;
}

PicturePtr readFrom(QIODevice& device, QString* error)
{
    if (!acceptable(device, error))
        return nullptr;
    // Decoding a camera photo takes seconds; the user sees that the program works.
    const WaitCursor busy;
    applyDefaultAllocationLimit();
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (error)
            *error = reader.errorString();
        return nullptr;
    }
    return finish(std::move(image), error);
}

bool turnsSideways(QImageIOHandler::Transformations t)
{
    return t & QImageIOHandler::TransformationRotate90;
}

// Opens a regular file for reading without following it into a pipe or device:
// the file is opened without blocking and checked after opening, so a name that
// changes between a listing and this call cannot make the reader wait forever.
bool openRegular(const QString& path, QFile& file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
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

PicturePtr openScaled(const QString& path, const std::function<QSize(QSize)>& decodeSize, QSize* fullSize,
                      QString* error, const std::function<int(QSize)>& topRows, QSize* decodedSize)
{
    if (decodedSize)
        *decodedSize = QSize();
    applyDefaultAllocationLimit();
    QFile file;
    if (!openRegular(path, file)) {
        if (error)
            *error = tr("Not a regular file.");
        return nullptr;
    }
    if (!acceptable(file, error))
        return nullptr;
    // Decoding from memory lets the JPEG decoder take its fast path on every block,
    // which a file read in small pieces does not; photos are a few megabytes.
    QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    const bool sideways = turnsSideways(reader.transformation());
    const QSize upright = sideways ? stored.transposed() : stored;
    if (fullSize)
        *fullSize = upright;
    const QSize wanted = decodeSize ? decodeSize(upright) : QSize();
    if (stored.isValid() && wanted.isValid() && reader.format() == "jpeg") {
        const QSize need = sideways ? wanted.transposed() : wanted;
        // The decoder scales by 1/2, 1/4 or 1/8 inside the DCT almost for free;
        // asking for exactly such a size leaves nothing for a second resampling.
        for (int d : {8, 4, 2}) {
            const QSize scaled((stored.width() + d - 1) / d, (stored.height() + d - 1) / d);
            if (scaled.width() >= need.width() && scaled.height() >= need.height()) {
                reader.setScaledSize(scaled);
                // Rows below the ones used need no decoding at all. Asked for only where the
                // decoder maps the rows exactly: a whole reduction of an upright picture.
                if (topRows && decodedSize && reader.transformation() == QImageIOHandler::TransformationNone
                    && stored.width() % d == 0 && stored.height() % d == 0) {
                    const int rows = topRows(scaled);
                    if (rows > 0 && rows < scaled.height()) {
                        reader.setScaledClipRect(QRect(0, 0, scaled.width(), rows));
                        *decodedSize = scaled;
                    }
                }
                break;
            }
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (error)
            *error = reader.errorString();
        return nullptr;
    }
    // A format that tells its size only by decoding was decoded in full.
    if (fullSize && !upright.isValid())
        *fullSize = image.size();
    if (decodedSize && !decodedSize->isValid())
        *decodedSize = image.size();
    return finish(std::move(image), error);
}

void setAllocationLimit(int mebibytes)
{
    applyDefaultAllocationLimit();
    allocationLimitMiB = mebibytes;
    QImageReader::setAllocationLimit(mebibytes);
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
