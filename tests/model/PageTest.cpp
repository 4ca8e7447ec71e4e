// Pages built from templates, free-form pages, z-order, preview and printing.
#include "model/Page.h"
#include "ModelTestHost.h"
#include "ModelTestSupport.h"
#include "app/App.h"
#include "core/Globals.h"
#include "model/FreeFormFrame.h"
#include "model/FreeFormLayout.h"
#include "model/FreeFormPage.h"
#include "model/Layout.h"
#include "model/LayoutFile.h"
#include "model/PrintSetup.h"
#include "platform/NumberText.h"

#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class PageTest : public ::testing::Test {
protected:
    ModelTestHost host;
    Layout layout;

    void SetUp() override
    {
        layout.pageWidth = 8.5;
        layout.pageHeight = 11;
        layout.addFrame(1, 1, 3, 2);     // 0
        layout.addFrame(5, 1, 2, 2);     // 1
        layout.addFrame(3.5, 2.5, 3, 3); // 2, overlapping 0 around (3.5..4, 2.5..3)
    }

    PagePtr makePage()
    {
        auto page = std::make_shared<Page>(&host, layout);
        host.addPage(page);
        return page;
    }

    static QList<int32_t> ids(const QList<PictureFramePtr>& frames)
    {
        QList<int32_t> result;
        for (const auto& f : frames)
            result.append(f->id);
        return result;
    }
};

} // namespace

TEST_F(PageTest, TemplateGivesOneFramePerRectangleInOrder)
{
    auto page = makePage();
    ASSERT_EQ(page->frames.size(), 3);
    EXPECT_EQ(page->getFrameCount(), 2);
    for (int i = 0; i < 3; ++i) {
        const PictureFramePtr f = page->getFrame(i);
        EXPECT_EQ(f->data.x, layout.layouts[i].x);
        EXPECT_EQ(f->data.width, layout.layouts[i].width);
        EXPECT_EQ(f->getPage(), page.get());
        EXPECT_EQ(f->getParent(), &host);
        EXPECT_EQ(dynamic_cast<FreeFormFrame*>(f.get()), nullptr);
    }
    EXPECT_EQ(page->getWidth(), 612);
    EXPECT_EQ(page->getHeight(), 792);

    // Where 0 and 2 overlap, the earlier one is on top.
    const QPoint both(int(3.75 * 72), int(2.75 * 72));
    EXPECT_EQ(page->findFrame(both.x(), both.y()), 0);
    EXPECT_EQ(page->findFrame(int(6 * 72), int(5 * 72)), 2);
    EXPECT_EQ(page->findFrame(2, 2), -1);
    page->getFrame(0)->setPicture(ModelTest::bandPhoto(300, 200, 50), true);
    page->update();
    EXPECT_NE(page->display->pixelColor(both), QColor(Qt::white));
    EXPECT_EQ(page->display->pixelColor(both), page->getFrame(0)->display->pixelColor(both.x() - 72, both.y() - 72));
}

TEST_F(PageTest, PageWithoutFramesFindsNothing)
{
    Layout empty;
    empty.pageWidth = 4;
    empty.pageHeight = 6;
    Page page(&host, empty);
    EXPECT_EQ(page.getFrameCount(), -1);
    EXPECT_EQ(page.findFrame(10, 10), -1);
    EXPECT_FALSE(page.hasPhotos());
}

TEST_F(PageTest, ZOrderMovesByIdOnly)
{
    auto page = makePage();
    const auto a = page->frames[0], b = page->frames[1], c = page->frames[2];
    using Move = void (Page::*)(int32_t);
    struct Case {
        const char* what;
        Move move;
        PictureFramePtr frame;
        QList<PictureFramePtr> expected;
    };
    const Case cases[] = {
        {"backwards A", &Page::sendBackwards, a, {b, a, c}}, {"to back A", &Page::sendToBack, a, {b, c, a}},
        {"forwards C", &Page::sendForwards, c, {a, c, b}},   {"to front C", &Page::sendToFront, c, {c, a, b}},
        {"forwards top", &Page::sendForwards, a, {a, b, c}}, {"backwards bottom", &Page::sendBackwards, c, {a, b, c}},
        {"to front top", &Page::sendToFront, a, {a, b, c}},  {"to back bottom", &Page::sendToBack, c, {a, b, c}},
    };
    for (const Case& t : cases) {
        page->frames = {a, b, c};
        (page.get()->*t.move)(t.frame->id);
        EXPECT_EQ(page->frames, t.expected) << t.what;
    }
    page->frames = {a, b, c};
    const QList<PictureFramePtr> clones = page->cloneFrames();
    ASSERT_EQ(clones.size(), 3);
    for (Move move : {&Page::sendToFront, &Page::sendToBack, &Page::sendForwards, &Page::sendBackwards}) {
        (page.get()->*move)(clones[1]->id);
        (page.get()->*move)(-5);
    }
    EXPECT_EQ(page->frames, (QList<PictureFramePtr>{a, b, c}));
    EXPECT_EQ(page->deleteFrame(clones[1]), -1);
    EXPECT_NE(ids(clones), ids(page->frames));
    EXPECT_EQ(clones[2]->data, c->data);
}

