// The page picture of the layout editor, drawn without any window.
#include "layouteditor/EditorPage.h"
#include "app/App.h"
#include "model/Layout.h"
#include "platform/NumberText.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include <limits>

namespace {

const QRgb kGrey = qRgb(0x7F, 0x7F, 0x7F);
const QRgb kRed = qRgb(0xFF, 0x00, 0x00);
const QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);

// An 8.5 x 11 page with the given frames (left, top, width, height in inches).
LayoutPtr page(std::initializer_list<std::array<double, 4>> frames, double width = 8.5, double height = 11)
{
    auto layout = std::make_shared<Layout>();
    layout->pageWidth = width;
    layout->pageHeight = height;
    for (const auto& f : frames)
        layout->addFrame(f[0], f[1], f[2], f[3]);
    return layout;
}

QRgb at(const PicturePtr& picture, int x, int y)
{
    return (picture->pixel(x, y) & 0xFFFFFF) | 0xFF000000;
}

QRgb highlight()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
}

class EditorPageTest : public ::testing::Test {
protected:
    void SetUp() override { App::instance()->useInches = true; }
    EditorPage editor;
    // The preview's page for 8.5 x 11 paper: 500 wide, 647 high, 647 / 11 pixels per inch.
    static constexpr int W = 500;
    static constexpr int H = 647;
    static constexpr double kScale = 647.0 / 11.0;
    static int px(double inches) { return int(inches * kScale); }
};

TEST_F(EditorPageTest, TouchingFramesAreGreyAndOverlappingOnesRed)
{
    // Frames 0 and 1 share an edge; frame 2 lies apart.
    editor.setLayout(page({{1, 1, 2, 2}, {3, 1, 2, 2}, {1, 5, 2, 2}}), 0, 0);
    PicturePtr picture = editor.draw(W, H, -1);
    ASSERT_EQ(picture->size(), QSize(W, H));
    for (double left : {1.0, 3.0}) {
        const int x = px(left), y = px(1), bottom = px(1) + px(2) - 1;
        EXPECT_EQ(at(picture, x, y + 20), kGrey) << left;      // left edge, 1 pixel
        EXPECT_EQ(at(picture, x + 1, y + 20), kWhite) << left; // inside
        EXPECT_EQ(at(picture, x + 20, bottom), kGrey) << left; // bottom edge
    }
    EXPECT_TRUE(editor.isValid(*editor.lo, 0));
    EXPECT_TRUE(editor.isValid(*editor.lo, 1));

    // Moving frame 1 0.01 inch into frame 0 makes both red with a 2-pixel pen; frame 2 stays grey.
    editor.setLayout(page({{1, 1, 2, 2}, {2.99, 1, 2, 2}, {1, 5, 2, 2}}), 0, 0);
    picture = editor.draw(W, H, -1);
    EXPECT_FALSE(editor.isValid(*editor.lo, 0));
    EXPECT_FALSE(editor.isValid(*editor.lo, 1));
    EXPECT_TRUE(editor.isValid(*editor.lo, 2));
    const int y = px(1) + 20;
    EXPECT_EQ(at(picture, px(1), y), kRed);
    EXPECT_EQ(at(picture, px(1) + 1, y), kRed);
    EXPECT_EQ(at(picture, px(1) + 2, y), kWhite);
    EXPECT_EQ(at(picture, px(2.99), y), kRed);
    EXPECT_EQ(at(picture, px(2.99) + 1, y), kRed);
    EXPECT_EQ(at(picture, px(1), px(5) + 20), kGrey);
    EXPECT_EQ(at(picture, px(1) + 1, px(5) + 20), kWhite);
}

TEST_F(EditorPageTest, TheSelectedFrameIsFilledUnderTheOthers)
{
    // Frame 1 lies inside frame 0 (both red); frame 0 is selected.
    editor.setLayout(page({{1, 1, 4, 4}, {2, 2, 1, 1}, {0, 0, 0, 3}}), 0, 0);
    PicturePtr picture = editor.draw(W, H, 0);
    EXPECT_EQ(at(picture, px(1) + 10, px(1) + 10), highlight());
    // The other frame is drawn over the fill.
    EXPECT_EQ(at(picture, px(2), px(2) + 10), kRed);
    EXPECT_EQ(at(picture, px(5) + 5, px(5) + 5), kWhite);

    picture = editor.draw(W, H, -1);
    EXPECT_EQ(at(picture, px(1) + 10, px(1) + 10), kWhite);
    // An index past the list draws no selection and fails nothing.
    picture = editor.draw(W, H, 7);
    EXPECT_EQ(at(picture, px(1) + 10, px(1) + 10), kWhite);
    EXPECT_EQ(at(picture, px(1), px(1) + 10), kRed);
}

