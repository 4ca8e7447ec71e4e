#pragma once
// Number texts of our own files. They never follow the user's locale.
#include <QString>
#include <cstdint>

// The shortest text that reads back exactly: 8.5, 11, 3.937007874015748.
QString Str(double value);
// A number after a pattern of '0' digits with an optional '.': "0.00", "0", "000000".
QString Format(double value, const QString& pattern);
// The leading decimal number of the text, 0 when there is none.
double Val(const QString& text);
// Double to Int32: truncation toward zero, saturating; NaN gives 0.
int32_t toInt32(double value);
