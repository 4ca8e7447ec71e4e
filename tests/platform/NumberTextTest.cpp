/*
 * Checks number text conversions while the C locale uses a decimal comma. Str gives the shortest
 * text that reads back to the same double, Format rounds to a digit pattern, and Val reads only a
 * leading number with a point as the separator. It then checks toInt32's truncation and
 * saturation, Cipher's rc4 and its strict base64, and that PictureOpener refuses what is not a
 * picture and gives opaque RGB32 pictures.
 */
#include "platform/NumberText.h"
#include "platform/Cipher.h"
#include "platform/PictureOpener.h"

#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// The C library's locale set to one with a decimal comma for the test's time.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setlocale returns null when the locale is not installed. The assert stops the test
        // there, because the cases would otherwise run under the C locale and show nothing about a
        // comma locale.
        const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
        ASSERT_NE(set, nullptr) << "the de_DE.UTF-8 locale is missing (./test makes it)";
    }
    // The C locale is put back so later tests in the process do not inherit the comma.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(GermanLocale, StrIsShortestExactText)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {8.5, "8.5"}, {11, "11"},           {100 / 25.4, "3.937007874015748"}, {0, "0"}, {-2.25, "-2.25"},
        {0.1, "0.1"}, {1234567, "1234567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str(c.value), QString::fromLatin1(c.text));
        // Reading the text back gives the exact double; for example, 100 / 25.4 needs all 16
        // significant digits shown.
        EXPECT_EQ(Val(Str(c.value)), c.value);
    }
}

TEST_F(GermanLocale, FormatRoundsToThePattern)
{
    const struct {
        double value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {8.5, "0.00", "8.50"}, {3.14159, "0.00", "3.14"}, {2.005, "0.00", "2.01"},  {-0.001, "0.00", "0.00"},
        {11, "0", "11"},       {7, "000000", "000007"},   {21.59, "0.00", "21.59"}, {-1.5, "0.00", "-1.50"},
    };
    // 2.005 as a double lies just below 2.005, yet it must give "2.01", and -0.001 must give
    // "0.00" with no minus sign.
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " " << c.pattern;
}

TEST_F(GermanLocale, ValReadsTheLeadingNumber)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"8.5", 8.5}, {"  11 x", 11}, {"3,5", 3}, {"abc", 0}, {"", 0},  {"-2.5in", -2.5},
        {".5", 0.5},  {"1e3", 1000},  {"1e", 1},  {"+4", 4},  {"-", 0},
    };
    // The comma in "3,5" ends the number even under this locale, so it gives 3. In "1e" the
    // exponent marker with no digits is dropped, giving 1. A lone sign gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace

TEST(NumberText, ToInt32TruncatesAndSaturates)
{
    // Values truncate toward zero, NaN gives 0, and values out of range, infinities included,
    // saturate at the int32 limits.
    EXPECT_EQ(toInt32(2.9), 2);
    EXPECT_EQ(toInt32(-2.9), -2);
    EXPECT_EQ(toInt32(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(toInt32(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(toInt32(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(toInt32(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
}

TEST(Cipher, Rc4MatchesTheKnownVectors)
{
    // Published test vectors of the cipher.
    EXPECT_EQ(Cipher::rc4("Key", "Plaintext").toHex(), QByteArray("bbf316e8d940af0ad3"));
    EXPECT_EQ(Cipher::rc4("Wiki", "pedia").toHex(), QByteArray("1021bf0420"));
    const QByteArray data = "round trip \r with bytes \0\xff";
    // Applying rc4 twice with the same key gives back the input.
    EXPECT_EQ(Cipher::rc4("k", Cipher::rc4("k", data)), data);
}

TEST(Cipher, Base64DecodingIsStrict)
{
    // Decoding returns no value, rather than partial bytes, for a character outside the alphabet
    // or for data after the padding.
    EXPECT_EQ(Cipher::decodeBase64("aGVsbG8="), std::optional<QByteArray>("hello"));
    EXPECT_EQ(Cipher::encodeBase64("hello"), QByteArray("aGVsbG8="));
    EXPECT_FALSE(Cipher::decodeBase64("a*b=").has_value());
    EXPECT_FALSE(Cipher::decodeBase64("aGVsbG8=x").has_value());
}

TEST(PictureOpener, RefusesWhatIsNotAPictureFile)
{
    QTemporaryDir dir;
    // A named pipe, a folder, a link to /dev/zero and a file of junk bytes each give null, even
    // when the name ends in a picture extension.
    const QString pipe = dir.filePath("x.png");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    QString error;
    EXPECT_EQ(PictureOpener::open(pipe, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(PictureOpener::open(dir.path()), nullptr);
    QFile::link("/dev/zero", dir.filePath("zero.jpg"));
    EXPECT_EQ(PictureOpener::open(dir.filePath("zero.jpg")), nullptr);
    QFile junk(dir.filePath("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\x89PNG\r\n\x1a\n garbage");
    junk.close();
    EXPECT_EQ(PictureOpener::open(junk.fileName(), &error), nullptr);
}

TEST(PictureOpener, GivesAnOpaqueWorkingPicture)
{
    QTemporaryDir dir;
    // Fully transparent except one opaque red pixel: the opened picture is RGB32 and the same
    // size, the red is kept, and the transparent pixels read white.
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    const QString path = dir.filePath("photo.png");
    ASSERT_TRUE(image.save(path));
    PicturePtr picture = PictureOpener::open(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->format(), QImage::Format_RGB32);
    EXPECT_EQ(picture->size(), QSize(4, 2));
    EXPECT_EQ(picture->pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture->pixel(3, 1), qRgb(255, 255, 255));
}
