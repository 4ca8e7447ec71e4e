/*
 * Tests for the paper-size table, unit-aware number and label formatting, frame IDs and colours,
 * and the numeric key filter in Globals. The paper tests rebuild the table through the fixture's
 * build, which sets App::useInches first because the names are made when the table loads. The
 * other tests set useInches themselves and set it back to inches. Rules that read best as data are
 * kept in tables of cases, so each row can be read alone.
 */
#include "core/Globals.h"
#include "app/App.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// The paper-size table in a chosen unit, with no stored preferences.
class PaperSizes : public ::testing::Test {
protected:
    // Starts each test with no stored preferences, so the popups select by their own rules rather
    // than a leftover default.
    void SetUp() override { App::instance()->resetState(); }
    // Restores inches and rebuilds the table so tests that run later see the inch names.
    void TearDown() override
    {
        App::instance()->useInches = true;
        Globals::loadPaperSizes();
    }
    void build(bool inches)
    {
        App::instance()->useInches = inches;
        Globals::loadPaperSizes();
    }
};

// One built-in paper: its name in each unit and its lengths, which stay in inches whichever unit
// names it.
struct PaperCase {
    const char* inches;
    const char* centimetres;
    double width;
    double height;
};

// Rows in the order the table holds them. Each centimetre name is the inch length times 2.54,
// rounded to two places: 33.1 × 2.54 = 84.074 gives "84.07".
const PaperCase kPapers[] = {
    {"ANSI A - 8.50 x 11 in", "ANSI A - 21.59 x 27.94 cm", 8.5, 11},
    {"ANSI B - 11 x 17 in", "ANSI B - 27.94 x 43.18 cm", 11, 17},
    {"ANSI C - 17 x 22 in", "ANSI C - 43.18 x 55.88 cm", 17, 22},
    {"ANSI D - 22 x 34 in", "ANSI D - 55.88 x 86.36 cm", 22, 34},
    {"ANSI E - 34 x 44 in", "ANSI E - 86.36 x 111.76 cm", 34, 44},
    {"US Legal - 8.50 x 14 in", "US Legal - 21.59 x 35.56 cm", 8.5, 14},
    {"ISO A0 - 33.10 x 46.80 in", "ISO A0 - 84.07 x 118.87 cm", 33.1, 46.8},
    {"ISO A1 - 23.40 x 33.10 in", "ISO A1 - 59.44 x 84.07 cm", 23.4, 33.1},
    {"ISO A2 - 16.50 x 23.40 in", "ISO A2 - 41.91 x 59.44 cm", 16.5, 23.4},
    {"ISO A3 - 11.70 x 16.50 in", "ISO A3 - 29.72 x 41.91 cm", 11.7, 16.5},
    {"ISO A4 - 8.30 x 11.70 in", "ISO A4 - 21.08 x 29.72 cm", 8.3, 11.7},
    {"ISO A5 - 5.80 x 8.30 in", "ISO A5 - 14.73 x 21.08 cm", 5.8, 8.3},
    {"ISO A6 - 4.10 x 5.80 in", "ISO A6 - 10.41 x 14.73 cm", 4.1, 5.8},
    {"ISO A7 - 2.90 x 4.10 in", "ISO A7 - 7.37 x 10.41 cm", 2.9, 4.1},
    {"ISO A8 - 2 x 2.90 in", "ISO A8 - 5.08 x 7.37 cm", 2, 2.9},
    {"ISO A9 - 1.50 x 2 in", "ISO A9 - 3.81 x 5.08 cm", 1.5, 2},
    {"ISO A10 - 1 x 1.50 in", "ISO A10 - 2.54 x 3.81 cm", 1, 1.5},
};

