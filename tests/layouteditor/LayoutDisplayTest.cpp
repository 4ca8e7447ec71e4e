// The preview canvas: page geometry, scroll range, shadow and border, read
// from its back buffer and from what it paints.
#include "LayoutEditorFixture.h"

#include "model/Layout.h"

#include <QWheelEvent>

namespace {

// Builds a paper of the given size in inches with one 2 x 2 inch frame at 1, 1. Zero or negative
// sizes pass through unchanged for the empty-page test.
LayoutPtr paper(double width, double height)
{
    auto layout = std::make_shared<Layout>();
    layout->pageWidth = width;
    layout->pageHeight = height;
    layout->addFrame(1, 1, 2, 2);
    return layout;
}

// Drops the alpha byte so a pixel compares with a plain 0xRRGGBB constant.
QRgb rgb(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// A canvas of the editor's opening size (576 x 373) with its scroll bar, on its own.
class LayoutDisplayTest : public ::testing::Test {
protected:
    // The scroll bar starts without a parent; setScrollbar is expected to adopt it, which
    // parentWidget checks below. Without the valueChanged connection, setValue would move the bar
    // but not the picture. Waiting for exposure lets grab() paint a real frame.
    void SetUp() override
    {
        App::instance()->useInches = true;
        host.resize(700, 500);
        canvas = new LayoutDisplay(&host);
        canvas->setGeometry(20, 20, 576, 373);
        scrollbar = new QScrollBar();
        scrollbar->setSingleStep(4);
        scrollbar->setPageStep(20);
        canvas->setScrollbar(scrollbar);
        QObject::connect(scrollbar, &QScrollBar::valueChanged, canvas, &LayoutDisplay::vScroll);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    QWidget host;
    LayoutDisplay* canvas = nullptr;
    QScrollBar* scrollbar = nullptr;
};

TEST_F(LayoutDisplayTest, PageGeometryAndScrollRangeFollowThePaper)
{
    // The page height is 500 times height over width, rounded down: 500 * 11 / 8.5 = 647.06 gives
    // 647. The buffer uses the canvas width instead: 576 * 11 / 8.5 = 745.4 gives 745. The maximum
    // is the page height + 20 - 373: 647 gives 294 and 386 gives 33, while 300 + 20 fits and gives
    // 0.
    struct Case {
        double width, height;
        int pageHeight, bufferHeight, maximum;
    } cases[] = {
        {8.5, 11, 647, 745, 294}, // ANSI A
        {11, 8.5, 386, 445, 33},  // the same turned
        {10, 6, 300, 345, 0},     // fits: 300 + 20 <= 373
    };
    for (const Case& c : cases) {
        canvas->setLayout(paper(c.width, c.height));
        EXPECT_EQ(canvas->pageHeight(), c.pageHeight) << c.width;
        EXPECT_EQ(canvas->backBuffer().size(), QSize(576, c.bufferHeight)) << c.width;
        // 30 is half of what the 500-pixel page leaves of the 560 pixels to the left of the
        // 16-pixel bar.
        EXPECT_EQ(canvas->pageLeft(), 30);
        EXPECT_EQ(scrollbar->maximum(), c.maximum) << c.width;
        EXPECT_EQ(scrollbar->isEnabled(), c.maximum > 0) << c.width;
    }
    EXPECT_EQ(scrollbar->parentWidget(), canvas);
    EXPECT_EQ(scrollbar->geometry(), QRect(560, 1, 16, 371));

    // Wider: the page stays 500 wide, centred left of the scroll bar, in a wider buffer.
    canvas->setLayout(paper(8.5, 11));
    // At 776 wide, (760 - 500) / 2 = 130. The page stays 500 wide, while the buffer grows with the
    // canvas.
    canvas->resize(776, 373);
    EXPECT_EQ(canvas->pageLeft(), 130);
    EXPECT_EQ(canvas->backBuffer().size(), QSize(776, int(776 * 11 / 8.5)));
    EXPECT_EQ(canvas->pageHeight(), 647);
    EXPECT_EQ(scrollbar->geometry(), QRect(760, 1, 16, 371));
}

// The page starts 10 pixels down in the buffer, so row 310 crosses its middle.
TEST_F(LayoutDisplayTest, TheShadowRunsFromDarkToLight)
{
    EXPECT_EQ(canvas->getPageBorderColor(0).rgb() & 0xFFFFFF, 0x141519u);
    EXPECT_EQ(canvas->getPageBorderColor(6).rgb() & 0xFFFFFF, 0x8C97B3u);
    canvas->setLayout(paper(8.5, 11));
    const QImage& buffer = canvas->backBuffer();
    const int x = canvas->pageLeft();
    const int row = 10 + 300;
    EXPECT_EQ(rgb(buffer, x + 499, row), 0xFFFFFFu); // the page's last column
    // The six columns right of the page take shadow colours 1 to 6 in turn; the seventh is already
    // the ground colour, the same as the buffer's corner.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(rgb(buffer, x + 499 + i, row), canvas->getPageBorderColor(i).rgb() & 0xFFFFFF) << i;
    EXPECT_EQ(rgb(buffer, x + 506, row), 0xA0ADCDu);
    EXPECT_EQ(rgb(buffer, 2, 2), 0xA0ADCDu);
}

// At scroll 294, the page's last buffer row, 10 + 647 - 1 = 656, lands at 1 + 656 - 294 = 363,
// which is h - 10 with the 1-pixel inset. The column is the page's middle.
TEST_F(LayoutDisplayTest, AtTheLargestScrollTheWholePageBottomShows)
{
    canvas->setLayout(paper(8.5, 11));
    scrollbar->setValue(scrollbar->maximum());
    EXPECT_EQ(canvas->scrollPosition(), 294);
    const QImage shown = canvas->grab().toImage();
    const int h = canvas->height();
    const int column = 1 + canvas->pageLeft() + 250;
    EXPECT_EQ(rgb(shown, column, h - 10), 0xFFFFFFu); // the page's last row
    EXPECT_EQ(rgb(shown, column, h - 9), canvas->getPageBorderColor(1).rgb() & 0xFFFFFF);
    EXPECT_EQ(rgb(shown, column, h - 4), canvas->getPageBorderColor(6).rgb() & 0xFFFFFF);
    EXPECT_EQ(rgb(shown, column, h - 3), 0xA0ADCDu);
    EXPECT_EQ(rgb(shown, column, h - 2), 0xA0ADCDu);
    EXPECT_EQ(rgb(shown, column, h - 1), 0xCECECEu); // the border, drawn last
    EXPECT_EQ(rgb(shown, 0, h / 2), 0xCECECEu);
}

// Scrolling to 100 first shows that a page without size also takes the range back to 0 and
// disables the bar, for zero width, negative height and a null layout alike.
TEST_F(LayoutDisplayTest, APageWithoutSizeShowsOnlyTheGround)
{
    canvas->setLayout(paper(8.5, 11));
    scrollbar->setValue(100);
    for (const LayoutPtr& layout : {paper(0, 11), paper(8.5, -1), LayoutPtr()}) {
        canvas->setLayout(layout);
        EXPECT_FALSE(scrollbar->isEnabled());
        EXPECT_EQ(scrollbar->maximum(), 0);
        const QImage shown = canvas->grab().toImage();
        for (const QPoint p : {QPoint(1, 1), QPoint(280, 180), QPoint(100, 360)})
            EXPECT_EQ(rgb(shown, p.x(), p.y()), 0xA0ADCDu) << p.x() << "," << p.y();
    }
}

// Sends a wheel event with the given vertical angle straight to the editor's canvas, at its
// centre.
class LayoutDisplayWheelTest : public LayoutEditorFixture {
protected:
    void wheel(int angle)
    {
        LayoutDisplay* canvas = window->PageDisplay();
        const QPointF at(canvas->width() / 2.0, canvas->height() / 2.0);
        QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    }
};

// One notch is 120 units and 4 pixels. -600 is five notches down, giving 20; +360 is three notches
// up, giving 8. A lone 60 is held back until the next 60 completes a notch, giving 4.
TEST_F(LayoutDisplayWheelTest, EachWheelNotchScrollsFourPixels)
{
    QScrollBar* bar = window->VScrollbar();
    ASSERT_TRUE(bar->isEnabled()); // ANSI A does not fit the opening size
    wheel(-120 * 5);               // towards the user: down
    EXPECT_EQ(bar->value(), 20);
    EXPECT_EQ(window->PageDisplay()->scrollPosition(), 20);
    wheel(120 * 3);
    EXPECT_EQ(bar->value(), 8);
    wheel(60); // half a notch waits for the other half
    EXPECT_EQ(bar->value(), 8);
    wheel(60);
    EXPECT_EQ(bar->value(), 4);

    // A page that fits leaves the wheel nothing to do.
    window->setLayout(QStringLiteral("NAx\rPW3\rPH2"));
    EXPECT_FALSE(bar->isEnabled());
    wheel(-120);
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
