/*
 * Checks PageSizeTag's text form. A tag encodes to one blank-free token whose base64-decoded text
 * is four blank-separated fields: name, width, height and custom flag. decode restores every
 * field, or leaves the tag untouched when it fails. listFromStored splits a stored string on
 * blanks and drops tokens that do not decode. isPage compares sizes exactly and never tries the
 * page turned.
 */
#include "model/PageSizeTag.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSizeTag, EncodingRoundTrips)
{
    // Cases: a plain name, a non-ASCII UTF-8 name holding two blanks in a row, and an empty name.
    const struct {
        const char* name;
        double w, h;
        bool custom;
    } cases[] = {
        {"My paper", 4.5, 6.25, true},
        {"caf\xc3\xa9 \xe4\xb8\xad  two blanks", 8.5, 11, false},
        {"", 3, 5, true},
    };
    for (const auto& c : cases) {
        const PageSizeTag tag(c.w, c.h, QString::fromUtf8(c.name), c.custom);
        const QString encoded = tag.encode();
        // A blank would break listFromStored, which splits stored tags on blanks.
        EXPECT_FALSE(encoded.contains(QLatin1Char(' ')));
        // Starts from different values and the opposite flag, so each field must really be
        // overwritten by decode.
        PageSizeTag back(1, 1, QStringLiteral("old"), !c.custom);
        ASSERT_TRUE(back.decode(encoded)) << c.name;
        EXPECT_EQ(back.name, QString::fromUtf8(c.name));
        EXPECT_EQ(back.width, c.w);
        EXPECT_EQ(back.height, c.h);
        EXPECT_EQ(back.custom, c.custom);
    }
}

TEST(PageSizeTag, TheInnerTextIsFourBlankSeparatedFields)
{
    const PageSizeTag tag(4.5, 6.25, QStringLiteral("My paper"), true);
    const QByteArray inner = QByteArray::fromBase64(tag.encode().toLatin1());
    EXPECT_EQ(inner, QByteArray("TXkgcGFwZXI= 4.5 6.25 true"));
    // With an empty name the first field is empty, and the text begins with the separating blank.
    const QByteArray empty = QByteArray::fromBase64(PageSizeTag(1, 2, QString(), false).encode().toLatin1());
    EXPECT_EQ(empty, QByteArray(" 1 2 false"));
}

TEST(PageSizeTag, StoredValuesSkipEntriesThatDoNotDecode)
{
    const QString a = PageSizeTag(4, 6, QStringLiteral("A"), true).encode();
    const QString b = PageSizeTag(5, 7, QStringLiteral("B"), true).encode();
    // Only three fields, so this token must be rejected.
    const QString threeFields = QString::fromLatin1(QByteArray("QQ== 4 6").toBase64());
    // Five fields still decode. The extra field is ignored, and only the exact word true sets
    // custom.
    const QString yes = QString::fromLatin1(QByteArray("QQ== 4 6 yes extra").toBase64());

    EXPECT_TRUE(PageSizeTag::listFromStored(QString()).isEmpty());
    const QList<PageSizeTagPtr> two = PageSizeTag::listFromStored(a + QLatin1Char(' ') + b);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0]->name, QStringLiteral("A"));
    EXPECT_EQ(two[1]->name, QStringLiteral("B"));

    const QList<PageSizeTagPtr> mixed =
        PageSizeTag::listFromStored(threeFields + QStringLiteral(" not*base64 ") + a + QStringLiteral("  ") + yes);
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[0]->name, QStringLiteral("A"));
    EXPECT_FALSE(mixed[1]->custom); // "yes" is not "true"

    PageSizeTag untouched(1, 2, QStringLiteral("kept"), true);
    // A failed decode keeps every previous field.
    EXPECT_FALSE(untouched.decode(threeFields));
    EXPECT_EQ(untouched.name, QStringLiteral("kept"));
    EXPECT_EQ(untouched.width, 1);
}

TEST(PageSizeTag, IsPageComparesExactlyWithoutTurning)
{
    const PageSizeTag tag(8.5, 11, QStringLiteral("Letter"), false);
    EXPECT_TRUE(tag.isPage(8.5, 11));
    // Width and height are swapped here, so there is no match.
    EXPECT_FALSE(tag.isPage(11, 8.5));
}

} // namespace
