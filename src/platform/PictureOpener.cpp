#include "platform/PictureOpener.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDefaultAllocationLimitMiB = 1024; // room for 50-megapixel photos
std::once_flag allocationLimitSet;

void applyDefaultAllocationLimit()
{
    // Set once, not per picture: pictures are opened on several threads at a time.
    std::call_once(allocationLimitSet, [] { QImageReader::setAllocationLimit(kDefaultAllocationLimitMiB); });
}

QString notRegularText()
{
    return QCoreApplication::translate("PictureOpener", "Not a regular file.");
}

PicturePtr finish(QImage image, QString* error)
{
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    PicturePtr picture = Picture::fromImage(image);
    if (!picture && error)
        *error = QCoreApplication::translate("PictureOpener", "Not enough memory for the picture.");
    return picture;
}

PicturePtr readFrom(QImageReader& reader, QString* error)
{
    applyDefaultAllocationLimit();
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
            *error = notRegularText();
        return nullptr;
    }
    QImageReader reader(path);
    return readFrom(reader, error);
}

PicturePtr openScaled(const QString& path, const std::function<QSize(QSize)>& decodeSize, QSize* fullSize,
                      QString* error)
{
    applyDefaultAllocationLimit();
    QFile file;
    if (!openRegular(path, file)) {
        if (error)
            *error = notRegularText();
        return nullptr;
    }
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
    return finish(std::move(image), error);
}

void setAllocationLimit(int mebibytes)
{
    applyDefaultAllocationLimit();
    QImageReader::setAllocationLimit(mebibytes);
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
