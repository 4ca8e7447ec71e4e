/*
 * Tests building a Layout from its text: the name, page size, paper popup name and frames it
 * reads, how lenient the reader is, the overlap queries, and the 100-pixel-high page icon.
 * FreeFormLayout is checked as an empty template with its own icon. SetUp runs before each test
 * and selects inches and loads the paper sizes, so the popup name below can be checked in inches.
 */
#include "model/Layout.h"
#include "app/App.h"
#include "model/FreeFormLayout.h"

#include <gtest/gtest.h>

namespace {

class LayoutText : public ::testing::Test {
protected:
    void SetUp() override
    {
        App::instance()->useInches = true;
        Globals::loadPaperSizes();
    }
};

TEST_F(LayoutText, ReadsNamePageAndFramesInOrder)
{
    // The spaces around "Two Up" are trimmed from the name.
    const Layout layout(QStringLiteral("NA  Two Up \rPW8.5\rPH11\rLO0.50 0.50 7.50 4.75\rLO0.50 5.75 7.50 4.75"));
    EXPECT_EQ(layout.name, QStringLiteral("Two Up"));
    EXPECT_EQ(layout.pageWidth, 8.5);
    EXPECT_EQ(layout.pageHeight, 11);
    EXPECT_EQ(layout.popupName, QStringLiteral("ANSI A - 8.50 x 11 in"));
    ASSERT_EQ(layout.layouts.size(), 2);
    EXPECT_EQ(layout.layouts[1].y, 5.75);
    EXPECT_EQ(layout.layouts[1].height, 4.75);
    // Each value is shown with two decimals.
    EXPECT_EQ(layout.getLayoutString(0), QStringLiteral("left = 0.50, top = 0.50, width = 7.50, height = 4.75"));
}

TEST_F(LayoutText, ReaderEdgeCases)
{
    // The reader keeps the first four of five values, adds no frame for three, and reads "LO 1 2 3
    // 4" as 0 1 2 3. A later NA replaces an earlier one. Lines that start with LF, unknown tags
    // and empty lines are passed over, and a lower-case lo is accepted.
    const struct {
        const char* text;
        int frames;
        double x, y, w, h;
        const char* name;
    } cases[] = {
        {"LO1.00 2.00 3.00 4.00 5.00", 1, 1, 2, 3, 4, ""},
        {"LO1 2 3", 0, 0, 0, 0, 0, ""},
        {"LO 1 2 3 4", 1, 0, 1, 2, 3, ""},
        {"NAfirst\rNAsecond\r", 0, 0, 0, 0, 0, "second"},
        {"NAx\r\nLO1 2 3 4\r\n", 0, 0, 0, 0, 0, "x"}, // not normalised: later lines start with LF
        {"X\rZZ1\r\rlo1 1 1 1", 1, 1, 1, 1, 1, ""},
    };
    for (const auto& c : cases) {
        const Layout layout(QString::fromLatin1(c.text));
        ASSERT_EQ(layout.layouts.size(), c.frames) << c.text;
        EXPECT_EQ(layout.name, QString::fromLatin1(c.name)) << c.text;
        if (c.frames) {
            EXPECT_EQ(layout.layouts[0].x, c.x);
            EXPECT_EQ(layout.layouts[0].y, c.y);
            EXPECT_EQ(layout.layouts[0].width, c.w);
            EXPECT_EQ(layout.layouts[0].height, c.h);
        }
    }
}

TEST_F(LayoutText, OverlapAndThePairSearch)
{
    Layout layout;
    layout.addFrame(0, 0, 2, 2);
    layout.addFrame(2, 0, 2, 2); // touches frame 0 only at an edge
    layout.addFrame(1, 1, 2, 2); // overlaps both
    layout.addFrame(1, 1, 0, 5); // no area
    EXPECT_FALSE(layout.isOverlapping(0, 1));
    EXPECT_TRUE(layout.isOverlapping(0, 2));
    EXPECT_TRUE(layout.isOverlapping(2, 0));
    // Frame 3 lies on frame 2's left edge at x = 1, which does not count as overlapping.
    EXPECT_FALSE(layout.isOverlapping(3, 2));
    int i = -1, j = -1;
    // The pair comes back as 0 and 2, the lower index first.
    ASSERT_TRUE(layout.detectOverlap(i, j));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 2);

