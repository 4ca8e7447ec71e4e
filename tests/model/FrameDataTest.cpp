// The placement record's 72-byte form and what a pasted record may change.
#include "ModelTestHost.h"
#include "ModelTestSupport.h"
#include "model/PictureFrame.h"

#include <gtest/gtest.h>
#include <cmath>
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
    EXPECT_EQ(bytes.mid(0, 8), hex("4000000000000000"));   // height 2.0
    EXPECT_EQ(bytes.mid(8, 8), hex("3FF0000000000000"));   // zoom 1.0
    EXPECT_EQ(bytes.mid(16, 8), hex("3FDEB851EB851EB8"));  // fitScale 0.48
    EXPECT_EQ(bytes.mid(24, 8), hex("4072C00000000000"));  // sourceHeight 300
    EXPECT_EQ(bytes.mid(32, 8), hex("407C200000000000"));  // sourceWidth 450
    EXPECT_EQ(bytes.mid(40, 8), hex("4008000000000000"));  // width 3.0
    EXPECT_EQ(bytes.mid(48, 8), hex("3FF0000000000000"));  // x 1.0
    EXPECT_EQ(bytes.mid(56, 4), hex("0000004B"));          // xOffset 75
    EXPECT_EQ(bytes.mid(60, 8), hex("3FE0000000000000"));  // y 0.5, unaligned
    EXPECT_EQ(bytes.mid(68, 4), hex("00000000"));          // yOffset 0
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
