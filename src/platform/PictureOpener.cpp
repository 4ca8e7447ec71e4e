#include "platform/PictureOpener.h"

#include "platform/RegularFile.h"
#include "platform/WaitCursor.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace {

std::atomic<int> allocationLimitMiB{1024}; // room for 50-megapixel photos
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

qint64 limitBytes()
{
    return qint64(allocationLimitMiB) * 1024 * 1024;
}

void sayTooLarge(QString* error)
{
    if (error)
        *error = tr("The picture file is too large.");
}

// What a JPEG's header says of the memory its decode takes. libjpeg keeps the
// coefficients of the whole picture (64 of 2 bytes a block, every component) when
// the picture comes in several scans, as a progressive one does, whatever size it
// is decoded at; a single-scan picture is decoded a row of blocks at a time.
struct JpegFrame {
    bool valid = false;
    QSize size;
    qint64 coefficientBytes = 0;
};

JpegFrame readJpegFrame(QIODevice& device)
{
    JpegFrame frame;
    const qint64 start = device.pos();
    if (!device.seek(0) || device.peek(2) != QByteArray("\xff\xd8", 2)) {
        device.seek(start);
        return frame;
    }
    struct Component {
        int h = 1, v = 1;
    };
    std::vector<Component> components;
    bool progressive = false;
    qint64 at = 2;
    // Markers up to the first scan; the picture's data is never read.
    while (device.seek(at)) {
        const QByteArray head = device.read(4);
        if (head.size() < 2 || uchar(head[0]) != 0xff)
            break;
        const uchar marker = uchar(head[1]);
        if (marker == 0xff) { // fill byte
            at += 1;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            at += 2;
            continue;
        }
        if (marker == 0xd9 || head.size() < 4)
            break;
        const int length = (uchar(head[2]) << 8) | uchar(head[3]);
        if (length < 2)
            break;
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            const QByteArray body = device.read(length - 2);
            if (body.size() < 6)
                break;
            const int height = (uchar(body[1]) << 8) | uchar(body[2]);
            const int width = (uchar(body[3]) << 8) | uchar(body[4]);
            const int count = uchar(body[5]);
            if (body.size() < 6 + 3 * count)
                break;
            components.clear();
            for (int c = 0; c < count; ++c) {
                const uchar factors = uchar(body[6 + 3 * c + 1]);
                components.push_back({std::max(1, factors >> 4), std::max(1, factors & 15)});
            }
            frame.size = QSize(width, height);
            progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        } else if (marker == 0xda) {
            const QByteArray body = device.read(1);
            if (body.size() == 1 && !components.empty() && frame.size.isValid()) {
                frame.valid = true;
                // A first scan without every component means more scans follow.
                if (progressive || int(uchar(body[0])) < int(components.size())) {
                    int hMax = 1, vMax = 1;
                    for (const Component& c : components) {
                        hMax = std::max(hMax, c.h);
                        vMax = std::max(vMax, c.v);
                    }
                    auto roundUp = [](qint64 n, qint64 m) { return (n + m - 1) / m * m; };
                    for (const Component& c : components) {
                        const qint64 blocksWide = (qint64(frame.size.width()) * c.h + 8 * hMax - 1) / (8 * hMax);
                        const qint64 blocksHigh = (qint64(frame.size.height()) * c.v + 8 * vMax - 1) / (8 * vMax);
                        frame.coefficientBytes += roundUp(blocksWide, c.h) * roundUp(blocksHigh, c.v) * 128;
                    }
                }
            }
            break;
        }
        at += 2 + length;
    }
    device.seek(start);
    return frame;
}

qint64 pixelBytes(QSize size, int bytesPerPixel = 4)
{
    if (!size.isValid())
        return 0;
    // A header may claim up to 2^31 by 2^31 pixels: the count saturates rather than wrapping.
    const qint64 pixels = qint64(size.width()) * size.height();
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    return pixels > most / bytesPerPixel ? most : pixels * bytesPerPixel;
}

