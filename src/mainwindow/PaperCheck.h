#pragma once
// Does the printer's paper fit the document's paper, upright or turned a quarter?
// Pure arithmetic, so the window's print command and its tests share one rule.
#include <QString>

class QPaintDevice;

namespace PaperCheck {

enum class Fit { Upright, Turned, Mismatch };

// True when actual equals expected or lies within 98 to 102 per cent of it.
bool dimensionInRange(double expected, double actual);

// width and height: the document's paper; paperWidth and paperHeight: the
// printer's, all in inches. Upright wins when both orientations fit (square paper).
Fit fit(double width, double height, double paperWidth, double paperHeight);

// The messages the print command shows when it cannot go on.
QString noPageSizeMessage();
QString mismatchMessage();

} // namespace PaperCheck
