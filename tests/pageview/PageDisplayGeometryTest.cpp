// Geometry, scrolling and what the view paints: pixels read from the widget.
#include "pageview/PageViewFixture.h"

namespace {

// Colour the view fills wherever no page, shadow or frame line is drawn; the screen pixels are
// compared against it.
const QRgb kBackground = qRgb(0xA0, 0xAD, 0xCD);
const QRgb kFrameLine = qRgb(0xCE, 0xCE, 0xCE);
// Expected border shades by index; the six shadow columns or rows beside a page use entries 1 to
// 6, not entry 0.
const QRgb kShadow[7] = {qRgb(20, 21, 25),    qRgb(40, 43, 51),    qRgb(60, 64, 76),   qRgb(80, 86, 102),
                         qRgb(100, 108, 128), qRgb(120, 129, 153), qRgb(140, 151, 179)};

class PageDisplayGeometryTest : public PageViewTest {};

TEST_F(PageDisplayGeometryTest, WindowSizedViewWithOneLetterPage)
{
    addTemplatePage({});
    // The default widget leaves a 633 x 631 buffer: one frame pixel on the top and left, and the
    // 16-pixel bars on the right and bottom.
    EXPECT_EQ(view->backBuffer().size(), QSize(633, 631));
    // A page is 792 rows plus a 12-row gap, 804 in all; the range is the part that does not fit,
    // 804 - 631 = 173.
    EXPECT_EQ(view->vScrollbar()->maximum(), 173);
    // The page step is three quarters of the buffer height, truncated: 631 * 3 / 4 = 473.25 gives
    // 473, as 804 gives 603 further down.
    EXPECT_EQ(view->vScrollbar()->pageStep(), 473);
    EXPECT_EQ(view->hScrollbar()->maximum(), 0);
    // The 612-column page is centred and rounded down: (633 - 612) / 2 = 10.
    EXPECT_EQ(view->getPageLeft(), 10);
    EXPECT_EQ(view->vScrollbar()->geometry(), QRect(634, 1, 16, 632));
    EXPECT_EQ(view->hScrollbar()->geometry(), QRect(1, 632, 634, 16));
    // The index is streamed so a failure names the shade.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(view->getPageBorderColor(i).rgb(), kShadow[i]) << i;
}

TEST_F(PageDisplayGeometryTest, EmptyViewShowsBackgroundFrameAndCorner)
{
    // With no pages, both ranges and the page step are zero.
    EXPECT_EQ(view->vScrollbar()->maximum(), 0);
    EXPECT_EQ(view->vScrollbar()->pageStep(), 0);
    EXPECT_EQ(view->hScrollbar()->maximum(), 0);
    const QImage shot = screen();
    EXPECT_EQ(shot.pixel(0, 300), kFrameLine);
    EXPECT_EQ(shot.pixel(300, 0), kFrameLine);
    EXPECT_EQ(shot.pixel(1, 1), kBackground);
    EXPECT_EQ(shot.pixel(633, 631), kBackground);
    EXPECT_EQ(shot.pixel(320, 320), kBackground);
    // The square right of the horizontal bar and below the vertical one, framed.
    EXPECT_EQ(shot.pixel(640, 640), qRgb(255, 255, 255));
    // This point lies just inside the corner square, whose frame runs along column 649 and row
    // 647.
    EXPECT_EQ(shot.pixel(635, 633), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(649, 640), kFrameLine);
    EXPECT_EQ(shot.pixel(640, 647), kFrameLine);
}

TEST_F(PageDisplayGeometryTest, ShadowBandRightOfAndBelowThePage)
{
    addTemplatePage({});
    const QImage shot = screen();
    // Buffer drawn at (1, 1); page at buffer (10, 0) to (621, 791).
    const int right = 1 + 10 + 612, bottom = 1 + 792;
    // Column 622 is the page's last on screen: 1 + 10 + 611.
    EXPECT_EQ(shot.pixel(right - 1, 400), qRgb(255, 255, 255));
    // Columns 623 to 628 carry shades 1 to 6; column 629 is background again.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(shot.pixel(right + k, 400), kShadow[k + 1]) << "column " << k;
    }
    EXPECT_EQ(shot.pixel(right + 6, 400), kBackground);
    EXPECT_EQ(shot.pixel(9, 400), kBackground); // nothing left of the page
    // Screen column 10 is buffer column 9, just left of the page; column 11 is its first.
    EXPECT_EQ(shot.pixel(10, 1), kBackground);
    EXPECT_EQ(shot.pixel(11, 1), qRgb(255, 255, 255));

