/*
 * Runs the field's cleaning function inside QValidator::validate, so every edit is rewritten
 * before the field takes it, and it always reports Acceptable. install parents the cleaner to the
 * field. oneLineText is one such function: it swaps each control or separator character for a
 * space.
 */
#include "layouteditor/TextCleaner.h"

#include <QLineEdit>
#include <algorithm>

TextCleaner::TextCleaner(Clean clean, QObject* parent) : QValidator(parent), m_clean(std::move(clean))
{
}

TextCleaner* TextCleaner::install(QLineEdit* field, Clean clean)
{
    auto* cleaner = new TextCleaner(std::move(clean), field);
    field->setValidator(cleaner);
    return cleaner;
}

QValidator::State TextCleaner::validate(QString& input, int& pos) const
{
    const QString cleaned = m_clean(input);
    if (cleaned != input) {
        // The caret stays after what was kept of the text before it.
        pos = std::clamp(int(m_clean(input.left(pos)).size()), 0, int(cleaned.size()));
        input = cleaned;
    }
    return Acceptable;
}

QString oneLineText(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        switch (c.category()) {
        case QChar::Other_Control: // CR, LF, tab, vertical tab, form feed, NEL...
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return line;
}
