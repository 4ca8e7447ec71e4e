/*
 * Keeps the model's shared state, namely the paper-size table, the halo's grey ramp, the border
 * colour and the frame-id counter, and formats lengths held in inches for display. The display
 * unit and the icon height come from the callbacks installed with setSource. Until a callback is
 * installed, or when one is empty, inches and 100 pixels apply. Every formatting function reads
 * the unit on each call, so a change of unit shows on the next call without any reset.
 */
#include "model/ModelSettings.h"

#include "platform/NumberText.h"

#include <utility>

namespace ModelSettings {

QList<PageSizeTagPtr> psLookup;
QList<QColor> maskBorderColors(7, QColor(0, 0, 0));
QColor borderColor(0x00, 0x7F, 0xFF);
int32_t nextID = 0;

namespace {
// Empty std::function members mean "use the default", and useInches and iconHeight test each
// member before calling it.
Source g_source;
}

void setSource(Source source)
{
    g_source = std::move(source);
}

bool useInches()
{
    return g_source.useInches ? g_source.useInches() : true;
}

int iconHeight()
{
    return g_source.iconHeight ? g_source.iconHeight() : 100;
}

void computeFrameColors()
{
    // Clearing before appending means that calling this again leaves exactly seven entries rather
    // than fourteen.
    maskBorderColors.clear();
    for (int i = 0; i < 7; ++i) {
        // Brightness i/7 of full scale, truncated to 8 bits: 0, 36, 72 ... 218.
        const int v = toInt32(i * 0.14285714285714285 * 255);
        maskBorderColors.append(QColor(v, v, v));
    }
}

void addLookupSize(double width, double height, const QString& name)
{
    // The label is fixed in the unit in force when the size is added, so later unit changes do not
    // alter the stored name.
    const QString entry = name + QStringLiteral(" - ") + formatLabel(width, height, false);
    psLookup.append(std::make_shared<PageSizeTag>(width, height, entry, false));
}

QString lookupPageSize(double width, double height)
{
    for (const PageSizeTagPtr& tag : std::as_const(psLookup)) {
        // Sizes are compared with exact double equality, so a size that differs only by rounding
        // falls through to the plain text below.
        if (tag->isPage(width, height))
            return tag->name;
    }
    // The fallback gives raw inches through Str, with no unit and no conversion to centimetres.
    return Str(width) + QStringLiteral(" x ") + Str(height);
}

void lookupPageSize(const QString& name, double& width, double& height)
{
    for (const PageSizeTagPtr& tag : std::as_const(psLookup)) {
        if (tag->name.compare(name, Qt::CaseInsensitive) == 0) {
            width = tag->width;
            height = tag->height;
            return;
        }
    }
    // Both values are zeroed so that callers can tell "not found" by a zero size.
    width = 0;
    height = 0;
}

namespace {
QString numberIn(double value, bool forceDecimals, bool inches)
{
    // The value is converted before the fraction test, so the decimals follow the shown number: 1
    // inch is whole, but 2.54 cm gets "0.00".
    if (!inches)
        value = inchesToCm(value);
    // Truncating to an integer and comparing detects any fractional part; 8.5 differs from 8 and
    // so gets two decimals.
    const bool fractional = value - toInt32(value) != 0;
    return Format(value, (fractional || forceDecimals) ? QStringLiteral("0.00") : QStringLiteral("0"));
}
} // namespace

QString labelIn(double a, double b, bool inches)
{
    return numberIn(a, false, inches) + QStringLiteral(" x ") + numberIn(b, false, inches)
        + (inches ? QStringLiteral(" in") : QStringLiteral(" cm"));
}

QString formatNumber(double value, bool forceDecimals, bool withUnit)
{
    QString text = numberIn(value, forceDecimals, useInches());
    if (withUnit)
        text += QLatin1Char(' ') + measurementLabel();
    return text;
}

QString formatLabel(double a, double b, bool smallerFirst)
{
    // The values are swapped only when asked and b is strictly smaller, so equal sides keep their
    // order.
    if (smallerFirst && b < a)
        std::swap(a, b);
    return labelIn(a, b, useInches());
}

QString measurementLabel()
{
    return useInches() ? QStringLiteral("in") : QStringLiteral("cm");
}

double inchesToCm(double value)
{
    return value * 2.54;
}

double cmToInches(double value)
{
    return value / 2.54;
}

int32_t toPixels(double inches)
{
    // Truncation drops any fraction: 1.5 inches gives 108 pixels and 0.01 inch gives 0, which is
    // why the pixel budgets insist on at least one pixel.
    return toInt32(inches * resolution);
}

int32_t getNextID()
{
    // The counter is pre-incremented, so the first id handed out is 1.
    return ++nextID;
}

} // namespace ModelSettings
