/*
 * Holds the paper-size table, fills paper popups from it, and reads custom frame sizes from their
 * stored text. It also provides the key filter and text cleaner for numeric fields. The paper
 * table is rebuilt by loadPaperSizes from the built-in papers and the user's custom papers. Popup
 * fillers and findPaperRow read that table and the stored default through the application's
 * preference document. The numeric helpers share one rule: digits, at most one point and a limited
 * number of decimals.
 */
#include "core/Globals.h"

#include "core/AppState.h"
#include "core/PreferenceDocument.h"
#include "core/PreferenceKeys.h"
#include "model/Layout.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace Globals {

namespace {

QString preference(const QString& name)
{
    // Before the application or its preferences exist, every preference reads as empty.
    const AppState* app = AppState::instance();
    return app && app->prefs() ? app->prefs()->getPreference(name) : QString();
}

struct BuiltInPaper {
    const char* name;
    double width;
    double height;
};

// Built-in papers in inches, width before height; they enter the table before the custom ones.
const BuiltInPaper kBuiltInPapers[] = {
    {"ANSI A", 8.5, 11},    {"ANSI B", 11, 17},     {"ANSI C", 17, 22},     {"ANSI D", 22, 34},
    {"ANSI E", 34, 44},     {"US Legal", 8.5, 14},  {"ISO A0", 33.1, 46.8}, {"ISO A1", 23.4, 33.1},
    {"ISO A2", 16.5, 23.4}, {"ISO A3", 11.7, 16.5}, {"ISO A4", 8.3, 11.7},  {"ISO A5", 5.8, 8.3},
    {"ISO A6", 4.1, 5.8},   {"ISO A7", 2.9, 4.1},   {"ISO A8", 2, 2.9},     {"ISO A9", 1.5, 2},
    {"ISO A10", 1, 1.5},
};

} // namespace

void initialize()
{
    // Colours first, then the paper table, which also renames loaded templates.
    computeFrameColors();
    loadPaperSizes();
}

QList<FrameDimension> parseCustomFrameSizes(const QString& stored)
{
    QList<FrameDimension> sizes;
    const QString trimmed = stored.trimmed();
    if (trimmed.isEmpty())
        return sizes;
    // For example "4 6, 5 x, 8 10" gives 4 × 6 and 8 × 10, since the middle entry has no positive
    // height.
    for (const QString& entry : trimmed.split(QLatin1Char(','))) {
        const QStringList fields = entry.trimmed().split(QLatin1Char(' '));
        if (fields.size() < 2)
            continue;
        const double width = Val(fields[0]);
        const double height = Val(fields[1]);
        // A damaged entry is skipped; the others still load.
        if (width > 0 && height > 0)
            sizes.append(FrameDimension{width, height, true});
    }
    return sizes;
}

void loadPaperSizes()
{
    // Cleared first so a rebuild, for instance after a unit change, does not keep entries in the
    // old unit.
    psLookup.clear();
    for (const BuiltInPaper& paper : kBuiltInPapers)
        addLookupSize(paper.width, paper.height, QString::fromLatin1(paper.name));
    // An entry that does not decode is skipped, so one damaged value cannot stop the start.
    for (const PageSizeTagPtr& tag :
         PageSizeTag::listFromStored(preference(QLatin1String(PreferenceKeys::kCustomPaperSizes))))
        addLookupSize(tag->width, tag->height, tag->name);
    // Templates name their paper by the table's names; keep them matching the new names.
    if (AppState* app = AppState::instance()) {
        for (const LayoutPtr& layout : app->layouts)
            layout->updatePopupName();
    }
}

void loadPaperSizesPopup(QComboBox* popup)
{
    const QString stored = preference(QLatin1String(PreferenceKeys::kDefaultPaperSize));
    QStringList names;
    for (const PageSizeTagPtr& tag : std::as_const(psLookup))
        names.append(tag->name);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    popup->clear();
    popup->addItems(names);
    const int selected = findPaperRow(popup, stored);
    // A stored default that matches no row selects row 0; an empty popup gets no selection.
    popup->setCurrentIndex(popup->count() > 0 ? std::max(selected, 0) : -1);
}