// The size a BMP's header claims. Qt's reader turns down a header beyond 16384 x 16384
// without telling the size, which would leave such a file unreadable rather than too large.
QSize bmpClaim(QIODevice& device)
{
    const qint64 start = device.pos();
    char head[26];
    const bool read = device.seek(0) && device.read(head, sizeof head) == qint64(sizeof head);
    device.seek(start);
    if (!read || head[0] != 'B' || head[1] != 'M')
        return {};
    const quint32 infoSize = qFromLittleEndian<quint32>(head + 14);
    if (infoSize == 12) // the old core header: 16-bit width and height
        return QSize(qFromLittleEndian<quint16>(head + 18), qFromLittleEndian<quint16>(head + 20));
    if (infoSize < 40)
        return {};
    // A negative height stores the rows top-down; a negative width is nothing.
    const qint32 width = qFromLittleEndian<qint32>(head + 18);
    const qint64 height = std::abs(qint64(qFromLittleEndian<qint32>(head + 22)));
    return width > 0 && height > 0 && height <= INT_MAX ? QSize(width, int(height)) : QSize();
}

// The size the header claims, read without decoding; an invalid size when the format tells
// it only by decoding.
QSize claimedSize(QImageReader& reader, QIODevice& device)
{
    const QSize size = reader.size();
    return size.isValid() ? size : bmpClaim(device);
}

// A header that claims more pixels than the limit allows is refused by its claim, before a
// decoder reserves for it (Qt's own limit would refuse it too, but only as unreadable data).
bool claimsTooMuch(QSize stored, QString* error)
{
    if (pixelBytes(stored) <= limitBytes())
        return false;
    sayTooLarge(error);
    return true;
}

