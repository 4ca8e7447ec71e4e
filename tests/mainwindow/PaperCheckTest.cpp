// The paper-size check: which printer papers a document's paper accepts.
#include "mainwindow/PaperCheck.h"

#include <gtest/gtest.h>

namespace {

struct RangeCase {
    double expected;
    double actual;
    bool inRange;
};

TEST(PaperCheck, ToleranceIsTwoPerCentBothBoundsIncluded)
{
    const RangeCase cases[] = {
        {10, 10, true},     {10, 9.8, true},   {10, 10.2, true},    {10, 9.79, false}, {10, 10.21, false},
        {8.5, 8.26, false}, {8.3, 8.26, true}, {11.7, 11.69, true}, {0, 0, true},      {0, 0.001, false},
    };
    for (const RangeCase& c : cases)
        EXPECT_EQ(PaperCheck::dimensionInRange(c.expected, c.actual), c.inRange) << c.expected << " vs " << c.actual;
}

struct FitCase {
    const char* what;
    double width, height;           // the document's paper
    double paperWidth, paperHeight; // the printer's
    PaperCheck::Fit fit;
};

// Upright wins when both orientations fit, as the square case shows. Turned compares the
// document's width with the printer's height and the height with the width, so 8.5 x 11 against 11
// x 9 fails because 9 is 0.5 off 8.5.
TEST(PaperCheck, UprightTurnedOrMismatch)
{
    using F = PaperCheck::Fit;
    const FitCase cases[] = {
        {"letter on letter", 8.5, 11, 8.5, 11, F::Upright},
        {"letter on letter turned", 8.5, 11, 11, 8.5, F::Turned},
        {"A4 table size on real A4", 8.3, 11.7, 8.26, 11.69, F::Upright},
        {"A4 table size on real A4 turned", 8.3, 11.7, 11.69, 8.26, F::Turned},
        {"letter on A4", 8.5, 11, 8.26, 11.69, F::Mismatch},
        {"landscape custom paper on portrait sheet", 11, 8.5, 8.5, 11, F::Turned},
        {"square paper prints upright", 8, 8, 8, 8, F::Upright},
        {"width fits, height does not", 8.5, 11, 8.5, 14, F::Mismatch},
        {"only the height would fit turned", 8.5, 11, 11, 9, F::Mismatch},
        {"zero size paper never fits", 0, 0, 8.5, 11, F::Mismatch},
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(PaperCheck::fit(c.width, c.height, c.paperWidth, c.paperHeight), c.fit) << c.what;
}

// The texts are compared exactly, as the user sees them.
TEST(PaperCheck, MessagesAreTheUsersWords)
{
    EXPECT_EQ(PaperCheck::noPageSizeMessage(), QStringLiteral("No page size specified."));
    EXPECT_EQ(PaperCheck::mismatchMessage(),
              QStringLiteral("The paper size does not match the printer's current paper size."));
}

} // namespace