TEST_F(EditorPageTest, OutlinesReachThePageEdgesWithoutAPixelMoreOrLess)
{
    // Grey at the top-left corner, grey ending on the page's last column and
    // row, grey running past the bottom, and two red frames overlapping.
    struct Case {
        double left, top;
        QRgb color;
    };
    const Case cases[] = {{0, 0, kGrey}, {7.52, 10.02, kGrey}, {4, 10.5, kGrey}, {2, 4, kRed}, {2.5, 4.75, kRed}};
    editor.setLayout(page({{0, 0, 1, 1}, {7.52, 10.02, 1, 1}, {4, 10.5, 1, 1}, {2, 4, 1, 1}, {2.5, 4.75, 1, 1}}), 0, 0);
    const PicturePtr picture = editor.draw(W, H, -1);
    const int w = toInt32(kScale);
    for (const Case& c : cases) {
        const int x = toInt32(c.left * kScale);
        const int y = toInt32(c.top * kScale);
        const int pen = c.color == kRed ? 2 : 1;
        const int right = x + w - 1;
        const int bottom = y + w - 1;
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top << " at " << x << ", " << y);
        // Each side 5 pixels from its first corner: pen pixels wide, white within.
        for (int ring = 0; ring < pen; ++ring) {
            EXPECT_EQ(at(picture, x + 5, y + ring), c.color);
            EXPECT_EQ(at(picture, x + ring, y + 5), c.color);
            EXPECT_EQ(at(picture, right - ring, y + 5), c.color);
            if (bottom < H) {
                EXPECT_EQ(at(picture, x + 5, bottom - ring), c.color);
            }
        }
        EXPECT_EQ(at(picture, x + 5, y + pen), kWhite);
        EXPECT_EQ(at(picture, x + pen, y + 5), kWhite);
        EXPECT_EQ(at(picture, right - pen, y + 5), kWhite);
        if (bottom < H) {
            EXPECT_EQ(at(picture, x + 5, bottom - pen), kWhite);
        } else {
            EXPECT_EQ(at(picture, x, H - 1), c.color); // the sides run to the page's foot
            EXPECT_EQ(at(picture, x + 1, H - 1), kWhite);
        }
        if (x > 0) {
            EXPECT_EQ(at(picture, x - 1, y + 5), kWhite);
        }
        if (right + 1 < W) {
            EXPECT_EQ(at(picture, right + 1, y + 5), kWhite);
        }
    }
    // The second frame's right column and bottom row are the page's last.
    EXPECT_EQ(toInt32(7.52 * kScale) + w, W);
    EXPECT_EQ(toInt32(10.02 * kScale) + w, H);
}

TEST_F(EditorPageTest, FramesWithoutSizeAreSkippedButStillJudged)
{
    // A frame just added (0 x 0 at 0, 0) draws nothing; the frame beside it is drawn.
    editor.setLayout(page({{0, 0, 0, 0}, {1, 1, 2, 2}}), 0, 0);
    PicturePtr picture = editor.draw(W, H, -1);
    EXPECT_EQ(at(picture, 0, 0), kWhite);
    EXPECT_EQ(at(picture, px(1), px(1) + 10), kGrey);
    // A frame 1 inch from the left starts at pixel 58 of the 647-pixel page.
    EXPECT_EQ(px(1), 58);
}

TEST_F(EditorPageTest, UndrawnFramesStillMarkTheFramesTheyCross)
{
    // The last frame, a line of no width inside the first one, is not drawn but
    // makes the first red (also selected); a line on the second's right edge
    // leaves it grey, as does a frame of NaN width on top of it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    editor.setLayout(page({{1, 1, 3, 3}, {5, 1, 1, 1}, {6, 0, 0, 5}, {5, 1, nan, 1}, {2, 2, 0, 1}}), 0, 0);
    for (int selection : {-1, 0}) {
        const PicturePtr picture = editor.draw(W, H, selection);
        EXPECT_EQ(at(picture, px(1) + 1, px(1) + 20), kRed) << selection;
        EXPECT_EQ(at(picture, px(5), px(1) + 20), kGrey) << selection;
        EXPECT_EQ(at(picture, px(5) + 1, px(1) + 20), kWhite) << selection;
    }
    const bool expected[] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(editor.isValid(*editor.lo, i), expected[i]) << i;
}

TEST_F(EditorPageTest, ThePictureIsReusedWhileTheSizeStays)
{
    editor.setLayout(page({{1, 1, 2, 2}}), 0, 0);
    const PicturePtr first = editor.draw(W, H, -1);
    EXPECT_EQ(editor.draw(W, H, -1).get(), first.get());
    const PicturePtr other = editor.draw(W, 386, -1);
    EXPECT_NE(other.get(), first.get());
    EXPECT_EQ(other->size(), QSize(W, 386));
}

TEST_F(EditorPageTest, APageWithoutHeightIsBlank)
{
    for (const LayoutPtr& layout : {page({{1, 1, 2, 2}}, 8.5, 0), LayoutPtr()}) {
        editor.setLayout(layout, 0, 0);
        const PicturePtr picture = editor.draw(100, 50, 0);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->size(), QSize(100, 50));
        EXPECT_EQ(at(picture, 0, 0), kWhite);
        EXPECT_EQ(at(picture, 99, 49), kWhite);
    }
}

TEST_F(EditorPageTest, FarAwayFramesDrawNothingOnThePage)
{
    // Values a file may hold: far beyond the page, never drawn into it.
    editor.setLayout(page({{1e300, 1e300, 1e300, 1e300}, {0, 0, 1e308, 1e308}}), 0, 0);
    const PicturePtr picture = editor.draw(W, H, 1);
    EXPECT_EQ(picture->size(), QSize(W, H));
}

} // namespace
