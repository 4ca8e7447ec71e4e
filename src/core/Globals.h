#pragma once
// Shared tables and small services: the paper-size table, units and number
// formatting, frame ids, layout-text validation and the numeric key filter.
#include "model/ModelSettings.h"

#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>

class QComboBox;
class QKeyEvent;
class QLineEdit;

namespace Globals {

// The model's own part, under the names the windows know.
using ModelSettings::addLookupSize;
using ModelSettings::borderColor;
using ModelSettings::cmToInches;
using ModelSettings::computeFrameColors;
using ModelSettings::formatLabel;
using ModelSettings::formatNumber;
using ModelSettings::getNextID;
using ModelSettings::inchesToCm;
using ModelSettings::labelIn;
using ModelSettings::lookupPageSize;
using ModelSettings::maskBorderColors;
using ModelSettings::measurementLabel;
using ModelSettings::nextID;
using ModelSettings::psLookup;
using ModelSettings::resolution;
using ModelSettings::toPixels;

// One frame size in inches; custom sizes come from the user's preferences.
struct FrameDimension {
    double width = 0;
    double height = 0;
    bool custom = false;
};

// The user's custom frame sizes from their stored form ("width height" entries
// joined by commas); damaged entries are skipped, the others kept in order.
QList<FrameDimension> parseCustomFrameSizes(const QString& stored);

// Builds the colour ramp and the paper-size table; once, at start-up.
void initialize();
// Rebuilds the paper-size table in the current unit; every loaded template's
// popupName is renamed to follow it.
void loadPaperSizes();
// Fills a popup with the entry names sorted and selects the stored default paper size.
void loadPaperSizesPopup(QComboBox* popup);
// The row of a paper-size popup showing the stored default paper: the row of
// that text, else, since the text carries the unit the table had when it was
// chosen, the first row of the same paper name and size (the size as the
// stored text shows it, in its own unit); -1 when none.
int findPaperRow(const QComboBox* popup, const QString& stored);
// The paper name of a table entry: the text before its last " - ".
QString paperNameOf(const QString& entry);
// Fills a popup with the entry names in table order and selects row 0.
void loadValidPaperSizesPopup(QComboBox* popup);

// True when the key must be refused from a numeric field whose text, selection
// start and selection length are given. Keys are judged by key code. With
// allowMinus a minus sign may be typed as the text's first character, once.
// Mind the name: true means the key is not valid here and is refused.
bool isValidNumericKey(const QString& text, int selectionStart, int selectionLength, int key,
                       Qt::KeyboardModifiers modifiers, int decimals, bool allowMinus = false);
// The same for a key typed into an edit field; true, again, means refuse the key.
bool isValidNumericKey(const QLineEdit* field, const QKeyEvent* event, int decimals, bool allowMinus = false);
// What the numeric key filter would have let through of a text that arrives
// whole (pasted, dropped): its digits and its first point, with at most that
// many decimals.
QString cleanNumericText(const QString& text, int decimals);

} // namespace Globals