    view->vScrollbar()->setValue(173); // the bottom of the page comes into view
    const QImage scrolled = screen();
    // After scrolling, the page's last row sits at screen row 793 - 173 = 620, so the shadow rows
    // start there.
    const int scrolledBottom = bottom - 173;
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(scrolled.pixel(300, scrolledBottom + k), kShadow[k + 1]) << "row " << k;
    EXPECT_EQ(scrolled.pixel(300, scrolledBottom + 6), kBackground);
}

TEST_F(PageDisplayGeometryTest, PagesFillingTheBufferExactlyDoNotScroll)
{
    // 821 rows, less the frame pixel and the 16-row bar, leave exactly 804: one page plus its gap.
    view->resize(650, 804 + 17);
    view->resizeView();
    addTemplatePage({});
    EXPECT_EQ(view->backBuffer().height(), 804);
    EXPECT_EQ(view->vScrollbar()->maximum(), 0);
    addTemplatePage({});
    // A second page makes the content 1608 rows, so the range is 1608 - 804.
    EXPECT_EQ(view->vScrollbar()->maximum(), 804);
    EXPECT_EQ(view->vScrollbar()->pageStep(), 603);
}

TEST_F(PageDisplayGeometryTest, PageWiderThanTheBufferScrollsSideways)
{
    // 400 columns leave a 383-column buffer, narrower than the page, so the page starts at column
    // 0 and the bar covers the 229 columns that do not fit.
    view->resize(400, 648);
    view->resizeView();
    addTemplatePage({});
    EXPECT_EQ(view->backBuffer().width(), 383);
    EXPECT_EQ(view->hScrollbar()->maximum(), 612 - 383);
    EXPECT_EQ(view->hScrollbar()->pageStep(), 306);
    EXPECT_EQ(view->getPageLeft(), 0);
    view->hScrollbar()->setValue(50);
    // The page's left edge moves by the horizontal bar's value.
    EXPECT_EQ(view->getPageLeft(), -50);
    // The page's left edge left the screen: white reaches the frame.
    EXPECT_EQ(screen().pixel(1, 300), qRgb(255, 255, 255));
}

TEST_F(PageDisplayGeometryTest, HiddenScrollBarsLeaveOnePixelAndNoCorner)
{
    view->vScrollbar()->hide();
    view->hScrollbar()->hide();
    view->resizeView();
    addTemplatePage({});
    // Without bars, each axis loses only its two frame pixels, and the page centres at (648 - 612)
    // / 2 = 18.
    EXPECT_EQ(view->backBuffer().size(), QSize(648, 646));
    EXPECT_EQ(view->getPageLeft(), 18);
    // With no bars, no corner square is painted.
    EXPECT_EQ(screen().pixel(640, 640), kBackground);

    view->hScrollbar()->show();
    view->resizeView();
    // With only the horizontal bar shown, the height loses 16 rows, the width stays 648 and the
    // bar spans the full width.
    EXPECT_EQ(view->backBuffer().size(), QSize(648, 631));
    EXPECT_EQ(view->hScrollbar()->geometry(), QRect(1, 632, 648, 16));
}

TEST_F(PageDisplayGeometryTest, ScrolledDeepDrawsFromTheSecondPage)
{
    for (int i = 0; i < 3; ++i)
        addTemplatePage({});
    EXPECT_EQ(view->vScrollbar()->maximum(), 3 * 804 - 631);
    view->vScrollbar()->setValue(1000);
    // Page 1 is drawn at buffer row 804 - 1000 = -196 and ends at 595; its shadow follows.
    const QImage shot = screen();
    const int x = 1 + 10 + 300;
    // Page 1's last row is 595; its shadow starts at 596, background fills the gap from 602, and
    // page 2 starts at 1608 - 1000 = 608.
    EXPECT_EQ(shot.pixel(x, 1 + 595), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(x, 1 + 596), kShadow[1]);
    EXPECT_EQ(shot.pixel(x, 1 + 602), kBackground);
    EXPECT_EQ(shot.pixel(x, 1 + 608), qRgb(255, 255, 255));

    int page = 0, px = 0, py = 0;
    // Coordinates are relative to the buffer: y 10 + 1000 = 1010 falls in page 1 at row 1010 - 804
    // = 206, and x 20 less the page left 10 gives 10.
    view->convertGlobalToPage(20, 10, page, px, py);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 1010 - 804);
}