    Layout apart;
    apart.addFrame(0, 0, 1, 1);
    apart.addFrame(1, 1, 1, 1);
    // Preset to 7 to show that detectOverlap leaves i and j alone when nothing overlaps.
    i = j = 7;
    EXPECT_FALSE(apart.detectOverlap(i, j));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(j, 7);
    // A Layout filled by addFrame has no popup name and no icon.
    EXPECT_TRUE(apart.popupName.isEmpty());
    EXPECT_EQ(apart.icon, nullptr);
}

TEST_F(LayoutText, IconShowsThePageAndItsFrames)
{
    const Layout layout(QStringLiteral("PW8.5\rPH11\rLO1 1 6.2 4.2"));
    ASSERT_NE(layout.icon, nullptr);
    // 100 pixels for 11 inches is about 9.09 per inch, so 8.5 inches gives 77 pixels, the frame at
    // 1 inch starts at 9, and 6.2 by 4.2 inches gives 56 by 38.
    ASSERT_EQ(layout.icon->size(), QSize(77, 100));
    const QImage& icon = *layout.icon;
    EXPECT_EQ(icon.pixel(0, 0), qRgb(0xB5, 0xB5, 0xB5));
    EXPECT_EQ(icon.pixel(76, 99), qRgb(0xB5, 0xB5, 0xB5));
    EXPECT_EQ(icon.pixel(5, 5), qRgb(0xF2, 0xF2, 0xF2));
    // The frame's outline covers 56 x 38 pixels from (9, 9).
    EXPECT_EQ(icon.pixel(9, 9), qRgb(0xA3, 0xB8, 0xFF));
    EXPECT_EQ(icon.pixel(9 + 55, 9 + 37), qRgb(0xA3, 0xB8, 0xFF));
    // One column past the outline is page colour again.
    EXPECT_EQ(icon.pixel(9 + 56, 9 + 37), qRgb(0xF2, 0xF2, 0xF2));
    // Only the outline is drawn: inside the frame the page colour shows.
    EXPECT_EQ(icon.pixel(20, 20), qRgb(0xF2, 0xF2, 0xF2));
}

TEST_F(LayoutText, IconsOfOddPageSizesStaySmall)
{
    const char* texts[] = {
        "", "PW8.5", "PH11", "PW0.001\rPH1000", "PW100000\rPH0.01\rLO0 0 99999 0.01", "PW1e300\rPH1e-300"};
    // Missing, tiny and huge page sizes all keep the icon 100 high and between 1 and 400 wide.
    for (const char* text : texts) {
        const Layout layout{QString::fromLatin1(text)};
        ASSERT_NE(layout.icon, nullptr) << text;
        EXPECT_EQ(layout.icon->height(), 100) << text;
        EXPECT_GE(layout.icon->width(), 1) << text;
        EXPECT_LE(layout.icon->width(), 400) << text;
    }
}

TEST_F(LayoutText, FreeFormTemplate)
{
    const FreeFormLayout layout(8.5, 11);
    EXPECT_EQ(layout.name, QStringLiteral("Free Form"));
    EXPECT_TRUE(layout.layouts.isEmpty());
    EXPECT_TRUE(layout.popupName.isEmpty());
    ASSERT_NE(layout.icon, nullptr);
    EXPECT_EQ(layout.icon->size(), QSize(77, 100));
    // "FF" in light blue near the middle.
    int blue = 0;
    // Counting exact light-blue pixels shows the lettering is there without pinning its shape.
    for (int y = 30; y < 70; ++y)
        for (int x = 10; x < 67; ++x)
            blue += layout.icon->pixel(x, y) == qRgb(0xA3, 0xB8, 0xFF);
    EXPECT_GT(blue, 20);
}

} // namespace
