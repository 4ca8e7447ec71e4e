// The picture opener against broken and hostile files: each is refused with a
// reason, quickly and without reserving what the file merely claims.
#include "platform/PictureOpener.h"
#include "common/CountingAllocator.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char* name)
{
    QFile file(TestSupport::dataPath(QStringLiteral("pictures/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PictureOpener, BrokenFilesAreRefusedWithAReason)
{
    const struct {
        const char* file;
        bool opens;
    } cases[] = {
        {"one-red-pixel.png", true},
        {"png-named.jpg", true}, // the content decides, not the name
        {"empty.jpg", false},
        {"text-named.png", false},
        {"truncated.jpg", false},
        {"cut-in-image-data.png", false},
        {"text-chunk-claims-2gb.png", false},
    };
    for (const auto& c : cases) {
        const QString path = TestSupport::dataPath(QStringLiteral("pictures/") + QLatin1String(c.file));
        ASSERT_TRUE(QFile::exists(path)) << c.file;
        QString fileError, dataError, scaledError;
        const PicturePtr fromFile = PictureOpener::open(path, &fileError);
        const PicturePtr fromData = PictureOpener::fromData(fixture(c.file), &dataError);
        // The card tools' reduced decoder, asked for the smallest size there is.
        QSize full;
        const PicturePtr scaled = PictureOpener::openScaled(
            path, [](QSize) { return QSize(1, 1); }, &full, &scaledError);
        EXPECT_EQ(fromFile != nullptr, c.opens) << c.file;
        EXPECT_EQ(fromData != nullptr, c.opens) << c.file;
        EXPECT_EQ(scaled != nullptr, c.opens) << c.file;
        if (c.opens) {
            for (const PicturePtr& picture : {fromFile, scaled}) {
                EXPECT_EQ(picture->format(), QImage::Format_RGB32) << c.file;
                EXPECT_EQ(picture->pixel(0, 0), qRgb(255, 0, 0)) << c.file;
            }
            EXPECT_EQ(full, fromFile->size()) << c.file;
        } else {
            EXPECT_FALSE(fileError.isEmpty()) << c.file;
            EXPECT_FALSE(dataError.isEmpty()) << c.file;
            EXPECT_FALSE(scaledError.isEmpty()) << c.file;
        }
    }
}

TEST(PictureOpener, ChunkLengthsAreCheckedAgainstTheData)
{
    const QByteArray good = fixture("one-red-pixel.png");
    ASSERT_FALSE(good.isEmpty());
    const struct {
        const char* label;
        QByteArray data;
        bool beyond;
    } cases[] = {
        {"whole picture", good, false},
        {"bytes after the end chunk", good + QByteArray(100, 'x'), false},
        {"no end chunk, nothing claimed beyond", good.left(good.size() - 12), false},
        {"cut inside a chunk", good.left(good.size() - 13), true},
        {"claims 2 GB", fixture("text-chunk-claims-2gb.png"), true},
        {"length above 2^31 - 1",
         good.left(33)
             + QByteArray("\xff\xff\xff\xff"
                          "tEXt",
                          8)
             + QByteArray(8, 0),
         true},
        {"not a PNG", QByteArray("GIF89a") + QByteArray(100, 0), false},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.data);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(PictureOpener::pngClaimsBeyondEnd(buffer), c.beyond) << c.label;
        EXPECT_EQ(buffer.pos(), 0) << c.label; // the decoder still reads from the start
    }
}

TEST(PictureOpener, DataLargerThanTheLimitIsNotHandedToADecoder)
{
    PictureOpener::setAllocationLimit(1);
    const QByteArray padded = fixture("one-red-pixel.png") + QByteArray(1024 * 1024, '\0');
    QString error;
    EXPECT_EQ(PictureOpener::fromData(padded, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_NE(PictureOpener::fromData(fixture("one-red-pixel.png")), nullptr);
    PictureOpener::setAllocationLimit(1024);
}

TEST(PictureOpener, AChunkClaimingGigabytesReservesNothingLikeThem)
{
    if (!CountingAllocator::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    const QByteArray hostile = fixture("text-chunk-claims-2gb.png");
    ASSERT_EQ(hostile.size(), 44);
    QString error;
    PicturePtr picture;
    {
        const CountingAllocator::Counting counting;
        picture = PictureOpener::fromData(hostile, &error);
    }
    EXPECT_EQ(picture, nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_LT(CountingAllocator::largestRequest(), size_t(50) << 20);
    EXPECT_LT(CountingAllocator::requestedBytes(), size_t(50) << 20);
}

namespace {
// Notes the application's cursor whenever a decoder reads.
class CursorProbe : public QBuffer {
public:
    using QBuffer::QBuffer;
    QList<Qt::CursorShape> shapes;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        return QBuffer::readData(data, maxSize);
    }
};
} // namespace

TEST(PictureOpener, DecodingShowsTheWaitCursor)
{
    CursorProbe probe;
    probe.setData(fixture("one-red-pixel.png"));
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    EXPECT_NE(PictureOpener::fromDevice(probe), nullptr);
    ASSERT_FALSE(probe.shapes.isEmpty());
    EXPECT_EQ(probe.shapes.last(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // and takes it away afterwards
}

namespace {

// A small JPEG whose frame header claims width x height, colour at full resolution:
// the decoder believes the header and reserves for it before it finds the data missing.
QByteArray jpegClaiming(int width, int height, bool progressive)
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return QByteArray();
    for (qsizetype at = 2; at + 9 < bytes.size();) {
        const uchar marker = uchar(bytes[at + 1]);
        if (marker == 0xc0 || marker == 0xc2) {
            bytes[at + 5] = char(height >> 8);
            bytes[at + 6] = char(height & 0xff);
            bytes[at + 7] = char(width >> 8);
            bytes[at + 8] = char(width & 0xff);
            // Every component at full resolution: three coefficient planes of the whole size.
            for (int c = 0; c < uchar(bytes[at + 9]); ++c)
                bytes[at + 11 + 3 * c] = char(0x11);
            return bytes;
        }
        at += 2 + ((uchar(bytes[at + 2]) << 8) | uchar(bytes[at + 3]));
    }
    return QByteArray();
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void startCounting()
{
#if defined(CORVANO_COUNTING_ALLOCATOR)
    largestRequest = 0;
    requestedBytes = 0;
    counting = true;
#endif
}

size_t stopCounting()
{
#if defined(CORVANO_COUNTING_ALLOCATOR)
    counting = false;
    return largestRequest.load();
#else
    return 0;
#endif
}

} // namespace

TEST(PictureOpener, AHeaderClaimingMoreThanTheLimitIsRefusedBeforeAnyDecoderReserves)
{
    QTemporaryDir dir;
    const struct {
        const char* label;
        int side;
        bool progressive;
        int limitMiB;
    } cases[] = {
        // 1.6 GB of pixels: beyond the limit whatever size it is decoded at.
        {"20000 x 20000 progressive", 20000, true, 1024},
        {"20000 x 20000 baseline", 20000, false, 1024},
        // 49 MB of pixels, within the limit; 74 MB of coefficients for the whole
        // picture even at 1/8, which a single-scan picture does not keep.
        {"3500 x 3500 progressive, 64 MiB", 3500, true, 64},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = jpegClaiming(c.side, c.side, c.progressive);
        ASSERT_FALSE(bytes.isEmpty()) << c.label;
        ASSERT_LT(bytes.size(), 8000) << c.label;
        const QString path = dir.filePath(QStringLiteral("claims.jpg"));
        ASSERT_TRUE(writeBytes(path, bytes));
        PictureOpener::setAllocationLimit(c.limitMiB);
        QString scaledError, dataError;
        bool reserved = false;
        startCounting();
        const PicturePtr scaled = PictureOpener::openScaled(
            path, [](QSize) { return QSize(100, 100); }, nullptr, &scaledError, {}, nullptr,
            [&](qint64) { return reserved = true; });
        const PicturePtr whole = PictureOpener::fromData(bytes, &dataError);
        const size_t largest = stopCounting();
        PictureOpener::setAllocationLimit(1024);
        EXPECT_EQ(scaled, nullptr) << c.label;
        EXPECT_EQ(whole, nullptr) << c.label;
        EXPECT_FALSE(reserved) << c.label;
        EXPECT_EQ(scaledError, QStringLiteral("The picture file is too large.")) << c.label;
        EXPECT_EQ(dataError, QStringLiteral("The picture file is too large.")) << c.label;
#if defined(CORVANO_COUNTING_ALLOCATOR)
        EXPECT_LT(largest, size_t(1) << 20) << c.label;
#else
        (void)largest;
#endif
    }
    // The same claim in a single scan keeps no coefficients: a reduced decode is small.
    PictureOpener::setAllocationLimit(64);
    const QString path = dir.filePath(QStringLiteral("baseline.jpg"));
    ASSERT_TRUE(writeBytes(path, jpegClaiming(3500, 3500, false)));
    qint64 asked = 0;
    PictureOpener::openScaled(
        path, [](QSize) { return QSize(100, 100); }, nullptr, nullptr, {}, nullptr,
        [&](qint64 bytes) {
            asked = bytes;
            return true;
        });
    PictureOpener::setAllocationLimit(1024);
    EXPECT_GT(asked, 0);
    EXPECT_LT(asked, qint64(4) << 20);
}

// The size a header claims is held against the limit before any decoder runs, in every
// format the opener takes and whichever way the picture comes; a decoder would refuse it under
// Qt's own limit too, but only as data it cannot read. A claim one row beyond the limit is too
// large; one exactly at it goes on to the decoder (which may fill in what is cut short).
TEST(PictureOpener, EveryFormatIsRefusedByTheSizeItsHeaderClaims)
{
    QTemporaryDir dir;
    const QString tooLarge = QStringLiteral("The picture file is too large.");
    const struct {
        quint32 width, height;
        int limitMiB;
        bool refused;
    } claims[] = {
        {30000, 30000, 1024, true},
        {512, 512, 1, false}, // four bytes a pixel: 1 MiB
        {512, 513, 1, true},
    };
    const QList<QByteArray> formats = TestSupport::claimableFormats();
    for (const QByteArray& format : formats) {
        for (const auto& c : claims) {
            SCOPED_TRACE(testing::Message() << format.constData() << " claiming " << c.width << " x " << c.height
                                            << " at " << c.limitMiB << " MiB");
            const QByteArray bytes = TestSupport::pictureClaiming(format, c.width, c.height);
            const QString path = dir.filePath(QStringLiteral("claims.") + QLatin1String(format));
            ASSERT_TRUE(writeBytes(path, bytes));
            PictureOpener::setAllocationLimit(c.limitMiB);
            QString fileError, dataError, scaledError;
            const PicturePtr fromFile = PictureOpener::open(path, &fileError);
            const PicturePtr fromData = PictureOpener::fromData(bytes, &dataError);
            const PicturePtr scaled = PictureOpener::openScaled(path, {}, nullptr, &scaledError);
            PictureOpener::setAllocationLimit(1024);
            EXPECT_EQ(fileError == tooLarge, c.refused) << fileError.toStdString();
            EXPECT_EQ(dataError == tooLarge, c.refused) << dataError.toStdString();
            if (c.refused) {
                EXPECT_EQ(fromFile, nullptr);
                EXPECT_EQ(fromData, nullptr);
                EXPECT_EQ(scaled, nullptr);
                // Within the claim the reduced decoder also counts the decoder's own picture.
                EXPECT_EQ(scaledError, tooLarge);
            }
        }
    }
    EXPECT_GE(formats.size(), 4); // png, jpeg, bmp and gif come with every Qt
}

// The largest claims a header can hold are counted without overflow: still too large.
TEST(PictureOpener, TheLargestClaimsAreTooLargeNotAWrappedCount)
{
    const QString tooLarge = QStringLiteral("The picture file is too large.");
    const quint32 claims[][2] = {{0x7fffffff, 0x7fffffff}, {0x7fffffff, 1}, {1, 0x7fffffff}};
    for (const auto& c : claims) {
        SCOPED_TRACE(testing::Message() << c[0] << " x " << c[1]);
        QString error;
        EXPECT_EQ(PictureOpener::fromData(TestSupport::pictureClaiming("bmp", c[0], c[1]), &error), nullptr);
        EXPECT_EQ(error, tooLarge);
    }
}

TEST(PictureOpener, AFileThatIsNotAPictureIsKnownByItsFirstBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    QByteArray video("\0\0\0\x18"
                     "ftypmp42\0\0\0\0mp42isom",
                     24);
    video.append(QByteArray(24 << 20, '\x5a'));
    ASSERT_TRUE(writeBytes(path, video));
    bool reserved = false;
    QString error;
    startCounting();
    const PicturePtr picture = PictureOpener::openScaled(
        path, [](QSize) { return QSize(10, 10); }, nullptr, &error, {}, nullptr,
        [&](qint64) { return reserved = true; });
    const size_t largest = stopCounting();
    EXPECT_EQ(picture, nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(reserved);
#if defined(CORVANO_COUNTING_ALLOCATOR)
    EXPECT_LT(largest, size_t(1) << 20);
    EXPECT_LT(requestedBytes.load(), size_t(4) << 20);
#else
    (void)largest;
#endif
}

TEST(PictureOpener, TheReducedDecoderReservesWhatItTakesBeforeItTakesIt)
{
    QTemporaryDir dir;
    QImage photo(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(photo));
    }
    const QImage deep = photo.convertToFormat(QImage::Format_RGBA64);
    const struct {
        const char* label;
        QByteArray bytes;
        qint64 least; // what the decode holds at least
    } cases[] = {
        // Formats other than JPEG decode in full whatever size is asked for.
        {"PNG", encoded(photo, "png"), 1600 * 1200 * 4},
        {"16-bit PNG with alpha", encoded(deep, "png"), 1600 * 1200 * (8 + 4)},
        {"TIFF", encoded(photo, "tiff"), 1600 * 1200 * 4},
        {"BMP", encoded(photo, "bmp"), 1600 * 1200 * 4},
        {"JPEG at 1/8", encoded(photo, "jpeg"), 200 * 150 * 4},
        // Coefficients of the whole picture: brightness at full, colour at half resolution.
        {"progressive JPEG at 1/8", progressive, 200 * 150 * 4 + (200 * 150 + 2 * 100 * 75) * 128},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.label;
        const QString path = dir.filePath(QStringLiteral("picture"));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        qint64 reserved = -1;
        int calls = 0;
        size_t largestBefore = 0;
        startCounting();
        const PicturePtr picture = PictureOpener::openScaled(
            path, [](QSize) { return QSize(150, 100); }, nullptr, nullptr, {}, nullptr,
            [&](qint64 bytes) {
                ++calls;
                reserved = bytes;
                largestBefore = stopCounting();
                startCounting();
                return true;
            });
        const size_t largestAfter = stopCounting();
        ASSERT_NE(picture, nullptr) << c.label;
        EXPECT_EQ(calls, 1) << c.label;
        EXPECT_GE(reserved, c.least) << c.label;
        EXPECT_LT(reserved, 2 * c.least + (1 << 20)) << c.label;
#if defined(CORVANO_COUNTING_ALLOCATOR)
        EXPECT_LT(largestBefore, size_t(256) << 10) << c.label;
        EXPECT_LE(qint64(largestAfter), reserved) << c.label;
#else
        (void)largestBefore;
        (void)largestAfter;
#endif
    }
    // Refused by the one who reserves: nothing is decoded.
    const QString path = dir.filePath(QStringLiteral("picture"));
    ASSERT_TRUE(writeBytes(path, encoded(photo, "png")));
    QString error;
    EXPECT_EQ(PictureOpener::openScaled(path, {}, nullptr, &error, {}, nullptr, [](qint64) { return false; }), nullptr);
    EXPECT_EQ(error, QStringLiteral("The picture file is too large."));
}
