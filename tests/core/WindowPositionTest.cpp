/*
 * Tests the text form of window bounds: encode writes x, y, width and height separated by single
 * spaces. decode trims the text and needs exactly four fields with single spaces between them,
 * otherwise it gives nothing. It clamps the size between the smallest and largest sizes given and
 * the position to a fixed distance either way.
 */
#include "core/WindowPosition.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

const QSize kSmallest(500, 300);
const QSize kLargest(3000, 2000);

TEST(WindowPositionTest, EncodeIsFourNumbersApart)
{
    EXPECT_EQ(WindowPosition::encode(QRect(120, 44, 834, 682)), QStringLiteral("120 44 834 682"));
    EXPECT_EQ(WindowPosition::encode(QRect(-20, 0, 500, 300)), QStringLiteral("-20 0 500 300"));
}

TEST(WindowPositionTest, DecodeReadsBackWhatEncodeWrote)
{
    for (const QRect& bounds : {QRect(120, 44, 834, 682), QRect(-20, -7, 500, 300), QRect(0, 0, 3000, 2000)})
        EXPECT_EQ(WindowPosition::decode(WindowPosition::encode(bounds), kSmallest, kLargest), bounds);
}

TEST(WindowPositionTest, DecodeKeepsDamagedEntriesSane)
{
    // kFar is 16,777,216, the limit on the position in both directions. Fields that are not
    // numbers read as 0, so "a b c d" gives a position of 0,0 and the smallest size.
    constexpr int kFar = 1 << 24;
    const struct {
        const char* stored;
        std::optional<QRect> expected;
    } cases[] = {
        {" 10 20 600 400 ", QRect(10, 20, 600, 400)},
        {"10 20 30 40", QRect(10, 20, 500, 300)},
        {"10 20 30", std::nullopt},
        {"10  20 30 40", std::nullopt},
        {"10 20 30 40 50", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"a b c d", QRect(0, 0, 500, 300)},
        {"2147483647 -2147483648 600 400", QRect(kFar, -kFar, 600, 400)},
        {"1e300 -1e300 600 400", QRect(kFar, -kFar, 600, 400)},
        {"10 20 99999999999 1e300", QRect(10, 20, 3000, 2000)},
        {"10 20 -600 nan", QRect(10, 20, 500, 300)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPosition::decode(QString::fromLatin1(c.stored), kSmallest, kLargest), c.expected) << c.stored;
}

TEST(WindowPositionTest, ScreensSmallerThanTheSmallestWindowKeepTheSmallest)
{
    // When the largest size given is below the smallest, the smallest wins in both directions.
    EXPECT_EQ(WindowPosition::decode(QStringLiteral("0 0 900 900"), kSmallest, QSize(100, 100)), QRect(0, 0, 500, 300));
}

} // namespace
