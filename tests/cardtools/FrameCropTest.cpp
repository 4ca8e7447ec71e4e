#include "cardtools/FrameCrop.h"
#include "CardToolsTestSupport.h"
#include "cardtools/PhotoConverter.h"
#include "platform/PictureOpener.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CardToolsTest;
using FrameCrop::SourceRect;

namespace {

const int kModes[] = {FrameCrop::Horizontally, FrameCrop::Vertically, FrameCrop::BestFit};

std::string describe(const SourceRect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", "
        + std::to_string(r.h) + ")";
}

} // namespace

TEST(FrameCrop, SourceRectanglesOfEveryModeFollowTheTable)
{
    struct Row {
        int frameW, frameH;
        int64_t pw, ph;
        SourceRect horizontally, vertically, bestFit;
    };
    const Row rows[] = {
        // Wider than the frame: equal strips off left and right.
        {800, 600, 900, 600, {50, 0, 800, 600}, {50, 0, 800, 600}, {50, 0, 800, 600}},
        // Taller: a quarter of the 450-row excess (112.5, truncated) off the top.
        {800, 600, 600, 900, {0, 112, 600, 450}, {0, 112, 600, 450}, {0, 112, 600, 450}},
        {800, 480, 640, 480, {0, 24, 640, 384}, {0, 24, 640, 384}, {0, 24, 640, 384}},
        {800, 600, 800, 600, {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 0, 800, 600}},
        // Smaller than the frame: the whole picture, to be enlarged.
        {800, 600, 400, 300, {0, 0, 400, 300}, {0, 0, 400, 300}, {0, 0, 400, 300}},
        // One column off the frame's proportions: the modes differ where truncation decides.
        {640, 480, 641, 480, {0, 0, 640, 480}, {0, 0, 641, 480}, {0, 0, 640, 480}},
        // The same proportions: 156 x (1 / 0.78) comes out just below 200.
        {300, 234, 200, 156, {0, 0, 199, 156}, {0, 0, 200, 156}, {0, 0, 199, 156}},
        // A frame one pixel high: a small photo's region has no rows at all.
        {9999, 1, 2, 3, {0, 0, 2, 0}, {0, 0, 2, 0}, {0, 0, 2, 0}},
        // Sizes far beyond 32 bits on the way do not overflow.
        {1, 9999, 2147483647, 1000, {1073741823, 0, 0, 1000}, {1073741823, 0, 0, 1000}, {1073741823, 0, 0, 1000}},
    };
    for (const Row& row : rows) {
        const double slope = double(row.frameH) / row.frameW;
        const SourceRect expected[] = {row.horizontally, row.vertically, row.bestFit};
        for (int m = 0; m < 3; ++m) {
            const SourceRect got = FrameCrop::sourceRect(kModes[m], row.pw, row.ph, slope);
            EXPECT_EQ(got, expected[m]) << row.frameW << "x" << row.frameH << " photo " << row.pw << "x" << row.ph
                                        << " mode " << kModes[m] << ": " << describe(got);
        }
        // Any other code is best fit.
        EXPECT_EQ(FrameCrop::sourceRect(0, row.pw, row.ph, slope), row.bestFit);
    }
}

TEST(FrameCrop, OnlyTheMiddleBandReachesTheFrameInEveryMode)
{
    // Three bands across the cut: what lies outside the region is red or blue.
    auto banded = [](int w, int h, bool across, int first, int middle) {
        QImage image(w, h, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::blue);
        if (across) {
            p.fillRect(0, 0, first, h, Qt::red);
            p.fillRect(first, 0, middle, h, Qt::green);
        } else {
            p.fillRect(0, 0, w, first, Qt::red);
            p.fillRect(0, first, w, middle, Qt::green);
        }
        return image;
    };
    const QSize frame(80, 60);
    // 120 x 60: columns 20..99 are the region; 60 x 120: rows 22..66 (a quarter of 75 above).
    const QImage wide = banded(120, 60, true, 20, 80);
    const QImage tall = banded(60, 120, false, 18, 45);
    for (int mode : kModes) {
        for (const QImage& photo : {wide, tall}) {
            const QImage out = FrameCrop::scaleToFrame(photo, photo.size(), frame, mode);
            ASSERT_EQ(out.size(), frame);
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x)
                    ASSERT_EQ(out.pixel(x, y), QColor(Qt::green).rgb())
                        << "mode " << mode << " at " << x << "," << y << " photo " << photo.width();
        }
    }
}