TEST_F(PageDisplayGeometryTest, ViewToPageInTheGapAndAtEdges)
{
    addTemplatePage({});
    addTemplatePage({});
    struct Case {
        int x, y;
        int page;
        int pageX, pageY;
        int found;
    };
    // convertGlobalToPage gives a page and offsets even in the gap, beside the column or past the
    // last page; findPage returns -1 for those and counts the far edges 612 and 792 as on the
    // page.
    const Case cases[] = {
        {10, 0, 0, 0, 0, 0},             // top left corner of page 1
        {10 + 612, 792, 0, 612, 792, 0}, // bottom right corner: still on the page
        {100, 793, 0, 90, 793, -1},      // first row of the gap
        {100, 803, 0, 90, 803, -1},      // last row of the gap
        {100, 804, 1, 90, 0, 1},         // top of page 2
        {9, 100, 0, -1, 100, -1},        // left of the page column
        {623, 100, 0, 613, 100, -1},     // right of it
        {100, 2 * 804, 2, 90, 0, -1},    // beyond the last page
    };
    for (const Case& c : cases) {
        // Starting at -5 exposes any output left unwritten.
        int page = -5, px = -5, py = -5;
        view->convertGlobalToPage(c.x, c.y, page, px, py);
        EXPECT_EQ(page, c.page) << c.x << "," << c.y;
        EXPECT_EQ(px, c.pageX) << c.x << "," << c.y;
        EXPECT_EQ(py, c.pageY) << c.x << "," << c.y;
        EXPECT_EQ(view->findPage(c.x, c.y), c.found) << c.x << "," << c.y;
    }
}

TEST_F(PageDisplayGeometryTest, WheelScrollsFourPixelsAStep)
{
    for (int i = 0; i < 3; ++i)
        addTemplatePage({});
    view->vScrollbar()->setValue(100);
    // A 120 delta is three steps of 4 pixels, and a negative one scrolls down: 100 + 12 = 112; 80
    // is two steps up, to 104.
    wheel(QPoint(0, -120)); // one notch towards the user: three steps down
    EXPECT_EQ(view->vScrollbar()->value(), 112);
    wheel(QPoint(0, 80)); // two steps up
    EXPECT_EQ(view->vScrollbar()->value(), 104);
    EXPECT_EQ(view->hScrollbar()->value(), 0);
    // A delta far beyond the range stops at the bar's minimum.
    wheel(QPoint(0, 120 * 100)); // the bar keeps its range
    EXPECT_EQ(view->vScrollbar()->value(), 0);
}

TEST_F(PageDisplayGeometryTest, ScrollToPageBringsItsTopToTheTop)
{
    for (int i = 0; i < 3; ++i)
        addTemplatePage({});
    // Page 1's top is at content row 804.
    view->scrollToPage(1);
    EXPECT_EQ(view->vScrollbar()->value(), 804);
    EXPECT_EQ(view->findPage(100, 0), 1);
    // Removing pages lowers the range; the offset follows the bar.
    view->deleteLastPage();
    view->deleteLastPage();
    // With one page left, the range drops to 173 and the value is clamped to it, so buffer row 0
    // lands on page 0.
    EXPECT_EQ(view->vScrollbar()->value(), 173);
    EXPECT_EQ(view->findPage(100, 0), 0);
}

TEST_F(PageDisplayGeometryTest, UnitChangeRedrawsTheEmptyFramesLabels)
{
    addTemplatePage({QRectF(1, 1, 4, 3)});
    const QImage inches = screen();
    // Switching units changes the empty frame's labels, so the shots differ; switching back and
    // updating again brings back the exact inches image.
    app()->useInches = false;
    view->updateMeasurements();
    const QImage centimetres = screen();
    app()->useInches = true;
    EXPECT_NE(inches, centimetres);
    view->updateMeasurements();
    EXPECT_EQ(screen(), inches);
}

} // namespace