TEST_F(PaperSizes, SeventeenBuiltInSizesInBothUnits)
{
    for (bool inches : {true, false}) {
        build(inches);
        // ASSERT rather than EXPECT, since the loop below indexes all 17 rows.
        ASSERT_EQ(Globals::psLookup.size(), 17);
        for (int i = 0; i < 17; ++i) {
            const PageSizeTagPtr& tag = Globals::psLookup[i];
            EXPECT_EQ(tag->name, QString::fromLatin1(inches ? kPapers[i].inches : kPapers[i].centimetres));
            // Exact comparison works because the stored lengths are expected to be the same
            // literals as the table, not converted back from centimetres.
            EXPECT_EQ(tag->width, kPapers[i].width);
            EXPECT_EQ(tag->height, kPapers[i].height);
            EXPECT_FALSE(tag->custom);
        }
    }
}

TEST_F(PaperSizes, LookupByLengthsAndByName)
{
    build(true);
    EXPECT_EQ(Globals::lookupPageSize(8.5, 11), QStringLiteral("ANSI A - 8.50 x 11 in"));
    // Lengths match only in the order given; swapped, they fall back to "width x height" with the
    // numbers in their shortest form ("8.5", not "8.50").
    EXPECT_EQ(Globals::lookupPageSize(11, 8.5), QStringLiteral("11 x 8.5")); // never turned
    EXPECT_EQ(Globals::lookupPageSize(Val(QStringLiteral("8.3")), Val(QStringLiteral("11.7"))),
              QStringLiteral("ISO A4 - 8.30 x 11.70 in"));
    // A size near A4 but not equal to the table's lengths is not rounded onto it.
    EXPECT_EQ(Globals::lookupPageSize(8.2677, 11.6929), QStringLiteral("8.2677 x 11.6929"));

    // Starting at -1 shows that a failed lookup writes zeros rather than leaving the outputs
    // alone.
    double w = -1, h = -1;
    // Only the whole name matches, so the bare prefix "ANSI A" finds nothing.
    Globals::lookupPageSize(QStringLiteral("ANSI A"), w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    Globals::lookupPageSize(QStringLiteral("ISO A4 - 8.30 x 11.70 in"), w, h);
    EXPECT_EQ(w, 8.3);
    EXPECT_EQ(h, 11.7);
}

TEST_F(PaperSizes, PopupsSortedOrInTableOrder)
{
    build(true);
    QComboBox popup;
    // The "valid" popup keeps table order and selects the first row.
    Globals::loadValidPaperSizesPopup(&popup);
    ASSERT_EQ(popup.count(), 17);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("ANSI A - 8.50 x 11 in"));
    EXPECT_EQ(popup.itemText(16), QStringLiteral("ISO A10 - 1 x 1.50 in"));
    EXPECT_EQ(popup.currentIndex(), 0);

    Globals::loadPaperSizesPopup(&popup); // no stored default
    EXPECT_EQ(popup.currentIndex(), 0);
    // Case-insensitive order: each item compares less than or equal to the next.
    for (int i = 1; i < popup.count(); ++i)
        EXPECT_LE(popup.itemText(i - 1).compare(popup.itemText(i), Qt::CaseInsensitive), 0);

    // The stored default paper is the row of that text, wherever the sort put it; a name
    // stored while the other unit was in use finds its paper by name; an unknown paper, the first row.
    App::instance()->loadPreferences();
    // Each case pairs a stored default with the row it should select. A centimetre name or a
    // different case finds the same paper by the text before " - ". An unknown or empty name falls
    // back to the first row, which after sorting is ANSI A.
    const struct {
        const char* stored;
        const char* selected;
    } cases[] = {
        {"ISO A4 - 8.30 x 11.70 in", "ISO A4 - 8.30 x 11.70 in"},
        {"US Legal - 8.50 x 14 in", "US Legal - 8.50 x 14 in"},
        {"ISO A4 - 21.08 x 29.72 cm", "ISO A4 - 8.30 x 11.70 in"},
        {"iso a10 - 2.54 x 3.81 cm", "ISO A10 - 1 x 1.50 in"},
        {"Poster - 20 x 30 in", "ANSI A - 8.50 x 11 in"},
        {"", "ANSI A - 8.50 x 11 in"},
    };
    for (const auto& c : cases) {
        // Stored one case at a time. The popup is rebuilt each time, and the count check shows
        // that rebuilding replaces the items rather than adding to them.
        App::instance()->prefs()->setPreference(QLatin1String(PreferenceKeys::kDefaultPaperSize),
                                                QString::fromLatin1(c.stored), false);
        Globals::loadPaperSizesPopup(&popup);
        EXPECT_EQ(popup.count(), 17);
        EXPECT_EQ(popup.currentText(), QString::fromLatin1(c.selected)) << c.stored;
    }
    // Clears the defaults stored here so they do not reach other tests.
    App::instance()->resetState();
}

