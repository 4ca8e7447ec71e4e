// Placing, fitting, centring, panning, zooming, turning and resetting a photo in a frame.
#include "model/PictureFrame.h"
#include "ModelTestHost.h"
#include "ModelTestSupport.h"
#include "model/PrintSetup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh host, so its counters and target start at zero.
class PictureFrameTest : public ::testing::Test {
protected:
    ModelTestHost host;

    PictureFramePtr makeFrame(double w, double h, double x = 1, double y = 0.5)
    {
        // The constructor takes host, page (none here), then position before size, unlike
        // makeFrame's order.
        return std::make_shared<PictureFrame>(&host, nullptr, x, y, w, h);
    }
};

} // namespace

TEST_F(PictureFrameTest, NewFrameIsEmptyAtZoomOne)
{
    auto frame = makeFrame(3, 2);
    ASSERT_TRUE(frame->display);
    // At 72 pixels per inch, 3 by 2 inches renders as 216 by 144 pixels.
    EXPECT_EQ(frame->display->size(), QSize(216, 144));
    EXPECT_FALSE(frame->hasPhoto());
    EXPECT_EQ(frame->getPicture(), nullptr);
    EXPECT_EQ(frame->getOriginalPicture(), nullptr);
    EXPECT_EQ(frame->data.zoom, 1.0);
    EXPECT_EQ(frame->data.fitScale, 0);
    EXPECT_EQ(frame->data.sourceWidth, 0);
    EXPECT_EQ(frame->data.sourceHeight, 0);
    EXPECT_EQ(frame->data.xOffset, 0);
    EXPECT_EQ(frame->data.yOffset, 0);
    EXPECT_FALSE(frame->isSelected());
    EXPECT_FALSE(frame->isDropSelected());
    EXPECT_EQ(frame->filterData, PictureFrame::FilterFramePosition());
    EXPECT_NE(makeFrame(3, 2)->id, frame->id);
}

TEST_F(PictureFrameTest, PlacingAPictureCoversTheFrameCentred)
{
    struct Case {
        double w, h;
        int pw, ph;
        double fitScale, sourceWidth, sourceHeight;
        int xOffset, yOffset;
    };
    // Trace of the first case: the frame is 216 by 144 pixels. Width fit 216/600 = 0.36 gives a
    // height of 108, below 144, so height fit 144/300 = 0.48 is used. The visible source is
    // 216/0.48 = 450 by 300, centred at (600 - 450)/2 = 75. In the third case the offset (400 -
    // 133.33)/2 is truncated to 133.
    const Case cases[] = {
        {3, 2, 600, 300, 0.48, 450, 300, 75, 0}, // width fit too low: height fit
        {2, 2, 400, 200, 0.72, 200, 200, 100, 0}, {2, 3, 400, 200, 1.08, 400.0 / 3.0, 200, 133, 0},
        {3, 2, 300, 600, 0.72, 300, 200, 0, 200}, // width fit covers: kept
        {3, 2, 300, 200, 0.72, 300, 200, 0, 0},   // scaled height equal to the frame: width fit
    };
    for (const Case& c : cases) {
        auto frame = makeFrame(c.w, c.h);
        // setPicture reports success and selects the frame through the host, which records it as
        // targetFrame.
        ASSERT_TRUE(frame->setPicture(ModelTest::bandPhoto(c.pw, c.ph, 50), true));
        SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph << " in " << c.w << "x" << c.h);
        EXPECT_DOUBLE_EQ(frame->data.fitScale, c.fitScale);
        EXPECT_DOUBLE_EQ(frame->data.sourceWidth, c.sourceWidth);
        EXPECT_DOUBLE_EQ(frame->data.sourceHeight, c.sourceHeight);
        EXPECT_EQ(frame->data.xOffset, c.xOffset);
        EXPECT_EQ(frame->data.yOffset, c.yOffset);
        EXPECT_EQ(frame->data.zoom, 1.0);
        EXPECT_TRUE(frame->isSelected());
        EXPECT_EQ(host.targetFrame, frame);
    }
}

