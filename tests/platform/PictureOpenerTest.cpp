// The picture opener against broken and hostile files: each is refused with a
// reason, quickly and without reserving what the file merely claims.
#include "common/CountingAllocator.h"
#include "common/TestSupport.h"
#include "platform/PictureOpener.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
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
        QString fileError, dataError;
        const PicturePtr fromFile = PictureOpener::open(path, &fileError);
        const PicturePtr fromData = PictureOpener::fromData(fixture(c.file), &dataError);
        EXPECT_EQ(fromFile != nullptr, c.opens) << c.file;
        EXPECT_EQ(fromData != nullptr, c.opens) << c.file;
        if (c.opens) {
            EXPECT_EQ(fromFile->format(), QImage::Format_RGB32) << c.file;
            EXPECT_EQ(fromFile->pixel(0, 0), qRgb(255, 0, 0)) << c.file;
        } else {
            EXPECT_FALSE(fileError.isEmpty()) << c.file;
            EXPECT_FALSE(dataError.isEmpty()) << c.file;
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
        {"length above 2^31 - 1", good.left(33) + QByteArray("\xff\xff\xff\xff" "tEXt", 8) + QByteArray(8, 0), true},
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
