#pragma once
// What the document needs of the program around it, kept in the model so that the model
// depends on nothing above it: page pixels, the halo colours, frame ids, the paper-size table
// and the display unit. The program installs its answers for the unit and the icons' height
// when it starts; core/Globals.h gives the windows the same names.
#include "model/PageSizeTag.h"

#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

namespace ModelSettings {

// Pixels per inch of the page model: inches times resolution are screen pixels.
inline constexpr double resolution = 72.0;
// A length in inches as whole page pixels, truncated: how every rendering is sized.
int32_t toPixels(double inches);

// The paper-size table: the 17 built-in sizes, then the user's custom sizes.
extern QList<PageSizeTagPtr> psLookup;
// Grey ramp of the selection halo, black first.
extern QList<QColor> maskBorderColors;
// Colour of the selection border.
extern QColor borderColor;
// The last frame id handed out.
extern int32_t nextID;

void computeFrameColors();
void addLookupSize(double width, double height, const QString& name);
// The entry name of the first table entry of exactly this size, else "width x height".
QString lookupPageSize(double width, double height);
// The size of the first entry named so (case ignored), else 0 and 0.
void lookupPageSize(const QString& name, double& width, double& height);

// A length in inches shown in the display unit: "0.00" when fractional or forced, else "0".
QString formatNumber(double value, bool forceDecimals, bool withUnit);
// "a x b unit", the smaller first when asked.
QString formatLabel(double a, double b, bool smallerFirst);
// "a x b unit" in inches or centimetres as asked, whatever unit is in force.
QString labelIn(double a, double b, bool inches);
// "in" or "cm".
QString measurementLabel();
double inchesToCm(double value);
double cmToInches(double value);
int32_t getNextID();

// The program's answers; an empty one keeps the default (inches, icons 100 pixels high).
struct Source {
    std::function<bool()> useInches;
    std::function<int()> iconHeight;
};
void setSource(Source source);
// True when lengths are shown in inches, false for centimetres.
bool useInches();
// Height of the templates' icons in pixels.
int iconHeight();

} // namespace ModelSettings
