// Selection and the three gestures, driven by real mouse events.
#include "model/UndoFrameSettings.h"
#include "pageview/PageViewFixture.h"

#include <QPainter>

namespace {

class PageDisplayMouseTest : public PageViewTest {
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        // Two overlapping frames on a template page: frame 0 (top) at (1, 1) 3 x 2 inches,
        // frame 1 at (2, 2) 3 x 3 inches, and an empty frame 2 further down.
        page = addTemplatePage({QRectF(1, 1, 3, 2), QRectF(2, 2, 3, 3), QRectF(1, 7, 2, 2)});
        top = page->frames[0];
        under = page->frames[1];
        empty = page->frames[2];
        top->setPicture(photo(800, 400), true);
        under->setPicture(photo(600, 600), true);
        view->selectFrame(nullptr);
        host.undoItem = nullptr;
        host.added = 0;
    }

    PagePtr page;
    PictureFramePtr top, under, empty;
};

TEST_F(PageDisplayMouseTest, HitTestsAtFrameEdgesAndOverlaps)
{
    struct Case {
        double px, py; // page pixels
        int frame;     // 0 top, 1 under, 2 empty, -1 none
    };
    const Case cases[] = {
        {72, 72, 0},   {72 + 216, 72 + 144, 0},                // both corners of frame 0 belong to it
        {71, 100, -1}, {289, 100, -1},          {200, 160, 0}, // the overlap: the frame on top wins
        {300, 160, 1}, {144 + 216, 360, 1},     {361, 360, -1}, {100, 504, 2},
    };
    const PictureFramePtr frames[] = {top, under, empty};
    for (const Case& c : cases) {
        PagePtr hitPage;
        PictureFramePtr hit;
        const QPoint p = at(0, c.px, c.py);
        const bool found = view->findFrame(p.x(), p.y(), hitPage, hit);
        EXPECT_EQ(found, c.frame >= 0) << c.px << "," << c.py;
        EXPECT_EQ(hitPage, page);
        EXPECT_EQ(hit, c.frame >= 0 ? frames[c.frame] : nullptr) << c.px << "," << c.py;
    }
    PagePtr hitPage = page;
    PictureFramePtr hit = top;
    EXPECT_FALSE(view->findFrame(5, 100, hitPage, hit));
    EXPECT_EQ(hitPage, nullptr);
    EXPECT_EQ(hit, nullptr);
}