int findPaperRow(const QComboBox* popup, const QString& stored)
{
    // Without a stored default there is nothing to match.
    if (stored.isEmpty())
        return -1;
    for (int i = 0; i < popup->count(); ++i) {
        if (popup->itemText(i).compare(stored, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Names need not be unique: two papers called "Photo" differ by their size,
    // which the stored text gives in the unit it was written in.
    const QString name = paperNameOf(stored);
    // The +3 skips the " - " between name and size, leaving the size text as it was stored.
    const QString size = stored.mid(name.size() + 3);
    const bool storedInInches = size.endsWith(QLatin1String(" in"));
    const bool sizeKnown = storedInInches || size.endsWith(QLatin1String(" cm"));
    for (int i = 0; i < popup->count(); ++i) {
        const QString entry = popup->itemText(i);
        if (paperNameOf(entry).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // A size in neither inches nor centimetres cannot be compared, so the first row with the
        // same name wins.
        if (!sizeKnown)
            return i;
        double width = 0, height = 0;
        lookupPageSize(entry, width, height);
        // The entry's size is formatted in the stored unit, so it can be compared with the stored
        // size text.
        if (width > 0 && labelIn(width, height, storedInInches) == size)
            return i;
    }
    return -1;
}

QString paperNameOf(const QString& entry)
{
    // An entry is the paper's name, " - " and its size; the size holds no " - ".
    const qsizetype cut = entry.lastIndexOf(QStringLiteral(" - "));
    return cut < 0 ? entry : entry.left(cut);
}

void loadValidPaperSizesPopup(QComboBox* popup)
{
    popup->clear();
    for (const PageSizeTagPtr& tag : std::as_const(psLookup))
        popup->addItem(tag->name);
    popup->setCurrentIndex(popup->count() > 0 ? 0 : -1);
}

bool isValidNumericKey(const QString& text, int selectionStart, int selectionLength, int key,
                       Qt::KeyboardModifiers modifiers, int decimals, bool allowMinus)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Editing and moving keys are always let through.
        return false;
    default:
        break;
    }
    // Editing commands (copy, paste, undo...) are not typed characters; pasted
    // text is cleaned by the field afterwards.
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    QChar typed;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        typed = QChar(u'0' + (key - Qt::Key_0));
    else if (key == Qt::Key_Period)
        typed = QLatin1Char('.');
    else if (key == Qt::Key_Minus && allowMinus)
        typed = QLatin1Char('-');
    else
        return true;

    QString before = text;
    int caret = std::clamp(selectionStart, 0, int(text.size()));
    // A selection is replaced by the typed character, so it is removed before the checks.
    if (selectionLength >= 1)
        before = text.left(caret) + text.mid(caret + selectionLength);
    if (typed == QLatin1Char('.') && before.contains(QLatin1Char('.')))
        return true;
    caret = std::min(caret, int(before.size()));
    // The sign leads the number: it goes only to the front, and nothing goes before it.
    const bool hasSign = before.startsWith(QLatin1Char('-'));
    if (typed == QLatin1Char('-'))
        return caret != 0 || hasSign;
    if (hasSign && caret == 0)
        return true;
    const QString after = before.left(caret) + typed + before.mid(caret);
    const int point = int(after.indexOf(QLatin1Char('.')));
    // Without a point there are no decimals to limit.
    if (point < 0)
        return false;
    // With text "12.3", two decimals and the caret at the end, "4" gives "12.34" and is accepted;
    // a further "5" would make three decimals and is refused.
    return after.size() - (point + 1) > decimals;
}

QString cleanNumericText(const QString& text, int decimals)
{
    QString kept;
    int point = -1;
    // For "1a2.3.456" with two decimals: the letter and the second point are dropped, and "5" and
    // "6" pass the limit, giving "12.34".
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (point >= 0)
                continue;
            point = int(kept.size());
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9') || (point >= 0 && kept.size() - point > decimals)) {
            continue;
        }
        kept.append(c);
    }
    return kept;
}

bool isValidNumericKey(const QLineEdit* field, const QKeyEvent* event, int decimals, bool allowMinus)
{
    const bool selected = field->hasSelectedText();
    // Without a selection the caret position is the insertion point, with nothing replaced.
    const int start = selected ? field->selectionStart() : field->cursorPosition();
    const int length = selected ? int(field->selectedText().size()) : 0;
    return isValidNumericKey(field->text(), start, length, event->key(), event->modifiers(), decimals, allowMinus);
}

} // namespace Globals