TEST_F(PageTest, DeleteFrameReturnsTheIndexItHad)
{
    auto page = makePage();
    auto other = makePage();
    const auto c = page->frames[2];
    EXPECT_EQ(page->deleteFrame(page->frames[1]), 1);
    EXPECT_EQ(page->frames[1], c);
    EXPECT_EQ(page->deleteFrame(other->frames[0]), -1);
    EXPECT_EQ(page->deleteFrame(nullptr), -1);
    EXPECT_EQ(page->frames.size(), 2);
}

TEST_F(PageTest, PrintOnlyWithPhotos)
{
    auto page = makePage();
    QImage sheet = ModelTest::canvas(850, 1100);
    const QImage blank = sheet;
    {
        QPainter g(&sheet);
        EXPECT_FALSE(page->print(g, PrintSetup{100, 100, 0, 0, false}));
    }
    EXPECT_EQ(sheet, blank);

    page->getFrame(1)->setPicture(ModelTest::bandPhoto(200, 200, 50), true);
    page->getFrame(1)->selectPicture(true);
    {
        QPainter g(&sheet);
        EXPECT_TRUE(page->print(g, PrintSetup{100, 100, 0, 0, false}));
    }
    // Frame 1 is 2 by 2 inches at (5, 1): dots 500..699 by 100..299; no halo, no footer.
    QRect ink;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    EXPECT_EQ(ink, QRect(500, 100, 200, 200));
}

TEST_F(PageTest, PreviewHasFooterSelectionAndDropBorder)
{
    auto page = makePage();
    host.renumberPages();
    ASSERT_EQ(page->pageNumber, 1);
    const QImage& preview = *page->display;
    // The footer: grey ink whose lowest non-descender row is the baseline at 792 - 8.
    QRect ink;
    for (int y = 700; y < 792; ++y)
        for (int x = 0; x < 612; ++x)
            if (preview.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), 770);
    // The final "1" stands on the baseline at 784 (the "g" reaches below it).
    int digitBottom = 0;
    for (int y = 700; y < 792; ++y)
        for (int x = ink.right() - 4; x <= ink.right(); ++x)
            if (preview.pixel(x, y) != qRgb(255, 255, 255))
                digitBottom = y;
    EXPECT_EQ(digitBottom, 783);
    EXPECT_NEAR(ink.center().x(), 306, 2);

    // Selection halo around frame 1 (x 360..503, y 72..215), under the frame itself.
    host.selectFrame(page->getFrame(1));
    EXPECT_EQ(page->display->pixelColor(359, 100), QColor(Globals::borderColor));
    EXPECT_EQ(page->display->pixelColor(504, 100), QColor(Globals::borderColor));
    EXPECT_EQ(page->display->pixelColor(360, 100), QColor(0xCECECE));

    // Two drop-highlighted frames: only the lower index gets the border, and
    // each deselectDrop clears one.
    page->getFrame(2)->selectDrop(true);
    page->getFrame(0)->selectDrop(true);
    page->update();
    const QColor frame0Edge = page->display->pixelColor(73, 100);
    const QColor frame2Edge = page->display->pixelColor(int(6.5 * 72) - 2, 300);
    EXPECT_NE(frame0Edge, QColor(Qt::white));
    EXPECT_NE(frame0Edge, QColor(0xCECECE));
    EXPECT_EQ(frame2Edge, QColor(Qt::white));
    EXPECT_TRUE(page->deselectDrop());
    EXPECT_FALSE(page->getFrame(0)->isDropSelected());
    EXPECT_TRUE(page->getFrame(2)->isDropSelected());
    EXPECT_TRUE(page->deselectDrop());
    EXPECT_FALSE(page->deselectDrop());
}