// What every decoder is handed passes here first: nothing larger than the
// limit, and no PNG whose chunks promise more than the data holds. A JPEG
// decoded whole may not need more than the limit with its coefficients either.
bool acceptable(QIODevice& device, QString* error, bool wholeDecode = true)
{
    if (device.size() > limitBytes()) {
        sayTooLarge(error);
        return false;
    }
    if (PictureOpener::pngClaimsBeyondEnd(device)) {
        if (error)
            *error = tr("The picture file is damaged.");
        return false;
    }
    if (wholeDecode) {
        const JpegFrame jpeg = readJpegFrame(device);
        if (jpeg.valid && pixelBytes(jpeg.size) + jpeg.coefficientBytes > limitBytes()) {
            sayTooLarge(error);
            return false;
        }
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
    // A format that tells its size only by decoding is left to the decoder under Qt's limit.
    if (claimsTooMuch(claimedSize(reader, device), error))
        return nullptr;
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

// Pipes, devices and folders are refused without waiting on them, whatever the name
// turned into since a listing; a file that cannot be read says why.
bool openPictureFile(const QString& path, QFile& file, QString* error)
{
    QString reason;
    switch (RegularFile::open(path, file, &reason)) {
    case RegularFile::Outcome::Opened:
        return true;
    case RegularFile::Outcome::Failed:
        break;
    case RegularFile::Outcome::Missing:
    case RegularFile::Outcome::NotRegular:
        reason = tr("Not a regular file.");
        break;
    }
    if (error)
        *error = reason;
    return false;
}

} // namespace

namespace PictureOpener {

PicturePtr open(const QString& path, QString* error)
{
    QFile file;
    if (!openPictureFile(path, file, error))
        return nullptr;
    return readFrom(file, error);
}

PicturePtr openScaled(const QString& path, const std::function<QSize(QSize)>& decodeSize, QSize* fullSize,
                      QString* error, const std::function<int(QSize)>& topRows, QSize* decodedSize,
                      const std::function<bool(qint64)>& reserve)
{
    QFile file;
    if (!openPictureFile(path, file, error)) {
        if (decodedSize)
            *decodedSize = QSize();
        if (fullSize)
            *fullSize = QSize();
        return nullptr;
    }
    return openScaled(file, decodeSize, fullSize, error, topRows, decodedSize, reserve);
}

PicturePtr openScaled(QFile& file, const std::function<QSize(QSize)>& decodeSize, QSize* fullSize, QString* error,
                      const std::function<int(QSize)>& topRows, QSize* decodedSize,
                      const std::function<bool(qint64)>& reserve)
{
    if (decodedSize)
        *decodedSize = QSize();
    if (fullSize)
        *fullSize = QSize();
    applyDefaultAllocationLimit();
    if (!RegularFile::isOpenOnOne(file)) {
        if (error)
            *error = tr("Not a regular file.");
        return nullptr;
    }
    if (!acceptable(file, error, false))
        return nullptr;
    // The header tells what the file is and how large its picture: only a picture's
    // first bytes are read before that is known.
    QImageReader probe(&file);
    probe.setAutoTransform(true);
    const QByteArray format = probe.format();
    if (format.isEmpty()) {
        if (error)
            *error = probe.errorString();
        return nullptr;
    }
    const QSize stored = claimedSize(probe, file);
    const bool sideways = turnsSideways(probe.transformation());
    const QSize upright = sideways ? stored.transposed() : stored;
    if (fullSize)
        *fullSize = upright;
    if (claimsTooMuch(stored, error))
        return nullptr;
    const QSize wanted = decodeSize ? decodeSize(upright) : QSize();
    const bool jpeg = format == "jpeg";
    QSize scaled;
    int reduction = 1;
    if (stored.isValid() && wanted.isValid() && jpeg) {
        const QSize need = sideways ? wanted.transposed() : wanted;
        // The decoder scales by 1/2, 1/4 or 1/8 inside the DCT almost for free;
        // asking for exactly such a size leaves nothing for a second resampling.
        for (int d : {8, 4, 2}) {
            const QSize size((stored.width() + d - 1) / d, (stored.height() + d - 1) / d);
            if (size.width() >= need.width() && size.height() >= need.height()) {
                scaled = size;
                reduction = d;
                break;
            }
        }
    }
    // What the decode holds: the picture as the decoder makes it, its conversion to
    // RGB32, a JPEG's coefficients, and a small JPEG's bytes, read at once.
    const QSize output = scaled.isValid() ? scaled : stored;
    // A damaged header may leave the format the decoder reports undefined.
    const QImage::Format reported = stored.isValid() ? probe.imageFormat() : QImage::Format_Invalid;
    const bool known = reported > QImage::Format_Invalid && reported < QImage::NImageFormats;
    const QImage::Format made = known ? reported : QImage::Format_Invalid;
    const int madeBytes = known ? std::max(1, QImage::toPixelFormat(made).bitsPerPixel() / 8) : 4;
    qint64 cost = pixelBytes(output, madeBytes) + (made == QImage::Format_RGB32 ? 0 : pixelBytes(output));
    // Decoding from memory lets the JPEG decoder take its fast path on every block,
    // which a file read in small pieces does not; photos are a few megabytes.
    constexpr qint64 kReadAtOnce = qint64(64) << 20;
    const bool atOnce = jpeg && file.size() <= kReadAtOnce;
    if (jpeg) {
        const JpegFrame frame = readJpegFrame(file);
        cost += frame.coefficientBytes + (atOnce ? file.size() : 0);
    }
    // A format that tells its size only by decoding may take all the limit allows.
    if (!stored.isValid())
        cost = limitBytes();
    if (cost > limitBytes() || (reserve && !reserve(cost))) {
        sayTooLarge(error);
        return nullptr;
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    std::optional<QImageReader> fromMemory;
    QImageReader* reader = &probe;
    if (atOnce) {
        if (!file.seek(0)) {
            if (error)
                *error = file.errorString();
            return nullptr;
        }
        bytes = file.readAll();
        file.close();
        buffer.open(QIODevice::ReadOnly);
        reader = &fromMemory.emplace(&buffer, format);
        reader->setAutoTransform(true);
    }
    if (scaled.isValid()) {
        reader->setScaledSize(scaled);
        // Rows below the ones used need no decoding at all. Asked for only where the
        // decoder maps the rows exactly: a whole reduction of an upright picture.
        if (topRows && decodedSize && reader->transformation() == QImageIOHandler::TransformationNone
            && stored.width() % reduction == 0 && stored.height() % reduction == 0) {
            const int rows = topRows(scaled);
            if (rows > 0 && rows < scaled.height()) {
                reader->setScaledClipRect(QRect(0, 0, scaled.width(), rows));
                *decodedSize = scaled;
            }
        }
    }
    QImage image;
    if (!reader->read(&image) || image.isNull()) {
        if (error)
            *error = reader->errorString();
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
