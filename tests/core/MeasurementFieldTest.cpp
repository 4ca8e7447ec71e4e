/*
 * Tests for MeasurementField: typing, pasting and set text are all cleaned down to digits, points
 * and, in a field that allows negatives, one leading minus. Typed text is held to two decimals and
 * seven characters. The fixture shows and focuses the field so QTest key events reach it. The
 * static stripInvalidNumericCharacters is tested alone, and fieldOpened is checked to be emitted
 * on the first show only.
 */
#include "core/MeasurementField.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Field : public ::testing::Test {
protected:
    void SetUp() override
    {
        field.show();
        field.setFocus();
    }
    MeasurementField field;
};

TEST_F(Field, TypingKeepsOnePointAndTwoDecimals)
{
    // The letter, minus, space, third decimal, second point and "6" are each refused, leaving
    // "12.34".
    QTest::keyClicks(&field, QStringLiteral("12a.3-45 .6"));
    EXPECT_EQ(field.text(), QStringLiteral("12.34"));
    EXPECT_DOUBLE_EQ(field.getValue(), 12.34);
    QTest::keyClick(&field, Qt::Key_Left);
    // The cursor sits between 3 and 4, so a 9 there would still make three decimals.
    QTest::keyClick(&field, Qt::Key_9); // a third decimal, even in the middle
    EXPECT_EQ(field.text(), QStringLiteral("12.34"));
    QTest::keyClick(&field, Qt::Key_Right);
    QTest::keyClick(&field, Qt::Key_Backspace);
    // Backspace at the end leaves "12.3". Left puts the cursor before the 3, so the 9 becomes the
    // first decimal.
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_9);
    EXPECT_EQ(field.text(), QStringLiteral("12.93"));
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.text(), QStringLiteral("12.93"));
}

TEST_F(Field, AtMostSevenCharactersAndEmptyReadsZero)
{
    EXPECT_EQ(field.getValue(), 0);
    QTest::keyClicks(&field, QStringLiteral("123456789"));
    // Keys after the seventh character are dropped.
    EXPECT_EQ(field.text(), QStringLiteral("1234567"));
}

TEST_F(Field, PastedTextIsCleanedAndReported)
{
    QSignalSpy changed(&field, &MeasurementField::fieldTextChanged);
    QApplication::clipboard()->setText(QStringLiteral("12x.5y"));
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral("12.5"));
    EXPECT_GE(changed.count(), 1);

    field.clear();
    QApplication::clipboard()->setText(QStringLiteral("1.2.3"));
    field.paste();
    // Cleaning keeps every point, so a second point survives a paste even though typing refuses
    // it. The value reads only the number before that second point.
    EXPECT_EQ(field.text(), QStringLiteral("1.2.3")); // both points kept
    EXPECT_DOUBLE_EQ(field.getValue(), 1.2);
}

TEST(FieldText, StripKeepsDigitsAndPointsInOrder)
{
    EXPECT_EQ(MeasurementField::stripInvalidNumericCharacters(QStringLiteral("a1b2.3\u00e94,5")),
              QStringLiteral("12.345"));
    // Only ASCII digits are kept, so other scripts' digits are dropped.
    EXPECT_EQ(MeasurementField::stripInvalidNumericCharacters(QStringLiteral("\u0664\u0665")), QString());
}

TEST(FieldText, StripKeepsALeadingMinusOnlyWhenAsked)
{
    const struct {
        const char* text;
        bool keep;
        const char* cleaned;
    } cases[] = {
        {"-8.34", false, "8.34"}, {"-8.34", true, "-8.34"}, {"x-8.34", true, "-8.34"}, {"--8", true, "-8"},
        {"8-3", true, "83"},      {"8.3-", true, "8.3"},    {"-", true, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeasurementField::stripInvalidNumericCharacters(QString::fromLatin1(c.text), c.keep),
                  QString::fromLatin1(c.cleaned))
            << c.text << " " << c.keep;
    }
}

// Text the program sets is cleaned as typed text is: a field for a position
// keeps the sign, a field for a size (the default) drops it as before.
TEST_F(Field, ASignedFieldKeepsTheSignOfSetTypedAndPastedText)
{
    field.setText(QStringLiteral("-8.34"));
    EXPECT_EQ(field.text(), QStringLiteral("8.34"));

    field.setAllowsNegative(true);
    QSignalSpy changed(&field, &MeasurementField::fieldTextChanged);
    field.setText(QStringLiteral("-8.34"));
    EXPECT_EQ(field.text(), QStringLiteral("-8.34"));
    EXPECT_DOUBLE_EQ(field.getValue(), -8.34);
    // Setting text reports one change.
    EXPECT_EQ(changed.count(), 1);

    field.clear();
    QTest::keyClicks(&field, QStringLiteral("1-2"));
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    // The field now holds "12", so a minus at the end is refused; the two Left keys reach position
    // 0, and the second minus there is refused because the text is already signed.
    QTest::keyClick(&field, Qt::Key_Minus); // not after the digits
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClick(&field, Qt::Key_Minus);
    QTest::keyClick(&field, Qt::Key_Minus);
    EXPECT_EQ(field.text(), QStringLiteral("-12"));
    EXPECT_DOUBLE_EQ(field.getValue(), -12);

    field.clear();
    QApplication::clipboard()->setText(QStringLiteral("x-2.5-"));
    field.paste();
    EXPECT_EQ(field.text(), QStringLiteral("-2.5"));

    // Taking the permission back cleans what the field holds.
    field.setAllowsNegative(false);
    EXPECT_EQ(field.text(), QStringLiteral("2.5"));
}

TEST(FieldOpen, OpenedOnceWhenFirstShown)
{
    MeasurementField field;
    QSignalSpy opened(&field, &MeasurementField::fieldOpened);
    field.show();
    field.hide();
    field.show();
    // hide and show again do not emit fieldOpened a second time.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(field.maxLength(), 7);
}

} // namespace