TEST_F(PageDisplayMouseTest, ClickSelectsAndTellsTheApplicationWithoutRecord)
{
    const QPoint p = centreOf(0, under);
    press(p);
    EXPECT_TRUE(under->isSelected());
    EXPECT_EQ(app()->targetFrame, under);
    EXPECT_EQ(view->cursor().shape(), Qt::ClosedHandCursor);
    release(p);
    EXPECT_EQ(host.added, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dirty.isEmpty());
    EXPECT_EQ(view->getTargetFrame(), under);
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(PageDisplayMouseTest, PanRecordsImageMoveAndUndoRestores)
{
    const PictureFrame::FrameData before = top->data;
    const QPoint p = centreOf(0, top);
    press(p);
    drag(p + QPoint(-10, 0));
    drag(p + QPoint(-25, 0));
    release(p + QPoint(-25, 0));
    ASSERT_TRUE(host.undoItem);
    EXPECT_EQ(host.undoName(), "Image Move");
    EXPECT_NE(top->data.xOffset, before.xOffset);
    const PictureFrame::FrameData after = top->data;
    host.undoAction();
    EXPECT_EQ(top->data, before);
    host.redoAction();
    EXPECT_EQ(top->data, after);
    EXPECT_TRUE(dirty.isEmpty());
}

TEST_F(PageDisplayMouseTest, PanAgainstTheEdgeLeavesNoRecord)
{
    // A square photo in a square frame has nothing to pan sideways or up and down.
    auto square = addTemplatePage({QRectF(1, 1, 2, 2)});
    const PictureFramePtr frame = square->frames[0];
    frame->setPicture(photo(300, 300), true);
    view->scrollToPage(1);
    const QPoint p = centreOf(1, frame);
    press(p);
    drag(p + QPoint(30, 30));
    release(p + QPoint(30, 30));
    EXPECT_EQ(host.added, 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(PageDisplayMouseTest, ShiftDragMovesTheFrameKeepingTheGrabPoint)
{
    const PictureFrame::FrameData before = under->data;
    const QPoint p = at(0, 300, 300); // inside frame 1 only
    press(p, Qt::ShiftModifier);
    drag(p + QPoint(36, 72), Qt::ShiftModifier);
    EXPECT_NEAR(under->data.x, before.x + 0.5, 1e-9);
    EXPECT_NEAR(under->data.y, before.y + 1.0, 1e-9);
    // Beside the page column the frame stays where it was.
    drag(QPoint(2, p.y()), Qt::ShiftModifier);
    EXPECT_NEAR(under->data.x, before.x + 0.5, 1e-9);
    release(QPoint(2, p.y()));
    EXPECT_EQ(host.undoName(), "Move");
    host.undoAction();
    EXPECT_DOUBLE_EQ(under->data.x, before.x);
    EXPECT_DOUBLE_EQ(under->data.y, before.y);
}

// The frame's edges are part of it, and so is the page's far edge: a grab at
// one edge dragged to the page's other edge would leave the frame wholly off
// the page. It follows the pointer only as far as part of it stays on.
TEST_F(PageDisplayMouseTest, ShiftDragKeepsPartOfTheFrameOnThePage)
{
    struct Case {
        double grabX;  // page pixels, on frame 1 (columns 144 to 360) below frame 0
        double toX;    // where the pointer goes, on the page
        double frameX; // inches, where the frame ends
    };
    const Case cases[] = {
        {360, 0, 2},            // right edge to the page's left edge: it would end at -3
        {360, 1, 1 / 72.0 - 3}, // one pixel further: its last column stays on the page
        {144, 612, 2},          // left edge to the page's right edge: it would start at 8.5
        {144, 611, 611 / 72.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grabX << " to " << c.toX);
        under->data.x = 2;
        under->data.y = 2;
        press(at(0, c.grabX, 300), Qt::ShiftModifier);
        drag(at(0, c.toX, 330), Qt::ShiftModifier); // and 30 pixels down, which it can follow
        release(at(0, c.toX, 330), Qt::ShiftModifier);
        EXPECT_NEAR(under->data.x, c.frameX, 1e-9);
        EXPECT_NEAR(under->data.y, 2 + 30 / 72.0, 1e-9);
        EXPECT_TRUE(page->holdsPartOf(under->data.x, under->data.y, under->data.width, under->data.height));
    }
}

TEST_F(PageDisplayMouseTest, ZoomWithAltOrCtrlRecordsImageResize)
{
    for (Qt::KeyboardModifier key : {Qt::AltModifier, Qt::ControlModifier}) {
        top->setPicture(photo(800, 400), true);
        const double zoomBefore = top->data.zoom;
        const QPoint p = centreOf(0, top);
        press(p, key);
        EXPECT_EQ(view->cursor().shape(), Qt::SizeVerCursor);
        drag(p + QPoint(0, 50)); // down: zoom in by 0.5
        release(p + QPoint(0, 50));
        EXPECT_DOUBLE_EQ(top->data.zoom, zoomBefore + 0.5) << key;
        EXPECT_EQ(host.undoName(), "Image Resize") << key;
    }
}

TEST_F(PageDisplayMouseTest, ShiftAndAltMovesTheFrameAsImageResize)
{
    const double xBefore = under->data.x;
    const QPoint p = at(0, 300, 300);
    press(p, Qt::ShiftModifier | Qt::AltModifier);
    drag(p + QPoint(72, 0));
    release(p + QPoint(72, 0));
    EXPECT_NEAR(under->data.x, xBefore + 1, 1e-9);
    EXPECT_EQ(host.undoName(), "Image Resize");
}

TEST_F(PageDisplayMouseTest, ShiftClickWithoutDragLeavesEqualMoveRecord)
{
    const QPoint p = centreOf(0, top);
    press(p, Qt::ShiftModifier);
    release(p);
    auto record = std::dynamic_pointer_cast<UndoFrameSettings>(host.undoItem);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Move");
    EXPECT_EQ(record->startData, record->endData);
}

TEST_F(PageDisplayMouseTest, EmptyFrameIsSelectedButNotMoved)
{
    const double xBefore = empty->data.x;
    const QPoint p = centreOf(0, empty);
    press(p, Qt::ShiftModifier);
    EXPECT_TRUE(empty->isSelected());
    EXPECT_EQ(app()->targetFrame, empty);
    drag(p + QPoint(50, 0), Qt::ShiftModifier);
    release(p + QPoint(50, 0));
    EXPECT_DOUBLE_EQ(empty->data.x, xBefore);
    EXPECT_EQ(host.added, 0);
    EXPECT_EQ(changes, 0); // the press answered no: the release is not ours
}

TEST_F(PageDisplayMouseTest, PressBesideEveryFrameDeselects)
{
    press(centreOf(0, top));
    release(centreOf(0, top));
    for (QPoint p : {at(0, 500, 700), at(0, 300, 795) /* the gap */, QPoint(3, 300)}) {
        view->selectFrame(top);
        press(p);
        release(p);
        EXPECT_FALSE(top->isSelected());
        EXPECT_EQ(app()->targetFrame, nullptr);
        EXPECT_EQ(view->getTargetFrame(), nullptr);
        EXPECT_EQ(view->getTargetPage(), nullptr);
    }
}

TEST_F(PageDisplayMouseTest, ReleaseElsewhereKeepsThePressedFrameTargeted)
{
    // Released over another frame, then outside every frame: the pressed frame
    // stays the one the highlight, the view and the application point at.
    for (QPoint end : {centreOf(0, under) + QPoint(40, 40), QPoint(3, 300)}) {
        const QPoint p = centreOf(0, top);
        press(p);
        drag(end);
        release(end);
        EXPECT_TRUE(top->isSelected());
        EXPECT_FALSE(under->isSelected());
        EXPECT_EQ(view->getTargetFrame(), top);
        EXPECT_EQ(app()->targetFrame, top);
        EXPECT_EQ(view->getTargetPage(), page);
    }
}

TEST_F(PageDisplayMouseTest, ClosingTheViewLetsGoOfItsFrame)
{
    press(centreOf(0, top));
    release(centreOf(0, top));
    ASSERT_EQ(app()->targetFrame, top);
    view.reset();
    EXPECT_EQ(app()->targetFrame, nullptr);
}

TEST_F(PageDisplayMouseTest, HoverShowsTheHandOverPhotosOnly)
{
    hover(centreOf(0, top));
    EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor);
    hover(centreOf(0, empty));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
    hover(QPoint(3, 3));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PageDisplayMouseTest, SelectionHaloShowsOnScreen)
{
    const QPoint corner = at(0, 72 - 3, 576) + QPoint(1, 1); // just left of the empty frame, on screen
    const QRgb unselected = screen().pixel(corner);
    view->selectFrame(empty);
    EXPECT_NE(screen().pixel(corner), unselected);
    view->selectFrame(nullptr);
    EXPECT_EQ(screen().pixel(corner), unselected);
}

TEST_F(PageDisplayMouseTest, ViewRaisesMouseWheelOpenAndPaintEvents)
{
    QList<QPoint> moves;
    QList<QList<int>> wheels;
    int opens = 0;
    QObject::connect(view.get(), &PageDisplay::MouseMove, [&](int x, int y) { moves.append(QPoint(x, y)); });
    QObject::connect(view.get(), &PageDisplay::MouseWheel, [&](int x, int y, int dx, int dy) {
        wheels.append({x, y, dx, dy});
        return true;
    });
    QObject::connect(view.get(), &PageDisplay::Open, [&] { ++opens; });
    QObject::connect(view.get(), &PageDisplay::Paint, [](QPainter& g) { g.fillRect(5, 5, 2, 2, Qt::green); });

    // Hovering raises MouseMove; the steps of a gesture are drags, not moves.
    hover(QPoint(3, 3));
    hover(centreOf(0, top));
    EXPECT_EQ(moves, QList<QPoint>({QPoint(3, 3), centreOf(0, top)}));
    press(centreOf(0, top));
    drag(centreOf(0, top) + QPoint(5, 5));
    release(centreOf(0, top) + QPoint(5, 5));
    EXPECT_EQ(moves.size(), 2);

    // The wheel: after the view has scrolled, with the steps it scrolled by.
    addTemplatePage({});
    const int before = view->vScrollbar()->value();
    wheel(QPoint(0, -120));
    ASSERT_EQ(wheels.size(), 1);
    EXPECT_EQ(wheels[0][0], 100);
    EXPECT_EQ(wheels[0][1], 100);
    EXPECT_EQ(wheels[0][2], 0);
    EXPECT_GT(wheels[0][3], 0);
    EXPECT_EQ(view->vScrollbar()->value() - before, wheels[0][3] * 4);

    // Paint is the last step of painting; Open comes once, when first shown.
    EXPECT_EQ(screen().pixel(6, 6), qRgb(0, 255, 0));
    EXPECT_EQ(opens, 0);
    view->show();
    view->hide();
    view->show();
    EXPECT_EQ(opens, 1);
}

} // namespace
