/*
 * Tests the text form of a layout and its checks. LayoutFile::compose writes carriage-return
 * separated lines: NA with the name, PW and PH with the page size, then one LO line per frame.
 * LayoutFile::parse reads such text back, optionally over starting contents. valadateLayout
 * reports whether text is acceptable, the first bad line and a message. normalizeLineEndings turns
 * other line ends into the carriage returns the other three work with.
 */
#include "model/LayoutFile.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

// Sets only the four values a LO line carries; any other LayoutValues fields keep their defaults.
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
    // Page width and height are written with every digit they need (3.937007874015748 stays
    // whole), while frame values are rounded to two decimals (3.9370078 gives 3.94, 2.346 gives
    // 2.35). With no frames there are no LO lines, and an empty name still gives a bare NA line.
    const struct {
        LayoutFile::Contents contents;
        const char* text;
    } cases[] = {
        {{QStringLiteral("Family"), 8.5, 11, {frame(0.5, 0.5, 3.5, 5)}},
         "NAFamily\rPW8.5\rPH11\rLO0.50 0.50 3.50 5.00"},
        {{QString(), 0, 0, {}}, "NA\rPW0\rPH0"},
        {{QStringLiteral("Two"), 3.937007874015748, 5.5, {frame(1, 1, 4, 3.9370078), frame(0.004, 2.346, 1e3, 0)}},
         "NATwo\rPW3.937007874015748\rPH5.5\rLO1.00 1.00 4.00 3.94\rLO0.00 2.35 1000.00 0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutFile::compose(c.contents), QString::fromUtf8(c.text)) << c.text;
    // Puts the C locale back so later tests do not run under the German one.
    std::setlocale(LC_ALL, "C");
}

TEST(LayoutFileText, ParseReadsWhatComposeWrites)
{
    // Frame values have exact two-decimal forms so they survive LO's rounding and can be compared
    // with ==.
    const LayoutFile::Contents written{
        QStringLiteral("Round Trip"), 8.27, 11.69, {frame(0.25, 0.5, 3.75, 5.25), frame(4, 6, 4, 5)}};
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
    // Parsing starts from start: the lower-case ph line replaces only the page height, the LO line
    // is added after the existing frame, and the unknown QQ line changes nothing.
    const LayoutFile::Contents read = LayoutFile::parse(QStringLiteral("ph14\rLO2 2 2 2\rQQ"), start);
    EXPECT_EQ(read.name, QStringLiteral("Kept"));
    EXPECT_EQ(read.pageWidth, 8.5);
    EXPECT_EQ(read.pageHeight, 14);
    ASSERT_EQ(read.frames.size(), 2);
    EXPECT_EQ(read.frames[1].x, 2);
}

TEST(LayoutValidation, EveryRuleWithItsMessage)
{
    // Each case gives the expected result, the line of the first fault (0 when valid) and its
    // message (empty when valid).
    const struct {
        const char* text;
        bool valid;
        int line;
        const char* message;
    } cases[] = {
        {"", true, 0, ""},
        {"\r  \r", true, 0, ""},
        {"NA\rPW8.5\rPH11\r", true, 0, ""},
        {"PW0", false, 1, "Page width value out of range."},
        {"PW-1", false, 1, "Page width value out of range."},
        {"PWabc", false, 1, "Page width value out of range."},
        {"PW8.5in", true, 0, ""},
        {"PH0", false, 1, "Page height value out of range."},
        {"LO0.00 0.00 1.00 1.00", true, 0, ""},
        {"LO-1 0 1 1", false, 1, "Invalid layout, \"Left\" out of range."},
        {"LO0 -1 1 1", false, 1, "Invalid layout, \"Top\" out of range."},
        {"LO0 0 0 -1", false, 1, "Invalid layout, \"Width\" out of range."},
        {"LO0 0 1 0", false, 1, "Invalid layout, \"Height\" out of range."},
        // A frame is drawn at 72 pixels per inch: less than one pixel would be no frame at all.
        {"LO0 0 0.01 1", false, 1, "Invalid layout, \"Width\" less than one point (1/72 inch)."},
        {"LO0 0 1 0.0138", false, 1, "Invalid layout, \"Height\" less than one point (1/72 inch)."},
        {"LO0 0 0.01 0", false, 1, "Invalid layout, \"Width\" less than one point (1/72 inch)."},
        {"LO0 0 0.0139 0.0139", true, 0, ""},
        {"LO1 2 3 4 5", false, 1, "Invalid layout, not enough values present."},
        {"LO 1 2 3 4", false, 1, "Invalid layout, not enough values present."},
        {"LO1  2 3 4", false, 1, "Invalid layout, not enough values present."},
        {"LO1 2 3", false, 1, "Invalid layout, not enough values present."},
        {" NAx", false, 1, "Invalid token found."},
        {"X", false, 1, "Invalid token found."},
        {"\rNAok\rXXbad\rPW0", false, 3, "Invalid token found."},
        {"na lower case\rpw8.5\rlo0 0 1 1", true, 0, ""},
    };
    for (const auto& c : cases) {
        int line = -1;
        // Both outputs start with values no case expects, which shows they are written even when
        // the text is valid.
        QString message = QStringLiteral("stale");
        EXPECT_EQ(LayoutFile::valadateLayout(QString::fromLatin1(c.text), line, message), c.valid) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(message, QString::fromLatin1(c.message)) << c.text;
    }
}

TEST(LayoutValidation, LineEndsBecomeCarriageReturns)
{
    EXPECT_EQ(LayoutFile::normalizeLineEndings(QStringLiteral("a\r\nb\r\nc")), QStringLiteral("a\rb\rc"));
    EXPECT_EQ(LayoutFile::normalizeLineEndings(QStringLiteral("a\nb\n")), QStringLiteral("a\rb\r"));
    EXPECT_EQ(LayoutFile::normalizeLineEndings(QStringLiteral("a\rb")), QStringLiteral("a\rb"));
    // The CRLF pair becomes one carriage return and the lone LF another, so two remain.
    EXPECT_EQ(LayoutFile::normalizeLineEndings(QStringLiteral("a\n\r\nb")), QStringLiteral("a\r\rb"));
}

} // namespace