TEST_F(PictureFrameTest, PlacedPictureIsAnIndependent32BitCopy)
{
    auto frame = makeFrame(3, 2);
    // An indexed source checks that the stored copy comes out at 32 bits (checked below).
    QImage indexed = ModelTest::bandPhoto(60, 30, 10)->convertToFormat(QImage::Format_Indexed8);
    auto picture = std::make_shared<QImage>(indexed);
    frame->setPicture(picture, true);
    ASSERT_TRUE(frame->hasPhoto());
    // The frame keeps its own copy, never the pointer handed in.
    EXPECT_NE(frame->getPicture(), picture);
    EXPECT_NE(frame->getOriginalPicture(), frame->getPicture());
    EXPECT_EQ(frame->getPicture()->format(), QImage::Format_RGB32);
    EXPECT_EQ(*frame->getOriginalPicture(), *frame->getPicture());
    // With 10-pixel bands, x 15 lies in band 1.
    EXPECT_EQ(frame->getPicture()->pixelColor(15, 5), ModelTest::bandColour(1));

    // keep false: the reset picture stays; keep true: it follows.
    const PicturePtr firstReset = frame->getOriginalPicture();
    // keep false replaces only the working picture.
    frame->setPicture(ModelTest::bandPhoto(80, 40, 10), false);
    EXPECT_EQ(frame->getOriginalPicture(), firstReset);
    frame->setPicture(ModelTest::bandPhoto(80, 40, 10), true);
    EXPECT_NE(frame->getOriginalPicture(), firstReset);
    EXPECT_EQ(frame->getOriginalPicture()->width(), 80);
}

TEST_F(PictureFrameTest, ZoomAndPanFollowTheExample)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);

    // Here a delta of -50 from zoom 1 gives zoom 1.5. The visible part shrinks to 450/1.5 = 300 by
    // 300/1.5 = 200, and the offsets stay where they were.
    frame->scalePicture(-50);
    EXPECT_DOUBLE_EQ(frame->data.zoom, 1.5);
    EXPECT_DOUBLE_EQ(frame->data.fitScale, 0.48);
    EXPECT_DOUBLE_EQ(frame->data.sourceWidth, 300);
    EXPECT_DOUBLE_EQ(frame->data.sourceHeight, 200);
    EXPECT_EQ(frame->data.xOffset, 75);
    EXPECT_EQ(frame->data.yOffset, 0);

    // At this zoom the move comes out as +15 and -6 in photo pixels, giving 75 + 15 = 90; y would
    // go negative and is held at 0.
    EXPECT_TRUE(frame->movePicture(10, -4));
    EXPECT_EQ(frame->data.xOffset, 90);
    EXPECT_EQ(frame->data.yOffset, 0); // -6 clamped

    // Offsets stop at photo minus visible part: 600 - 300 = 300 and 300 - 200 = 100.
    EXPECT_TRUE(frame->movePicture(1000, 1000));
    EXPECT_EQ(frame->data.xOffset, 300);
    EXPECT_EQ(frame->data.yOffset, 100);

    const QImage before = *frame->display;
    // false means nothing changed, and the rendering is left as it was.
    EXPECT_FALSE(frame->movePicture(0, 0));
    EXPECT_FALSE(frame->movePicture(5, 5)); // already at the far corner
    EXPECT_EQ(*frame->display, before);
}

TEST_F(PictureFrameTest, ZoomNeverGoesBelowOne)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    // From zoom 1 a positive delta would zoom out past the cover fit, so zoom stays 1 and the
    // visible width returns to 450.
    frame->scalePicture(30);
    EXPECT_EQ(frame->data.zoom, 1.0);
    EXPECT_DOUBLE_EQ(frame->data.sourceWidth, 450);
    frame->scalePicture(-200);
    frame->scalePicture(500);
    EXPECT_EQ(frame->data.zoom, 1.0);
}

// A visible part larger than the photo (a record that no fit produces) keeps
// the offsets at 0 instead of pushing them negative.
TEST_F(PictureFrameTest, OffsetsNeverGoNegative)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    // Photo minus visible part is negative here (600 - 900), so both offsets are clamped to 0, the
    // negative y included.
    frame->data.sourceWidth = 900;
    frame->data.sourceHeight = 500;
    frame->data.xOffset = 40;
    frame->data.yOffset = -7;
    frame->checkOffsets();
    EXPECT_EQ(frame->data.xOffset, 0);
    EXPECT_EQ(frame->data.yOffset, 0);
}

