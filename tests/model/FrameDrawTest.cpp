// A frame's rendering at 72 ppi, its selection halo and its print at printer resolution.
#include "ModelTestHost.h"
#include "ModelTestSupport.h"
#include "app/App.h"
#include "core/Globals.h"
#include "model/PictureFrame.h"
#include "model/PrintSetup.h"

#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

namespace {

class FrameDrawTest : public ::testing::Test {
protected:
    ModelTestHost host;

    void SetUp() override
    {
        App::instance()->useInches = true;
        Globals::computeFrameColors();
    }

    PictureFramePtr makeFrame(double w, double h, double x = 1, double y = 0.5)
    {
        return std::make_shared<PictureFrame>(&host, nullptr, x, y, w, h);
    }

    // 600 by 300, twelve bands of 50 pixels.
    PictureFramePtr bandFrame()
    {
        auto frame = makeFrame(3, 2);
        frame->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
        return frame;
    }
};

QRect boundsOf(const QImage& image, QRgb background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST_F(FrameDrawTest, EmptyFrameShowsItsSizeAndAGreyOutline)
{
    auto frame = makeFrame(3, 2);
    const QImage& image = *frame->display;
    ASSERT_EQ(image.size(), QSize(216, 144));
    const QColor outline(0xCECECE);
    for (QPoint p : {QPoint(0, 0), QPoint(215, 0), QPoint(0, 143), QPoint(215, 143), QPoint(100, 0), QPoint(100, 143),
                     QPoint(0, 70), QPoint(215, 70)})
        EXPECT_EQ(image.pixelColor(p), outline) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(214, 142), QColor(Qt::white));

    // The label: grey ink above the middle line, centred across the frame.
    QImage inner = image.copy(1, 1, 214, 142);
    const QRect ink = boundsOf(inner, qRgb(255, 255, 255)).translated(1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.bottom(), 72 + 5); // baseline at 72; at most a descender below
    EXPECT_GE(ink.bottom(), 68);
    EXPECT_NEAR(ink.center().x(), 108, 3);
    QColor darkest(Qt::white);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            if (image.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = image.pixelColor(x, y);
    EXPECT_TRUE(ModelTest::near(darkest, QColor(0x7F7F7F), 2)) << darkest.name().toStdString();
}

TEST_F(FrameDrawTest, PhotoFillsTheFrameWithTheVisiblePart)
{
    auto frame = bandFrame();
    const QImage& image = *frame->display;
    // Columns 75 to 524 stretched over 216 pixels: 0.48 display pixels per photo pixel.
    for (int band = 2; band <= 9; ++band) {
        const int middle = band * 50 + 25;
        const int x = int((middle - 75) * 0.48);
        for (int y : {2, 72, 141})
            EXPECT_TRUE(ModelTest::near(image.pixelColor(x, y), ModelTest::bandColour(band)))
                << "band " << band << " at " << x << "," << y;
    }
    // Band 1 (50 to 99) shows only its last 25 columns at the left edge; band 10 its first 25 at the right.
    EXPECT_TRUE(ModelTest::near(image.pixelColor(3, 72), ModelTest::bandColour(1)));
    EXPECT_TRUE(ModelTest::near(image.pixelColor(212, 72), ModelTest::bandColour(10)));
    // No outline around a photo.
    EXPECT_TRUE(ModelTest::near(image.pixelColor(0, 72), ModelTest::bandColour(1)));

    // Zoomed 1.5 and panned to the far right: columns 300 to 599.
    frame->scalePicture(-50);
    frame->movePicture(1000, 0);
    EXPECT_EQ(frame->data.xOffset, 300);
    for (int band = 6; band <= 11; ++band) {
        const int x = int((band * 50 + 25 - 300) * 0.72);
        EXPECT_TRUE(ModelTest::near(frame->display->pixelColor(x, 72), ModelTest::bandColour(band))) << "band " << band;
    }
}

// A photo of one pixel zoomed in has a visible part under one pixel; the
// frame still shows that pixel rather than the whole picture.
TEST_F(FrameDrawTest, TinyVisiblePartStillDrawsItsPixel)
{
    auto frame = makeFrame(1, 1);
    auto photo = Picture::create(2, 1);
    photo->setPixelColor(0, 0, QColor(200, 0, 0));
    photo->setPixelColor(1, 0, QColor(0, 0, 200));
    frame->setPicture(photo, true);
    frame->scalePicture(-100);
    EXPECT_LT(frame->data.sourceWidth, 1);
    EXPECT_EQ(frame->data.xOffset, 0);
    const QImage& image = *frame->display;
    EXPECT_TRUE(ModelTest::near(image.pixelColor(10, 36), QColor(200, 0, 0), 60));
    EXPECT_TRUE(ModelTest::near(image.pixelColor(60, 36), QColor(200, 0, 0), 60));
}

TEST_F(FrameDrawTest, HaloIsAnOpaqueBandFadingOutwards)
{
    auto frame = makeFrame(3, 2);
    const QImage& halo = frame->getSelectionBorder();
    ASSERT_EQ(halo.size(), QSize(228, 156));
    const QColor border = Globals::borderColor;
    ASSERT_EQ(border, QColor(0x007FFF));

    // Ring 0 is the outline of (5, 5, 218, 146), fully opaque.
    for (QPoint p : {QPoint(5, 78), QPoint(222, 78), QPoint(114, 5), QPoint(114, 150), QPoint(5, 5)}) {
        EXPECT_EQ(qAlpha(halo.pixel(p)), 255) << p.x() << "," << p.y();
        EXPECT_EQ(halo.pixelColor(p).rgb(), border.rgb());
    }
    // Inside the frame: transparent.
    EXPECT_EQ(qAlpha(halo.pixel(6, 78)), 0);
    EXPECT_EQ(qAlpha(halo.pixel(114, 78)), 0);
    // Each further ring lighter in the mask, so less opaque, at the side's middle.
    int previous = 256;
    for (int ring = 0; ring <= 5; ++ring) {
        const int alpha = qAlpha(halo.pixel(5 - ring, 78));
        EXPECT_LT(alpha, previous) << "ring " << ring;
        EXPECT_NEAR(alpha, 255 - qGray(Globals::maskBorderColors.at(ring).rgb()), 1) << "ring " << ring;
        previous = alpha;
    }
    // The outermost ring that fits has rounded corners: its corner pixel stays clear.
    EXPECT_EQ(qAlpha(halo.pixel(0, 0)), 0);

    // Drawn for a frame at (72, 36): the picture lands at (66, 30).
    QImage page = ModelTest::canvas(400, 300);
    {
        QPainter g(&page);
        frame->drawSelectionBorder(g, 72, 36);
    }
    EXPECT_EQ(page.pixelColor(71, 100), border);       // ring 0, left of the frame
    EXPECT_EQ(page.pixelColor(72 + 216, 100), border); // ring 0, right of the frame
    EXPECT_EQ(page.pixelColor(150, 35), border);
    EXPECT_EQ(page.pixelColor(100, 100), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(65, 100), QColor(Qt::white));
    EXPECT_EQ(boundsOf(page, qRgb(255, 255, 255)), QRect(66, 30, 228, 156));
}

TEST_F(FrameDrawTest, PrintLandsInTheExactDestinationRectangle)
{
    auto frame = makeFrame(3, 2);
    frame->setPicture(ModelTest::quadrantPhoto(600, 300), true);
    frame->selectPicture(true);
    struct Case {
        PrintSetup setup;
        QRect dest;
    };
    const Case cases[] = {
        {{300, 300, 0, 0, false}, QRect(300, 150, 900, 600)},
        {{300, 150, 0, 0, false}, QRect(300, 75, 900, 300)},
        {{200, 600, 10, 20, false}, QRect(210, 320, 600, 1200)},
        {{36, 36, 0, 0, false}, QRect(36, 18, 108, 72)}, // fewer dots than photo pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setup.hres << "x" << c.setup.vres);
        QImage sheet = ModelTest::canvas(c.dest.right() + 40, c.dest.bottom() + 40);
        {
            QPainter g(&sheet);
            frame->print(g, c.setup);
        }
        EXPECT_EQ(boundsOf(sheet, qRgb(255, 255, 255)), c.dest);
        // Source columns 75 to 524: the photo's middle (column 300) lands at half the width.
        const int split = c.dest.left() + c.dest.width() / 2;
        const int upper = c.dest.top() + c.dest.height() / 4, lower = c.dest.top() + 3 * c.dest.height() / 4;
        const int step = std::max(3, c.dest.width() / 10);
        EXPECT_TRUE(ModelTest::near(sheet.pixelColor(split - step, upper), QColor(255, 0, 0)));
        EXPECT_TRUE(ModelTest::near(sheet.pixelColor(split + step, upper), QColor(0, 255, 0)));
        EXPECT_TRUE(ModelTest::near(sheet.pixelColor(split - step, lower), QColor(0, 0, 255)));
        EXPECT_TRUE(ModelTest::near(sheet.pixelColor(split + step, lower), QColor(255, 255, 0)));
        EXPECT_TRUE(ModelTest::near(sheet.pixelColor(c.dest.left(), c.dest.top()), QColor(255, 0, 0), 12));
        EXPECT_TRUE(ModelTest::near(sheet.pixelColor(c.dest.right(), c.dest.bottom()), QColor(255, 255, 0), 12));
    }
    // Printing changes nothing of the frame.
    EXPECT_EQ(frame->getPicture()->size(), QSize(600, 300));
}

TEST_F(FrameDrawTest, PrintShowsThePannedAndZoomedCrop)
{
    auto frame = bandFrame();
    frame->scalePicture(-50);
    frame->movePicture(1000, 0); // columns 300 to 599
    QImage sheet = ModelTest::canvas(1300, 800);
    {
        QPainter g(&sheet);
        frame->print(g, PrintSetup{300, 300, 0, 0, false});
    }
    // 900 dots for 300 photo columns: 3 dots a column.
    for (int band = 6; band <= 11; ++band)
        EXPECT_TRUE(
            ModelTest::near(sheet.pixelColor(300 + (band * 50 + 25 - 300) * 3, 400), ModelTest::bandColour(band)))
            << "band " << band;
}

// The part of the photo a frame shows reaches the device where it lies in the
// photo, not as a copy of its own (a 24-megapixel photo's cut-out is some
// 50 MB). It keeps the pixels it was made from as long as it is read: a change
// to the photo meanwhile does not reach it, and the photo may be let go.
TEST_F(FrameDrawTest, PrintedCutOutIsReadInPlaceAndKeepsItsPixels)
{
    auto frame = bandFrame();
    frame->scalePicture(-50);
    frame->movePicture(1000, 0); // columns 300 to 599
    const PictureFrame::FrameData& d = frame->data;
    const QRect shown(d.xOffset, d.yOffset, int(d.sourceWidth), int(d.sourceHeight));
    ASSERT_EQ(shown.left(), 300);
    ASSERT_LT(shown.height(), 300); // neither whole rows nor whole columns
    std::weak_ptr<QImage> photo = frame->getPicture();
    const uchar* origin = photo.lock()->constBits();
    const qsizetype bytesPerLine = photo.lock()->bytesPerLine();

    // 900 dots for 300 columns: the device enlarges, so the piece is the cut-out itself.
    PictureFrame::PrintPiece piece = frame->preparePrint(PrintSetup{300, 300, 0, 0, false});
    ASSERT_EQ(piece.source, shown);
    ASSERT_EQ(piece.picture.size(), shown.size());
    EXPECT_EQ(piece.picture.constBits(), origin + shown.top() * bytesPerLine + shown.left() * 4);
    EXPECT_EQ(piece.picture.bytesPerLine(), bytesPerLine);

    QImage cutOut = piece.picture;
    piece = PictureFrame::PrintPiece();
    frame->getPicture()->fill(Qt::black);
    EXPECT_EQ(frame->getPicture()->pixelColor(450, 150), QColor(Qt::black));
    frame->setPicture(ModelTest::bandPhoto(300, 200, 50), true);
    EXPECT_TRUE(photo.expired());
    for (int band = 6; band <= 11; ++band)
        EXPECT_EQ(cutOut.pixelColor(band * 50 + 25 - shown.left(), shown.height() / 2), ModelTest::bandColour(band))
            << "band " << band;
    QImage sheet = ModelTest::canvas(1300, 800);
    {
        QPainter g(&sheet);
        g.drawImage(QRect(300, 150, 900, 600), cutOut);
    }
    EXPECT_TRUE(ModelTest::near(sheet.pixelColor(300 + 25 * 3, 400), ModelTest::bandColour(6)));
    EXPECT_TRUE(ModelTest::near(sheet.pixelColor(300 + 275 * 3, 400), ModelTest::bandColour(11)));
}

TEST_F(FrameDrawTest, EmptyFramePrintsAsPlainWhite)
{
    auto frame = makeFrame(3, 2);
    frame->selectPicture(true);
    // On a grey sheet the white shows: exactly the frame's rectangle, no label, outline or halo.
    QImage sheet = ModelTest::canvas(1300, 800);
    sheet.fill(Qt::gray);
    {
        QPainter g(&sheet);
        frame->print(g, PrintSetup{300, 300, 0, 0, false});
    }
    EXPECT_EQ(boundsOf(sheet, QColor(Qt::gray).rgb()), QRect(300, 150, 900, 600));
    EXPECT_EQ(boundsOf(sheet.copy(300, 150, 900, 600), qRgb(255, 255, 255)), QRect());
}

// The screen shows exactly the crop: smooth scaling never reaches past it, so
// the outermost rows and columns are not tinted by the pixels cropped away,
// also where the crop's edge falls inside a pixel of a reduced copy.
TEST_F(FrameDrawTest, ScreenShowsExactlyTheCropUpToItsEdges)
{
    struct Case {
        const char* name;
        QSize photo;
        QRect crop; // green, the rest of the photo red
        int zoomDelta;
        QPoint pan;
    };
    const Case cases[] = {
        {"enlarged 1.44", {600, 300}, QRect(150, 0, 100, 100), -200, {}},
        {"reduced by half, odd offset", {900, 450}, QRect(225, 0, 450, 450), 0, {}},
        {"reduced by eight, columns", {2400, 1200}, QRect(604, 0, 1200, 1200), 0, {4, 0}},
        {"reduced by eight, rows", {1200, 2400}, QRect(0, 604, 1200, 1200), 0, {0, 4}},
    };
    const QColor green(0, 160, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto photo = Picture::create(c.photo.width(), c.photo.height());
        photo->fill(QColor(230, 0, 0));
        {
            QPainter p(photo.get());
            p.fillRect(c.crop, green);
        }
        auto frame = makeFrame(2, 2);
        frame->setPicture(photo, true);
        if (c.zoomDelta != 0)
            frame->scalePicture(c.zoomDelta);
        frame->movePicture(c.pan.x(), c.pan.y());
        ASSERT_EQ(QRect(frame->data.xOffset, frame->data.yOffset, int(frame->data.sourceWidth),
                        int(frame->data.sourceHeight)),
                  c.crop);
        const QImage& image = *frame->display;
        ASSERT_EQ(image.size(), QSize(144, 144));
        int tinted = 0;
        for (int i = 0; i < 144; ++i)
            for (QPoint p : {QPoint(i, 0), QPoint(i, 143), QPoint(0, i), QPoint(143, i)})
                tinted += image.pixelColor(p) != green;
        EXPECT_EQ(tinted, 0);
    }
}
