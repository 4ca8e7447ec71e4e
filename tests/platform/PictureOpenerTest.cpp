// The picture opener against broken and hostile files: each is refused with a
// reason, quickly and without reserving what the file merely claims.
#include "common/TestSupport.h"
#include "platform/PictureOpener.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>

#if !defined(__SANITIZE_ADDRESS__)
// A counting allocator for this test program: with counting on, every request
// made through malloc, calloc or realloc (and so through operator new) is noted.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);

namespace {
std::atomic<bool> counting{false};
std::atomic<size_t> largestRequest{0};
std::atomic<size_t> requestedBytes{0};

void noteRequest(size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    requestedBytes += size;
    size_t largest = largestRequest.load();
    while (size > largest && !largestRequest.compare_exchange_weak(largest, size)) {
    }
}
} // namespace

extern "C" void* malloc(size_t size)
{
    noteRequest(size);
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    noteRequest(count * size);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size)
{
    noteRequest(size);
    return __libc_realloc(pointer, size);
}
#define CORVANO_COUNTING_ALLOCATOR 1
#endif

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
#if defined(CORVANO_COUNTING_ALLOCATOR)
    const QByteArray hostile = fixture("text-chunk-claims-2gb.png");
    ASSERT_EQ(hostile.size(), 44);
    largestRequest = 0;
    requestedBytes = 0;
    counting = true;
    QString error;
    const PicturePtr picture = PictureOpener::fromData(hostile, &error);
    counting = false;
    EXPECT_EQ(picture, nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_LT(largestRequest.load(), size_t(50) << 20);
    EXPECT_LT(requestedBytes.load(), size_t(50) << 20);
#else
    GTEST_SKIP() << "the sanitizer owns the allocator";
#endif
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