TEST_F(PageTest, FreeFormPageStartsEmptyAndTakesPictures)
{
    FreeFormPage page(&host, layout);
    EXPECT_TRUE(page.frames.isEmpty());
    EXPECT_EQ(page.getWidth(), 612);
    // The watermark: light grey across the middle of the page.
    bool watermark = false;
    for (int x = 0; x < 612; ++x)
        watermark |= ModelTest::near(page.display->pixelColor(x, 396 - 10), QColor(0xE2E2E2), 3);
    EXPECT_TRUE(watermark);
    // "Free Form" has no descenders: its ink stands on the baseline at half the
    // page's height, centred across it, never darker than its grey.
    QRect ink;
    int darkest = 255;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 612; ++x)
            if (page.display->pixel(x, y) != qRgb(255, 255, 255)) {
                ink |= QRect(x, y, 1, 1);
                darkest = std::min(darkest, qGray(page.display->pixel(x, y)));
            }
    EXPECT_GE(ink.bottom(), 394);
    EXPECT_LE(ink.bottom(), 396);
    EXPECT_GT(ink.height(), 25); // 48 pixels, capitals about two thirds of that
    EXPECT_NEAR(ink.center().x(), 306, 2);
    EXPECT_EQ(darkest, 0xE2);

    const PicturePtr first = ModelTest::bandPhoto(100, 100, 50);
    page.addPicture(&host, 0, 0, first);
    const QImage before = *page.display;
    PictureFramePtr frame = page.insertPicture(&host, 0, 1, 1, ModelTest::bandPhoto(432, 288, 48));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(dynamic_cast<FreeFormFrame*>(frame.get()));
    EXPECT_EQ(page.frames.first(), frame);
    EXPECT_EQ(frame->data.width, 6);
    EXPECT_EQ(frame->data.height, 4);
    EXPECT_EQ(frame->data.x, 1);
    EXPECT_TRUE(frame->hasPhoto());
    EXPECT_TRUE(frame->isSelected());
    EXPECT_EQ(host.targetFrame, frame);
    EXPECT_EQ(*page.display, before); // no redraw until update

    PictureFramePtr last = page.addPicture(&host, 2, 2, ModelTest::bandPhoto(144, 72, 10));
    EXPECT_EQ(page.frames.last(), last);
    EXPECT_EQ(page.frames.size(), 3);

    // A picture wider than the page: 720 by 360 pixels would be 10 by 5 inches
    // on an 8.5-inch page; it gets the page's width, keeps its proportions and
    // is moved in from (1, 1) to the page's left edge.
    PictureFramePtr wide = page.insertPicture(&host, 0, 1, 1, ModelTest::bandPhoto(720, 360, 60));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->data.width, 8.5);
    EXPECT_EQ(wide->data.height, 4.25);
    EXPECT_EQ(wide->data.x, 0);
    EXPECT_EQ(wide->data.y, 1);
    EXPECT_EQ(wide->getPicture()->size(), QSize(720, 360));

    // Only on a page near the pixel budget (120 inches square) can a picture
    // scaled to the page's size still be too large for a frame: it is refused.
    FreeFormPage vast(&host, FreeFormLayout(120, 120));
    auto huge = std::make_shared<QImage>(9000, 9000, QImage::Format_RGB32);
    huge->fill(Qt::gray);
    EXPECT_EQ(vast.insertPicture(&host, 0, 0, 0, huge), nullptr);
    EXPECT_EQ(page.insertPicture(&host, 0, 0, 0, nullptr), nullptr);
    EXPECT_TRUE(vast.frames.isEmpty());
    EXPECT_EQ(page.frames.size(), 4);
}

TEST_F(PageTest, InsertFreeFormFrameAddsAnEmptyFrameWithoutRedrawing)
{
    FreeFormPage page(&host, FreeFormLayout(8.5, 11));
    const QImage before = *page.display;
    PictureFramePtr frame = page.insertFreeFormFrame(0, 1, 2, 4, 6);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->hasPhoto());
    EXPECT_FALSE(frame->isSelected());
    EXPECT_EQ(page.frames.first(), frame);
    EXPECT_EQ(*page.display, before);
    EXPECT_TRUE(page.insertFreeFormFrame(99, 0, 0, 1, 1));
    EXPECT_EQ(page.frames.size(), 2);
    EXPECT_EQ(page.insertFreeFormFrame(0, 0, 0, 200, 200), nullptr);
}

