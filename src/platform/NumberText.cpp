/*
 * Converts numbers to and from text in a fixed C-locale form: Str and Format write numbers, Val
 * reads the leading number of a text, and toInt32 narrows a double with saturation. Non-finite
 * values have fixed spellings that Format passes on through Str.
 */
#include "platform/NumberText.h"

#include <QLocale>
#include <cmath>
#include <limits>

QString Str(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // Very large or very small magnitudes use exponent form; the rest are written in fixed form,
    // both with the fewest digits that read back exactly.
    if (std::fabs(value) >= 1e15 || std::fabs(value) < 1e-6)
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString Format(double value, const QString& pattern)
{
    const int dot = pattern.indexOf(QLatin1Char('.'));
    // Decimals count every character after the dot and integer digits count only the '0's before
    // it: "00.000" gives 3 decimals and at least 2 integer digits.
    const int decimals = dot < 0 ? 0 : int(pattern.size() - dot - 1);
    const int intDigits = int(dot < 0 ? pattern.count(QLatin1Char('0')) : pattern.left(dot).count(QLatin1Char('0')));
    if (!std::isfinite(value))
        return Str(value);
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    // −0.004 with pattern "0.00" rounds to −0, which compares equal to 0; storing plain 0 drops
    // the sign bit.
    if (rounded == 0)
        rounded = 0; // no "-0.00"
    QString text = QString::number(std::fabs(rounded), 'f', decimals);
    const int currentInt = dot < 0 ? int(text.size()) : int(text.indexOf(QLatin1Char('.')));
    if (currentInt < intDigits)
        text.prepend(QString(intDigits - currentInt, QLatin1Char('0')));
    if (rounded < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

double Val(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    int digits = 0;
    // Only ASCII digits count, since isDigit also accepts digits of other scripts.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or dot, as in "-." or "abc", reads as 0.
    if (digits == 0)
        return 0;
    int end = i;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            ++j;
        int expDigits = 0;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            ++j;
            ++expDigits;
        }
        // An 'e' without digits after it is left out, so "12e" reads as 12 and "12e-3" as 0.012.
        if (expDigits > 0)
            end = j;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok); // QString::toDouble is C-locale
    return ok ? value : 0;
}

int32_t toInt32(double value)
{
    if (std::isnan(value))
        return 0;
    // Values at or past either bound saturate, e.g. 3e9 gives 2147483647.
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}