TEST(FrameCrop, AFrameSizedPhotoPassesAndARegionWithoutRowsGivesWhite)
{
    QImage photo(80, 60, QImage::Format_RGB32);
    photo.fill(Qt::red);
    const QImage same = FrameCrop::scaleToFrame(photo, photo.size(), QSize(80, 60), FrameCrop::BestFit);
    EXPECT_EQ(same.constBits(), photo.constBits()); // no copy, no drawing

    QImage tiny(2, 3, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    const QImage white = FrameCrop::scaleToFrame(tiny, tiny.size(), QSize(99, 1), FrameCrop::Horizontally);
    ASSERT_EQ(white.size(), QSize(99, 1));
    for (int x = 0; x < 99; ++x)
        EXPECT_EQ(white.pixel(x, 0), qRgb(255, 255, 255));
}

TEST(FrameCrop, AReducedDecodeGivesTheFullDecodeScaledSmoothly)
{
    // Soft colour fields with fine detail in places, as photos have.
    QImage photo(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int stripe = (x / 3 + y / 5) % 2 ? 30 : 0;
            line[x] = qRgb((x * 255 / 1600 + stripe) % 256, (y * 255 / 1200) % 256, ((x + y) / 12 + stripe) % 256);
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    writeFile(path, jpegBytes(photo, 92));
    const QSize frame(300, 200);
    for (int mode : kModes) {
        QSize full;
        QSize decoded;
        const PicturePtr reduced = PictureOpener::openScaled(
            path, [&](QSize size) { return FrameCrop::decodeSizeFor(size, frame, mode); }, &full);
        ASSERT_TRUE(reduced);
        decoded = reduced->size();
        EXPECT_EQ(full, QSize(1600, 1200));
        EXPECT_EQ(decoded, QSize(400, 300)) << "a quarter of each side covers the region's 300 x 200";

        const PicturePtr whole = PictureOpener::open(path);
        ASSERT_TRUE(whole);
        const SourceRect r = FrameCrop::sourceRect(mode, 1600, 1200, 200.0 / 300);
        const QImage reference = whole->copy(int(r.x), int(r.y), int(r.w), int(r.h))
                                     .scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage ours = FrameCrop::scaleToFrame(*reduced, full, frame, mode);
        // The tolerance: a mean of 3 levels in 255 per channel.
        EXPECT_LT(meanDifference(ours, reference), 3.0) << "mode " << mode;
    }
}

TEST(FrameCrop, RowsBelowTheRegionAreNotDecodedAndTheFrameIsTheSame)
{
    // A portrait photo for a landscape frame: the region ends well above the bottom.
    QImage photo(1200, 1600, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb((x * 7 + y) % 256, (y * 3) % 256, ((x ^ y) / 4) % 256);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("portrait.jpg");
    writeFile(path, jpegBytes(photo, 92));
    const QSize frame(300, 200);
    for (int mode : kModes) {
        const auto decodeSize = [&](QSize size) { return FrameCrop::decodeSizeFor(size, frame, mode); };
        QSize full;
        const PicturePtr whole = PictureOpener::openScaled(path, decodeSize, &full);
        ASSERT_TRUE(whole);
        QSize decoded;
        const PicturePtr top = PictureOpener::openScaled(
            path, decodeSize, &full, nullptr, [&](QSize size) { return FrameCrop::rowsUsed(size, full, frame, mode); },
            &decoded);
        ASSERT_TRUE(top);
        EXPECT_EQ(decoded, whole->size()) << "mode " << mode;
        const int rows = FrameCrop::rowsUsed(decoded, full, frame, mode);
        EXPECT_LT(rows, decoded.height()) << "mode " << mode;
        ASSERT_EQ(top->size(), QSize(decoded.width(), rows)) << "mode " << mode;
        EXPECT_EQ(*top, whole->copy(0, 0, decoded.width(), rows)) << "the rows of the whole decode, mode " << mode;
        EXPECT_EQ(FrameCrop::scaleToFrame(*top, full, frame, mode, decoded),
                  FrameCrop::scaleToFrame(*whole, full, frame, mode))
            << "mode " << mode;
    }
}

TEST(FrameCrop, PhotosAreTurnedUprightBeforeTheyAreCut)
{
    // Stored 200 x 100, red on the left half; orientation 6 shows it turned a quarter
    // clockwise: 100 x 200 with red at the top.
    QImage stored(200, 100, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    QPainter(&stored).fillRect(0, 0, 100, 100, Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath("turned.jpg");
    writeFile(path, jpegBytes(stored, 95, 6));

    const QByteArray jpeg = PhotoConverter::convertPicture(path, QSize(40, 80), FrameCrop::BestFit);
    QImage out;
    ASSERT_TRUE(out.loadFromData(jpeg, "jpeg"));
    ASSERT_EQ(out.size(), QSize(40, 80));
    EXPECT_GT(qRed(out.pixel(20, 10)), 200);
    EXPECT_LT(qBlue(out.pixel(20, 10)), 60);
    EXPECT_GT(qBlue(out.pixel(20, 70)), 200);
    EXPECT_LT(qRed(out.pixel(20, 70)), 60);

    // Reduced decoding keeps the turn: 1/2 of 800 x 400 stored is asked as 200 x 400 upright.
    writeFile(path, jpegBytes(stored.scaled(800, 400), 95, 6));
    QSize full;
    const PicturePtr reduced = PictureOpener::openScaled(
        path, [](QSize) { return QSize(150, 300); }, &full);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(full, QSize(400, 800));
    EXPECT_EQ(reduced->size(), QSize(200, 400));
    EXPECT_GT(qRed(reduced->pixel(100, 50)), 200);
}