TEST(Formatting, NumbersAndLabelsInBothUnits)
{
    App* app = App::instance();
    app->useInches = true;
    // In the arguments, the second one forces two decimals on whole numbers and the third adds the
    // unit. A fraction always gets two decimals, as 8.5 gives "8.50 in".
    EXPECT_EQ(Globals::formatNumber(11, false, false), QStringLiteral("11"));
    EXPECT_EQ(Globals::formatNumber(11, true, false), QStringLiteral("11.00"));
    EXPECT_EQ(Globals::formatNumber(8.5, false, true), QStringLiteral("8.50 in"));
    // The last argument puts the smaller length first; false keeps the order given.
    EXPECT_EQ(Globals::formatLabel(11, 8.5, true), QStringLiteral("8.50 x 11 in"));
    EXPECT_EQ(Globals::formatLabel(11, 8.5, false), QStringLiteral("11 x 8.50 in"));
    EXPECT_EQ(Globals::formatLabel(5, 5, true), QStringLiteral("5 x 5 in"));
    EXPECT_EQ(Globals::measurementLabel(), QStringLiteral("in"));
    app->useInches = false;
    // Lengths are inches and are converted for display: 10 × 2.54 = 25.4 shows as "25.40 cm", and
    // 50 × 2.54 = 127 is whole, so it shows bare.
    EXPECT_EQ(Globals::formatNumber(10, false, true), QStringLiteral("25.40 cm"));
    EXPECT_EQ(Globals::formatNumber(11, false, false), QStringLiteral("27.94"));
    EXPECT_EQ(Globals::formatNumber(50, false, false), QStringLiteral("127"));
    EXPECT_EQ(Globals::measurementLabel(), QStringLiteral("cm"));
    app->useInches = true;
    // The two conversions undo each other to within a few units in the last place.
    EXPECT_DOUBLE_EQ(Globals::cmToInches(Globals::inchesToCm(3.25)), 3.25);
}

TEST(Formatting, SameTextsUnderAGermanLocale)
{
    // Under this locale the C library writes a comma for the decimal point. The expected texts
    // keep points, so the formatting must not follow the C locale.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "./test makes the de_DE.UTF-8 locale";
    App::instance()->useInches = false;
    EXPECT_EQ(Globals::formatLabel(8.5, 11, false), QStringLiteral("21.59 x 27.94 cm"));
    App::instance()->useInches = true;
    EXPECT_EQ(Globals::formatNumber(8.5, false, true), QStringLiteral("8.50 in"));
    EXPECT_EQ(Globals::lookupPageSize(4.25, 5.5), QStringLiteral("4.25 x 5.5"));
    // Puts back the "C" locale so later tests are not affected.
    std::setlocale(LC_ALL, "C");
}

TEST(FrameIds, CountUpAndColoursAreAGreyRamp)
{
    // Earlier tests may already have taken IDs, so only the step of one between calls is checked.
    const int32_t first = Globals::getNextID();
    EXPECT_EQ(Globals::getNextID(), first + 1);
    Globals::computeFrameColors();
    ASSERT_EQ(Globals::maskBorderColors.size(), 7);
    // Each expected grey is i × 255 / 7 with the fraction dropped: 3 × 255 / 7 = 109.3 gives 109.
    const int greys[] = {0, 36, 72, 109, 145, 182, 218};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Globals::maskBorderColors[i], QColor(greys[i], greys[i], greys[i])) << i;
    EXPECT_EQ(Globals::borderColor, QColor(0, 127, 255));
}

