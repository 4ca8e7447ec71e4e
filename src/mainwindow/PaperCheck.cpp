/*
 * Compares the document's paper with the printer's, each side within two per cent, trying upright
 * before turned, and supplies the messages shown when printing stops.
 */
#include "mainwindow/PaperCheck.h"

namespace PaperCheck {

bool dimensionInRange(double expected, double actual)
{
    if (actual == expected)
        return true;
    // For 8.5 inches the band runs from 8.33 to 8.67.
    return actual >= expected * 0.98 && actual <= expected * 1.02;
}

Fit fit(double width, double height, double paperWidth, double paperHeight)
{
    if (dimensionInRange(width, paperWidth) && dimensionInRange(height, paperHeight))
        return Fit::Upright;
    if (dimensionInRange(height, paperWidth) && dimensionInRange(width, paperHeight))
        return Fit::Turned;
    return Fit::Mismatch;
}

QString noPageSizeMessage()
{
    return QStringLiteral("No page size specified.");
}

QString mismatchMessage()
{
    return QStringLiteral("The paper size does not match the printer's current paper size.");
}

} // namespace PaperCheck
