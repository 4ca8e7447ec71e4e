// The placement record's 72-byte form and what a pasted record may change.
#include "ModelTestHost.h"
#include "ModelTestSupport.h"
#include "model/PictureFrame.h"
#include "model/PrintSetup.h"

#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

PictureFrame::FrameData exampleRecord()
{
    // A 3 by 2 inch frame at (1, 0.5) holding a 600 by 300 photo at the cover fit.
    PictureFrame::FrameData d;
    d.height = 2.0;
    d.zoom = 1.0;
    d.fitScale = 0.48;
    d.sourceHeight = 300.0;
    d.sourceWidth = 450.0;
    d.width = 3.0;
    d.x = 1.0;
    d.xOffset = 75;
    d.y = 0.5;
    d.yOffset = 0;
    return d;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(FrameData, BigEndianFormHasEveryFieldAtItsOffset)
{
    const QByteArray bytes = exampleRecord().stringValue(false);
    ASSERT_EQ(bytes.size(), 72);
    EXPECT_EQ(bytes.mid(0, 8), hex("4000000000000000"));  // height 2.0
    EXPECT_EQ(bytes.mid(8, 8), hex("3FF0000000000000"));  // zoom 1.0
    EXPECT_EQ(bytes.mid(16, 8), hex("3FDEB851EB851EB8")); // fitScale 0.48
    EXPECT_EQ(bytes.mid(24, 8), hex("4072C00000000000")); // sourceHeight 300
    EXPECT_EQ(bytes.mid(32, 8), hex("407C200000000000")); // sourceWidth 450
    EXPECT_EQ(bytes.mid(40, 8), hex("4008000000000000")); // width 3.0
    EXPECT_EQ(bytes.mid(48, 8), hex("3FF0000000000000")); // x 1.0
    EXPECT_EQ(bytes.mid(56, 4), hex("0000004B"));         // xOffset 75
    EXPECT_EQ(bytes.mid(60, 8), hex("3FE0000000000000")); // y 0.5, unaligned
    EXPECT_EQ(bytes.mid(68, 4), hex("00000000"));         // yOffset 0
}

TEST(FrameData, LittleEndianFormReversesEachField)
{
    const QByteArray bytes = exampleRecord().stringValue(true);
    EXPECT_EQ(bytes.mid(0, 8), hex("0000000000000040"));
    EXPECT_EQ(bytes.mid(56, 4), hex("4B000000"));
    EXPECT_EQ(bytes.mid(60, 8), hex("000000000000E03F"));
}

TEST(FrameData, BothFormsReadBackExactly)
{
    PictureFrame::FrameData original = exampleRecord();
    original.xOffset = -123456;
    original.yOffset = 2000000000;
    original.y = 0.1 + 0.2;
    for (bool little : {false, true}) {
        PictureFrame::FrameData back;
        ASSERT_TRUE(back.setStringValue(original.stringValue(little), little));
        EXPECT_EQ(back, original) << "littleEndian " << little;
    }
    PictureFrame::FrameData wrongOrder;
    wrongOrder.setStringValue(original.stringValue(true), false);
    EXPECT_NE(wrongOrder, original);
}

TEST(FrameData, ShortDataLeavesTheRecordAlone)
{
    PictureFrame::FrameData d = exampleRecord();
    EXPECT_FALSE(d.setStringValue(exampleRecord().stringValue(false).left(71), false));
    EXPECT_FALSE(d.setStringValue(QByteArray(), false));
    EXPECT_EQ(d, exampleRecord());
    // Longer data: the first 72 bytes count.
    EXPECT_TRUE(d.setStringValue(exampleRecord().stringValue(false) + "trailing", false));
    EXPECT_EQ(d, exampleRecord());
}

// Paste: a foreign record is applied only when it is whole and plausible for
// the photo; anything else leaves the fresh cover fit.
TEST(FrameData, PastedRecordIsCheckedBeforeUse)
{
    ModelTestHost host;
    auto frame = std::make_shared<PictureFrame>(&host, nullptr, 1, 0.5, 3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    const PictureFrame::FrameData fitted = frame->data;

    PictureFrame::FrameData good = fitted;
    good.zoom = 1.5;
    good.sourceWidth = 300;
    good.sourceHeight = 200;
    good.xOffset = 90;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        void (*spoil)(PictureFrame::FrameData&, double, double);
    };
    const Case bad[] = {
        {"NaN zoom", [](PictureFrame::FrameData& d, double n, double) { d.zoom = n; }},
        {"infinite source", [](PictureFrame::FrameData& d, double, double i) { d.sourceWidth = i; }},
        {"NaN x", [](PictureFrame::FrameData& d, double n, double) { d.x = n; }},
        {"zoom below 1", [](PictureFrame::FrameData& d, double, double) { d.zoom = 0.5; }},
        {"zero fit scale", [](PictureFrame::FrameData& d, double, double) { d.fitScale = 0; }},
        {"negative fit scale", [](PictureFrame::FrameData& d, double, double) { d.fitScale = -0.48; }},
        {"source wider than photo", [](PictureFrame::FrameData& d, double, double) { d.sourceWidth = 601; }},
        {"source higher than photo", [](PictureFrame::FrameData& d, double, double) { d.sourceHeight = 301; }},
        {"empty source", [](PictureFrame::FrameData& d, double, double) { d.sourceHeight = 0; }},
    };
    for (const Case& c : bad) {
        PictureFrame::FrameData d = good;
        c.spoil(d, nan, inf);
        EXPECT_FALSE(frame->applyPastedFrameData(d.stringValue(false))) << c.what;
        EXPECT_EQ(frame->data, fitted) << c.what;
    }
    EXPECT_FALSE(frame->applyPastedFrameData(good.stringValue(false).left(40)));
    EXPECT_EQ(frame->data, fitted);

    EXPECT_TRUE(frame->applyPastedFrameData(good.stringValue(false)));
    EXPECT_EQ(frame->data.zoom, 1.5);
    EXPECT_EQ(frame->data.xOffset, 90);
    EXPECT_EQ(frame->data.sourceWidth, 300);
}

// Copy from a frame at zoom 1.5, paste into frames of the same and of another size.
TEST(FrameData, PasteKeepsTheCropOnlyForTheSameFrameSize)
{
    ModelTestHost host;
    auto source = std::make_shared<PictureFrame>(&host, nullptr, 1, 0.5, 3, 2);
    source->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    source->scalePicture(-50);
    source->movePicture(10, 0);
    const QByteArray payload = source->data.stringValue(false);

    auto same = std::make_shared<PictureFrame>(&host, nullptr, 4, 4, 3, 2);
    same->setPicture(source->getPicture(), true);
    EXPECT_TRUE(same->applyPastedFrameData(payload));
    EXPECT_EQ(same->data.zoom, 1.5);
    EXPECT_EQ(same->data.xOffset, source->data.xOffset);
    EXPECT_EQ(same->data.sourceWidth, source->data.sourceWidth);
    EXPECT_EQ(same->data.x, 4);
    EXPECT_EQ(same->data.y, 4);

    auto turned = std::make_shared<PictureFrame>(&host, nullptr, 0, 0, 2, 3);
    turned->setPicture(source->getPicture(), true);
    const PictureFrame::FrameData fitted = turned->data;
    turned->applyPastedFrameData(payload);
    EXPECT_EQ(turned->data, fitted);
    EXPECT_EQ(turned->data.zoom, 1.0);
}

// Foreign clipboard bytes, seeded so a failure repeats: random data of any
// length, random fields under the frame's own width and height (so that the
// size check lets them through to the plausibility checks), and a good record
// with single bits flipped. Whatever arrives, an applied record is plausible,
// the rectangle never moves, the offsets stay inside the photo and the frame
// still renders, pans, zooms and prints.
TEST(FrameData, RandomForeignRecordsNeverLeaveAnImplausiblePlacement)
{
    ModelTestHost host;
    auto frame = std::make_shared<PictureFrame>(&host, nullptr, 1, 0.5, 3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    const QByteArray good = exampleRecord().stringValue(false);
    QRandomGenerator random(20261212);

    auto randomBytes = [&](int size) {
        QByteArray bytes(size, '\0');
        for (char& c : bytes)
            c = char(random.bounded(256));
        return bytes;
    };
    auto randomFieldsOfThisSize = [&] {
        PictureFrame::FrameData d;
        d.setStringValue(randomBytes(72), false);
        d.width = 3;
        d.height = 2;
        // Half the time plausible-looking numbers, so the checks see near misses too.
        if (random.bounded(2)) {
            d.zoom = random.bounded(3.0) + 0.5;
            d.fitScale = random.bounded(2.0) - 0.5;
            d.sourceWidth = random.bounded(700.0) - 50;
            d.sourceHeight = random.bounded(400.0) - 50;
        }
        return d.stringValue(false);
    };
    auto flippedBit = [&] {
        QByteArray bytes = good;
        const int bit = random.bounded(72 * 8);
        bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
        return bytes;
    };

    int applied = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes;
        switch (i % 3) {
        case 0:
            bytes = randomBytes(random.bounded(150));
            break;
        case 1:
            bytes = randomFieldsOfThisSize();
            break;
        default:
            bytes = flippedBit();
            break;
        }
        if (frame->applyPastedFrameData(bytes))
            ++applied;
        frame->movePicture(random.bounded(-300, 300), random.bounded(-300, 300));
        frame->scalePicture(random.bounded(-300, 300));
        QImage sheet = ModelTest::canvas(64, 64);
        {
            QPainter g(&sheet);
            frame->print(g, PrintSetup{300, 300, -200, -100, false});
        }
        const PictureFrame::FrameData& d = frame->data;
        SCOPED_TRACE(testing::Message() << "record " << i << ": " << bytes.toHex().constData());
        ASSERT_EQ(d.x, 1);
        ASSERT_EQ(d.y, 0.5);
        ASSERT_EQ(d.width, 3);
        ASSERT_EQ(d.height, 2);
        ASSERT_TRUE(std::isfinite(d.zoom) && d.zoom >= 1);
        ASSERT_TRUE(std::isfinite(d.fitScale) && d.fitScale > 0);
        ASSERT_TRUE(d.sourceWidth > 0 && d.sourceWidth <= 600);
        ASSERT_TRUE(d.sourceHeight > 0 && d.sourceHeight <= 300);
        ASSERT_GE(d.xOffset, 0);
        ASSERT_GE(d.yOffset, 0);
        ASSERT_LE(d.xOffset + d.sourceWidth, 600 + 1);
        ASSERT_LE(d.yOffset + d.sourceHeight, 300 + 1);
        ASSERT_EQ(frame->display->size(), QSize(216, 144));
    }
    // The flipped and plausible-looking records let some through, so the checks ran both ways.
    EXPECT_GT(applied, 100);
}