// The page re-renders its frames at every update, so empty frames' size labels
// follow a change of unit.
TEST_F(PageTest, UpdateBringsLabelsIntoTheCurrentUnit)
{
    auto page = makePage();
    const QImage inInches = page->getFrame(1)->display->copy();
    App::instance()->useInches = false;
    page->update();
    const QImage inCentimetres = page->getFrame(1)->display->copy();
    App::instance()->useInches = true;
    page->update();
    EXPECT_NE(inCentimetres, inInches);
    EXPECT_EQ(*page->getFrame(1)->display, inInches);
}

// An empty frame lying over a photo hides part of it on screen; the sheet
// shows the same: white where the empty frame lies, the photo elsewhere.
TEST_F(PageTest, EmptyFrameOverAPhotoPrintsAsTheScreenShowsIt)
{
    auto page = makePage();
    auto red = Picture::create(300, 300);
    red->fill(QColor(200, 0, 0));
    page->getFrame(2)->setPicture(red, true); // under frame 0 around (3.5..4, 2.5..3)
    page->update();
    QImage sheet = ModelTest::canvas(612, 792);
    {
        QPainter g(&sheet);
        ASSERT_TRUE(page->print(g, PrintSetup{72, 72, 0, 0, false}));
    }
    struct Case {
        QPoint at;     // page pixels
        QColor colour; // on screen and on the sheet
    };
    const Case cases[] = {
        {{270, 198}, Qt::white},                                          // the overlap, inside the empty frame
        {{255, 185}, Qt::white},         {{300, 230}, QColor(200, 0, 0)}, // the photo beside the empty frame
        {{400, 300}, QColor(200, 0, 0)}, {{500, 500}, Qt::white},         // beside every frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(page->display->pixelColor(c.at), c.colour);
        EXPECT_EQ(sheet.pixelColor(c.at), c.colour);
    }
}

// A frame can be placed far beyond its page (a template's left edge, the
// attributes palette's seven digits). Where its pixels or printer dots leave
// the painter's integer range it is drawn and printed nowhere, halo and drop
// border included, instead of overflowing the painter's coordinates.
TEST_F(PageTest, FramesFarBeyondThePageDrawAndPrintNowhere)
{
    const FreeFormPage blank(&host, FreeFormLayout(8.5, 11));
    const double far[] = {1e9, -1e9, 2e7, 9999999};
    for (double at : far) {
        SCOPED_TRACE(at);
        FreeFormPage page(&host, FreeFormLayout(8.5, 11));
        PictureFramePtr frame = page.insertFreeFormFrame(0, at, at, 3, 2);
        ASSERT_TRUE(frame);
        frame->setPicture(ModelTest::bandPhoto(60, 30, 5), true);
        frame->selectDrop(true);
        ASSERT_TRUE(frame->isSelected());
        page.update();
        EXPECT_EQ(*page.display, *blank.display);

        QImage sheet = ModelTest::canvas(300, 300);
        const QImage before = sheet;
        {
            QPainter g(&sheet);
            EXPECT_TRUE(page.print(g, PrintSetup{300, 300, 0, 0, false}));
            EXPECT_TRUE(page.print(g, PrintSetup{1200, 2400, -50, -50, false}));
        }
        EXPECT_EQ(sheet, before);
    }
}

// A template may name any page size; the preview stays within the pixel budget,
// so a page hundreds of thousands of inches long never asks for gigabytes.
TEST(PageBudgetTest, PreviewOnlyWithinThePixelBudget)
{
    struct Case {
        double width, height;
        bool preview;
    } cases[] = {
        {8.5, 11, true},
        {8000 / 72.0, 8000 / 72.0, true}, // exactly the budget
        {8001 / 72.0, 8000 / 72.0, false},
        {8.5, 1111111, false}, // 19.5 GB asked for before
        {1e300, 1e300, false},
        {0.001, 11, false}, // not one pixel wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ModelTestHost host;
        Layout layout(
            QStringLiteral("NAOdd\rPW%1\rPH%2\rLO0.5 0.5 2 2").arg(c.width, 0, 'g', 17).arg(c.height, 0, 'g', 17));
        auto page = std::make_shared<Page>(&host, layout);
        EXPECT_EQ(Page::fitsPixelBudget(layout.pageWidth, layout.pageHeight), c.preview);
        EXPECT_EQ(page->display != nullptr, c.preview);
        EXPECT_EQ(page->getFrameCount(), 0); // the frame is made either way
        if (c.preview) {
            EXPECT_EQ(page->getWidth(), toInt32(c.width * 72));
        } else {
            EXPECT_EQ(page->getWidth(), 0);
            QImage sheet(20, 20, QImage::Format_RGB32);
            sheet.fill(Qt::white);
            QPainter g(&sheet);
            page->draw(g, 0, 0); // draws nothing, and does not fail
        }
    }
}