TEST(NumericKeys, DecimalsPointsAndControlKeys)
{
    // The function returns true when it refuses the key. start and length give the selection that
    // the key would replace, and the 2 passed below is the number of decimals allowed.
    const struct {
        const char* text;
        int start;
        int length;
        int key;
        bool refused;
    } cases[] = {
        {"1.2", 3, 0, Qt::Key_3, false},          {"1.23", 4, 0, Qt::Key_4, true},
        {"12", 2, 0, Qt::Key_Period, false},      {"1.5", 0, 0, Qt::Key_Period, true},
        {"1.5", 3, 0, Qt::Key_Period, true},      {"1.5", 0, 3, Qt::Key_Period, false},
        {"123", 0, 0, Qt::Key_Period, true},      {"123", 1, 0, Qt::Key_Period, false},
        {"0.25", 2, 2, Qt::Key_7, false},         {"12", 2, 0, Qt::Key_A, true},
        {"12", 2, 0, Qt::Key_Space, true},        {"12", 2, 0, Qt::Key_Minus, true},
        {"12", 2, 0, Qt::Key_Comma, true},        {"12", 2, 0, Qt::Key_Return, true},
        {"1.23", 4, 0, Qt::Key_Backspace, false}, {"1.23", 4, 0, Qt::Key_Delete, false},
        {"1.23", 4, 0, Qt::Key_Tab, false},       {"1.23", 4, 0, Qt::Key_Left, false},
        {"1.23", 4, 0, Qt::Key_Up, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Globals::isValidNumericKey(QString::fromLatin1(c.text), c.start, c.length, c.key, Qt::NoModifier, 2),
                  c.refused)
            << c.text << " key " << c.key;
    }
}

// A field for a position takes one minus sign, in front; a field for a size
// takes none, as before.
TEST(NumericKeys, MinusOnlyInFrontAndOnlyWhereAllowed)
{
    // allowMinus lets a minus in only at position 0, and only when no sign is left after the
    // selection is replaced. The existing decimal rules still apply after the sign.
    const struct {
        const char* text;
        int start;
        int length;
        int key;
        bool allowMinus;
        bool refused;
    } cases[] = {
        {"", 0, 0, Qt::Key_Minus, true, false},
        {"8.34", 0, 0, Qt::Key_Minus, true, false},
        {"8.34", 1, 0, Qt::Key_Minus, true, true},
        {"8.34", 4, 0, Qt::Key_Minus, true, true},
        {"-8.34", 0, 0, Qt::Key_Minus, true, true},
        {"-8.34", 0, 1, Qt::Key_Minus, true, false}, // replaces the sign
        {"-8.34", 0, 5, Qt::Key_Minus, true, false}, // replaces everything
        {"-8.34", 0, 0, Qt::Key_1, true, true},      // nothing before the sign
        {"-8.34", 0, 0, Qt::Key_Period, true, true},
        {"-8.34", 0, 1, Qt::Key_1, true, false}, // the sign selected and typed over
        {"-8", 1, 0, Qt::Key_1, true, false},
        {"-8", 2, 0, Qt::Key_Period, true, false},
        {"-8.3", 4, 0, Qt::Key_4, true, false},
        {"-8.34", 5, 0, Qt::Key_5, true, true}, // a third decimal stays refused
        {"", 0, 0, Qt::Key_Minus, false, true},
        {"8.34", 0, 0, Qt::Key_Minus, false, true},
        {"8.34", 0, 0, Qt::Key_Plus, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Globals::isValidNumericKey(QString::fromLatin1(c.text), c.start, c.length, c.key, Qt::NoModifier, 2,
                                             c.allowMinus),
                  c.refused)
            << c.text << " at " << c.start << "+" << c.length << " key " << c.key << " allowed " << c.allowMinus;
    }
}

} // namespace