TEST_F(PictureFrameTest, TurnsAndResetWorkOnTheWorkingPicture)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::quadrantPhoto(600, 300), true);

    // The zoom is changed first to show that a turn discards it.
    frame->scalePicture(-20);
    frame->rotateLeft();
    const QImage& left = *frame->getPicture();
    EXPECT_EQ(left.size(), QSize(300, 600));
    EXPECT_EQ(left.format(), QImage::Format_RGB32);
    // A quarter turn counter-clockwise brings the top-right (green) quadrant to the top left.
    EXPECT_EQ(left.pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(left.pixelColor(290, 590), QColor(0, 0, 255));
    EXPECT_EQ(frame->data.zoom, 1.0);
    // The turned photo is 300 by 600; width fit 216/300 = 0.72 gives a height of 432, which covers
    // 144, so it is kept.
    EXPECT_DOUBLE_EQ(frame->data.fitScale, 0.72);
    // Turns act only on the working picture; the reset picture keeps its orientation.
    EXPECT_EQ(frame->getOriginalPicture()->size(), QSize(600, 300));

    frame->rotateRight();
    // One left then two rights leaves one right turn in total.
    frame->rotateRight();
    // Now a quarter turn clockwise from the original: blue at the top left.
    EXPECT_EQ(frame->getPicture()->pixelColor(10, 10), QColor(0, 0, 255));
    frame->rotate180();
    EXPECT_EQ(frame->getPicture()->pixelColor(10, 10), QColor(0, 255, 0));

    // Reset restores the original picture and fits it anew: the first case's offset of 75 returns.
    frame->imageReset();
    EXPECT_EQ(frame->getPicture()->size(), QSize(600, 300));
    EXPECT_EQ(frame->getPicture()->pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(frame->data.xOffset, 75);
}

// Turning a camera photo takes a moment, whoever asks for it (a menu command, an
// undo or a redo): the pointer says so while the turned photo is fitted anew.
TEST_F(PictureFrameTest, TurnsShowTheWaitCursor)
{
    // Notes the override cursor at each selectFrame, which is when the turned photo is fitted and
    // shown.
    class CursorNotingHost : public ModelTestHost {
    public:
        QList<Qt::CursorShape> shapes;
        void selectFrame(const PictureFramePtr& frame) override
        {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            // When no override cursor is set, an arrow is recorded.
            shapes.append(cursor ? cursor->shape() : Qt::ArrowCursor);
            ModelTestHost::selectFrame(frame);
        }
    } noting;
    auto frame = std::make_shared<PictureFrame>(&noting, nullptr, 1, 0.5, 3, 2);
    frame->setPicture(ModelTest::quadrantPhoto(600, 300), true);
    // Drops the entry from setPicture's own selection, so only the turns are counted.
    noting.shapes.clear();
    for (double rotation : {90.0, -90.0, 180.0})
        frame->rotateBy(rotation);
    // One selection per turn, each made under the wait cursor, and no override is left once the
    // turns finish.
    EXPECT_EQ(noting.shapes, QList<Qt::CursorShape>(3, Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PictureFrameTest, EmptyFrameIgnoresTurnsButResetAndNilSelectIt)
{
    auto frame = makeFrame(3, 2);
    // Turns on an empty frame do nothing, not even a call to the host.
    frame->rotateLeft();
    frame->rotateRight();
    frame->rotate180();
    EXPECT_FALSE(frame->isSelected());
    EXPECT_EQ(host.selectCalls, 0);

    // Reset selects the frame even when it has no photo.
    frame->imageReset();
    EXPECT_TRUE(frame->isSelected());
    EXPECT_FALSE(frame->hasPhoto());

    frame->selectPicture(false);
    frame->setPicture(ModelTest::bandPhoto(60, 30, 10), true);
    // A null picture clears both the working and the reset picture; the frame stays selected.
    frame->setPicture(nullptr, true);
    EXPECT_FALSE(frame->hasPhoto());
    EXPECT_EQ(frame->getOriginalPicture(), nullptr);
    EXPECT_TRUE(frame->isSelected());
}

TEST_F(PictureFrameTest, NewDimensionsShowTheCoverFitButKeepTheZoom)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    frame->scalePicture(-50);
    // 2 by 2 inches is 144 square. The cover fit at zoom 1 uses height fit 144/300 = 0.48, so the
    // visible part is 300 by 300, while zoom stays 1.5.
    ASSERT_TRUE(frame->setDimensions(2, 1, 2, 2));
    EXPECT_EQ(frame->data.x, 2);
    EXPECT_EQ(frame->display->size(), QSize(144, 144));
    EXPECT_DOUBLE_EQ(frame->data.zoom, 1.5);
    EXPECT_DOUBLE_EQ(frame->data.sourceWidth, 300); // cover fit at zoom 1
    // A zero delta applies the kept zoom: 300/1.5 = 200.
    frame->scalePicture(0);
    EXPECT_DOUBLE_EQ(frame->data.sourceWidth, 200);
}

TEST_F(PictureFrameTest, SizesBeyondThePixelBudgetLeaveTheFrameAsItWas)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    frame->scalePicture(-50);
    const PictureFrame::FrameData before = frame->data;
    const PicturePtr rendering = frame->display;
    // 120 by 120 inches is 8640 by 8640 pixels, about 75 megapixels.
    EXPECT_FALSE(PictureFrame::fitsPixelBudget(120, 120));
    // 110 inches is 7920 pixels; its halo of 7932 square is about 62.9 megapixels.
    EXPECT_TRUE(PictureFrame::fitsPixelBudget(110, 110));
    // Too large, zero, below one pixel (0.01 × 72 = 0.72), negative and NaN are all refused. The
    // data and even the rendering object stay the same.
    for (double size : {120.0, 0.0, 0.01, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(frame->setDimensions(0, 0, size, size)) << size;
        EXPECT_EQ(frame->data, before) << size;
        EXPECT_EQ(frame->display, rendering);
    }
}

// The halo is the frame plus six pixels on every side; for a thin frame it is
// many times the rendering, so the budget bounds the halo. A frame 9 pixels
// wide may be 3047607 pixels high (halo 21 by 3047619, just under 64
// megapixels) but not 3047616, although its rendering alone is far smaller.
TEST_F(PictureFrameTest, PixelBudgetBoundsTheHaloOfThinFrames)
{
    struct Case {
        double width, height; // inches, exact at 72 pixels per inch
        bool fits;
    };
    // 0.125 inch is 9 pixels. 42327.875 inches is 3047607 pixels, with a halo of 21 × 3047619 =
    // 63999999. 42328 inches gives a halo of 21 × 3047628 = 64000188, just over. The swapped size
    // counts the same.
    const Case cases[] = {
        {0.125, 42327.875, true},
        {0.125, 42328.0, false},
        {42328.0, 0.125, false},
        {0.125, 888888.875, false},        // 64 megapixels of rendering, 149 of halo
        {110.5, 110.5, true},              // 7956 square: halo 7968 square, 63.5 megapixels
        {7990 / 72.0, 7990 / 72.0, false}, // 63.8 megapixels of rendering, 64.03 of halo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(PictureFrame::fitsPixelBudget(c.width, c.height), c.fits);
        if (c.fits)
            continue;
        auto frame = makeFrame(3, 2);
        const PictureFrame::FrameData before = frame->data;
        EXPECT_FALSE(frame->setDimensions(1, 1, c.width, c.height));
        EXPECT_EQ(frame->data, before);
        // A refused resize keeps the 3 by 2 frame's halo: 216 + 12 by 144 + 12.
        EXPECT_EQ(frame->getSelectionBorder().size(), QSize(228, 156));
    }
    EXPECT_EQ(PictureFrame::frameTooLargeMessage(), "The frame is too large.");
    EXPECT_EQ(PictureFrame::pixelBudgetExplanation(), "A frame may cover at most 64 megapixels at 72 pixels per inch.");
}

// Photos of one pixel or of extreme proportions, frames of one pixel, zoom
// and pan driven to their limits: the placement stays inside the photo and
// every rendering and print completes.
TEST_F(PictureFrameTest, ExtremePhotosFramesZoomAndPanStayInsideThePhoto)
{
    const QSize photos[] = {{1, 1}, {2, 1}, {1, 20000}, {20000, 1}, {3, 7001}};
    const QSizeF frames[] = {{1 / 72.0, 1 / 72.0}, {3, 2}, {1 / 72.0, 100}, {100, 1 / 72.0}};
    // The zoom deltas include the int extremes, to drive zoom as far in and out as it goes.
    const int deltas[] = {-2000000000, -5000, 30, 0, 100000, 2147483647};
    const QPoint pans[] = {{1000000, -1000000}, {-2147483647, 2147483647}, {2147483647, -2147483647}, {1, 1}};
    for (QSize photoSize : photos) {
        PicturePtr photo = Picture::create(photoSize.width(), photoSize.height());
        photo->fill(QColor(200, 30, 30));
        for (QSizeF size : frames) {
            SCOPED_TRACE(testing::Message() << "photo " << photoSize.width() << "x" << photoSize.height() << ", frame "
                                            << size.width() << "x" << size.height());
            auto frame = makeFrame(size.width(), size.height());
            const QSize rendering = frame->display->size();
            ASSERT_TRUE(frame->setPicture(photo, true));
            // The invariants each step must keep: finite zoom and fit, a positive visible part,
            // and offsets inside the photo. The rendering size never changes, and a one-colour
            // photo shows its colour at the centre.
            auto check = [&] {
                const PictureFrame::FrameData& d = frame->data;
                ASSERT_TRUE(std::isfinite(d.zoom) && d.zoom >= 1.0) << d.zoom;
                ASSERT_TRUE(std::isfinite(d.fitScale) && d.fitScale > 0) << d.fitScale;
                ASSERT_TRUE(std::isfinite(d.sourceWidth) && d.sourceWidth > 0) << d.sourceWidth;
                ASSERT_TRUE(std::isfinite(d.sourceHeight) && d.sourceHeight > 0) << d.sourceHeight;
                ASSERT_GE(d.xOffset, 0);
                ASSERT_GE(d.yOffset, 0);
                // Offsets are compared with the working picture, because turns swap its width and
                // height.
                const QSize working = frame->getPicture()->size(); // turned with the photo
                ASSERT_LT(d.xOffset, working.width());
                ASSERT_LT(d.yOffset, working.height());
                ASSERT_EQ(frame->display->size(), rendering);
                // A one-colour photo fills the frame with its colour wherever it is panned.
                const QColor middle = frame->display->pixelColor(rendering.width() / 2, rendering.height() / 2);
                ASSERT_TRUE(ModelTest::near(middle, QColor(200, 30, 30))) << middle.name().toStdString();
            };
            check();
            for (int delta : deltas) {
                frame->scalePicture(delta);
                check();
                for (QPoint pan : pans) {
                    frame->movePicture(pan.x(), pan.y());
                    check();
                }
                QImage sheet = ModelTest::canvas(64, 64);
                QPainter g(&sheet);
                // Extreme dot densities and margins only have to complete; the sheet is not
                // inspected.
                for (PrintSetup setup : {PrintSetup{1, 1, 0, 0, false}, PrintSetup{2400, 600, -30, 5, false},
                                         PrintSetup{1e12, 1e-12, 0, 0, false}})
                    frame->print(g, setup);
            }
            frame->rotateLeft();
            check();
            frame->rotate180();
            // Reset after the half turn must give valid placement for the original orientation.
            frame->imageReset();
            check();
        }
    }
}

TEST_F(PictureFrameTest, PastedAttributesNeedTheExactSameSize)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    const PictureFrame::FrameData before = frame->data;
    PictureFrame::FrameData other = before;
    other.zoom = 2;
    other.xOffset = 1;
    // Sizes must match exactly: a difference of 1e-10 inch is enough to refuse the paste.
    other.width = 3.0000000001;
    frame->copyFrameDataAttributes(other);
    EXPECT_EQ(frame->data, before);
    other.width = 3;
    other.height = 2.01;
    frame->copyFrameDataAttributes(other);
    EXPECT_EQ(frame->data, before);
    other.height = 2;
    // Only the size has to match; a different x is accepted but never copied.
    other.x = 9;
    frame->copyFrameDataAttributes(other);
    EXPECT_EQ(frame->data.zoom, 2);
    EXPECT_EQ(frame->data.xOffset, 1);
    EXPECT_EQ(frame->data.x, 1); // the rectangle never moves
}

TEST_F(PictureFrameTest, HitTestIncludesBothEdges)
{
    auto frame = makeFrame(2, 2, 1, 1);
    struct Case {
        int px, py;
        bool inside;
    };
    // The frame spans pixels 72 to 216 on each axis, and both ends hit.
    const Case cases[] = {{72, 100, true},  {216, 100, true}, {71, 100, false},  {217, 100, false}, {100, 72, true},
                          {100, 216, true}, {100, 71, false}, {100, 217, false}, {216, 216, true},  {72, 72, true}};
    for (const Case& c : cases)
        EXPECT_EQ(frame->isPointWithin(c.px, c.py), c.inside) << c.px << "," << c.py;
}

TEST_F(PictureFrameTest, CloneAndCopyMakeSeparatePictures)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    frame->scalePicture(-50);
    frame->movePicture(7, 3);
    frame->rotate180();
    frame->scalePicture(-10);
    // Set so the clone can be shown not to carry it.
    frame->filterData = {5, 6};

    PictureFramePtr clone = frame->clone();
    EXPECT_NE(clone->id, frame->id);
    EXPECT_EQ(clone->data, frame->data);
    EXPECT_FALSE(clone->isSelected());
    EXPECT_EQ(clone->filterData, PictureFrame::FilterFramePosition());
    // Both pictures must be separate objects with equal pixels.
    for (auto picture : {&PictureFrame::getPicture, &PictureFrame::getOriginalPicture}) {
        EXPECT_NE((clone.get()->*picture)(), (frame.get()->*picture)());
        EXPECT_EQ(*(clone.get()->*picture)(), *(frame.get()->*picture)());
    }
    EXPECT_NE(clone->display, frame->display);
    EXPECT_EQ(*clone->display, *frame->display);

    auto other = makeFrame(1, 1, 5, 5);
    const int32_t otherId = other->id;
    // copy keeps the receiver's id but takes the placement, both pictures as separate copies, and
    // an identical rendering.
    other->copy(clone);
    EXPECT_EQ(other->id, otherId);
    EXPECT_EQ(other->data, frame->data);
    EXPECT_NE(other->getPicture(), clone->getPicture());
    EXPECT_EQ(*other->getPicture(), *frame->getPicture());
    EXPECT_EQ(*other->getOriginalPicture(), *frame->getOriginalPicture());
    EXPECT_EQ(*other->display, *frame->display);
}

