#include "model/LayoutFile.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

LayoutValues frame(double x, double y, double width, double height)
{
    LayoutValues values;
    values.x = x;
    values.y = y;
    values.width = width;
    values.height = height;
    return values;
}

TEST(LayoutFileText, ComposesTheLinesAFileHolds)
{
    // Numbers never follow the user's locale.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    const struct { LayoutFile::Contents contents; const char* text; } cases[] = {
        {{QStringLiteral("Family"), 8.5, 11, {frame(0.5, 0.5, 3.5, 5)}}, "NAFamily\rPW8.5\rPH11\rLO0.50 0.50 3.50 5.00"},
        {{QString(), 0, 0, {}}, "NA\rPW0\rPH0"},
        {{QStringLiteral("Two"), 3.937007874015748, 5.5, {frame(1, 1, 4, 3.9370078), frame(0.004, 2.346, 1e3, 0)}},
         "NATwo\rPW3.937007874015748\rPH5.5\rLO1.00 1.00 4.00 3.94\rLO0.00 2.35 1000.00 0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutFile::compose(c.contents), QString::fromUtf8(c.text)) << c.text;
    std::setlocale(LC_ALL, "C");
}

TEST(LayoutFileText, ParseReadsWhatComposeWrites)
{
    const LayoutFile::Contents written{QStringLiteral("Round Trip"), 8.27, 11.69,
                                       {frame(0.25, 0.5, 3.75, 5.25), frame(4, 6, 4, 5)}};
    const LayoutFile::Contents read = LayoutFile::parse(LayoutFile::compose(written));
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.pageWidth, written.pageWidth);
    EXPECT_EQ(read.pageHeight, written.pageHeight);
    ASSERT_EQ(read.frames.size(), 2);
    EXPECT_EQ(read.frames[1].x, 4);
    EXPECT_EQ(read.frames[1].y, 6);
    EXPECT_EQ(read.frames[0].width, 3.75);
    EXPECT_EQ(read.frames[0].height, 5.25);
}

TEST(LayoutFileText, FieldsWithoutALineKeepWhereParsingStarts)
{
    const LayoutFile::Contents start{QStringLiteral("Kept"), 8.5, 11, {frame(1, 1, 1, 1)}};
    const LayoutFile::Contents read = LayoutFile::parse(QStringLiteral("ph14\rLO2 2 2 2\rQQ"), start);
    EXPECT_EQ(read.name, QStringLiteral("Kept"));
    EXPECT_EQ(read.pageWidth, 8.5);
    EXPECT_EQ(read.pageHeight, 14);
    ASSERT_EQ(read.frames.size(), 2);
    EXPECT_EQ(read.frames[1].x, 2);
}

} // namespace