// Twelve frames of 110 by 110 inches on a letter page took 6.5 GB: the frames'
// renderings of a template count against the same budget, together.
TEST(PageBudgetTest, TemplateFramesTogetherWithinTheBudget)
{
    auto layoutOf = [](int frames, const QString& frame) {
        QString text = QStringLiteral("NAMany\rPW8.5\rPH11");
        for (int i = 0; i < frames; ++i)
            text += QStringLiteral("\rLO") + frame;
        return Layout(text);
    };
    struct Case {
        int frames;
        QString frame;
        bool fits;
        QString message;
    } cases[] = {
        {6, QStringLiteral("0.5 0.5 3.5 3"), true, QString()},
        {1, QStringLiteral("0 0 110 110"), true, QString()}, // 62.7 megapixels
        {2, QStringLiteral("0 0 110 110"), false, QStringLiteral("The frames of the page are too large.")},
        {12, QStringLiteral("0 0 110 110"), false, QStringLiteral("The frames of the page are too large.")},
        {3, QStringLiteral("0 0 1000 1000"), true, QString()}, // each beyond the budget: rendered nowhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " x " << c.frame.toStdString());
        const Layout layout = layoutOf(c.frames, c.frame);
        EXPECT_EQ(Page::fitsPixelBudget(layout), c.fits);
        if (!c.fits) {
            EXPECT_EQ(Page::refusalMessage(layout), c.message);
            EXPECT_EQ(Page::refusalExplanation(layout),
                      QStringLiteral("The frames of a page may cover at most 64 megapixels together at 72 pixels "
                                     "per inch."));
        }
    }
    Layout tall(QStringLiteral("NARoll\rPW8.5\rPH1111111\rLO1 1 2 2"));
    EXPECT_FALSE(Page::fitsPixelBudget(tall));
    EXPECT_EQ(Page::refusalMessage(tall), QStringLiteral("The page is too large."));
    Layout tiny(QStringLiteral("NATiny\rPW0.001\rPH11"));
    EXPECT_FALSE(Page::fitsPixelBudget(tiny));
    EXPECT_EQ(Page::refusalMessage(tiny), QStringLiteral("The page is too small."));
    EXPECT_EQ(Page::refusalExplanation(tiny),
              QStringLiteral("A page must be at least one pixel wide and high at 72 pixels per inch."));
}

// Found by fuzzing templates: a valid frame of 7 x 1010.78 inches (37 megapixels,
// inside the budget) took seconds to build while it kept a full-size halo. The
// page builds, and each frame keeps only the band of its halo.
TEST(PageFromFuzzedTemplate, TallFrameKeepsOnlyTheBandOfItsHalo)
{
    const QString text = QStringLiteral("NAOne Photo\rPW8.3\rPH11.7\rLO0.50 0.50 7. 1010.78");
    int line = 0;
    QString message;
    ASSERT_TRUE(LayoutFile::valadateLayout(text, line, message));
    const Layout layout(text);
    ASSERT_TRUE(Page::fitsPixelBudget(layout));
    ModelTestHost host;
    auto page = std::make_shared<Page>(&host, layout);
    host.addPage(page);
    ASSERT_EQ(page->getFrameCount(), 0); // one frame, index 0
    const PictureFramePtr frame = page->getFrame(0);
    host.selectFrame(frame);
    const qint64 w = Globals::toPixels(7), h = Globals::toPixels(1010.78);
    constexpr int n = PictureFrame::kHaloRings;
    EXPECT_LE(frame->selectionBorderBytes(), 2 * ((w + 2 * n) + h) * n * 4);
    EXPECT_GT(frame->selectionBorderBytes(), 0);
}