TEST_F(PictureFrameTest, FilteredPictureIsDrawnInPlaceWithoutANewFit)
{
    auto frame = makeFrame(3, 2);
    const PicturePtr placed = ModelTest::bandPhoto(600, 300, 50);
    frame->setPicture(placed, true);
    frame->scalePicture(-50);
    const PicturePtr working = frame->getPicture();
    const PictureFrame::FrameData before = frame->data;
    // The filtered image has the working picture's size, so it can replace it in place.
    auto filtered = std::make_shared<QImage>(600, 300, QImage::Format_RGB32);
    filtered->fill(QColor(10, 20, 30));
    const int updates = host.viewUpdates;
    // The pixels are written into the existing working picture object, with no refit and exactly
    // one view update.
    frame->setFilteredPicture(filtered);
    EXPECT_EQ(frame->getPicture(), working);
    EXPECT_EQ(working->pixelColor(300, 150), QColor(10, 20, 30));
    EXPECT_EQ(frame->data, before);
    // Frame pixel (100, 70) now shows the filtered colour.
    EXPECT_EQ(frame->display->pixelColor(100, 70), QColor(10, 20, 30));
    // x 300 with 50-pixel bands is band 6; the reset picture keeps the unfiltered pixels.
    EXPECT_EQ(frame->getOriginalPicture()->pixelColor(300, 150), ModelTest::bandColour(6));
    // The frame's copies share pixels with the placed photo only until written.
    EXPECT_EQ(placed->pixelColor(300, 150), ModelTest::bandColour(6));
    EXPECT_EQ(host.viewUpdates, updates + 1);
}

// A picture object without pixels cannot be copied at 32 bits: the frame keeps
// its photo, its placement and its selection.
TEST_F(PictureFrameTest, PictureThatCannotBeCopiedLeavesTheFrameAsItWas)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
    frame->scalePicture(-50);
    frame->selectPicture(false);
    const PicturePtr working = frame->getPicture();
    const PicturePtr reset = frame->getOriginalPicture();
    const PictureFrame::FrameData before = frame->data;
    const int selections = host.selectCalls;
    // A pixel-less image makes setPicture return false without selecting or calling the host.
    EXPECT_FALSE(frame->setPicture(std::make_shared<QImage>(), true));
    EXPECT_EQ(frame->getPicture(), working);
    EXPECT_EQ(frame->getOriginalPicture(), reset);
    EXPECT_EQ(frame->data, before);
    EXPECT_FALSE(frame->isSelected());
    EXPECT_EQ(host.selectCalls, selections);
}
