/*
 * Line edit for a length: the shared numeric key filter allows two decimals, and an optional
 * leading minus. Each textChanged runs textChange, which strips what typing could not have
 * produced before announcing fieldTextChanged. fieldOpened is emitted only on the first show.
 */
#include "core/MeasurementField.h"

#include "core/Globals.h"
#include "platform/NumberText.h"

#include <QKeyEvent>

MeasurementField::MeasurementField(QWidget* parent) : QLineEdit(parent)
{
    // Seven characters bound the length of the number, since the key filter limits only its
    // decimals.
    setMaxLength(7);
    connect(this, &QLineEdit::textChanged, this, &MeasurementField::textChange);
}

double MeasurementField::getValue() const
{
    return Val(text());
}

QString MeasurementField::stripInvalidNumericCharacters(const QString& text, bool keepLeadingMinus)
{
    QString kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
            || (c == QLatin1Char('-') && keepLeadingMinus && kept.isEmpty()))
            kept.append(c);
    }
    return kept;
}

void MeasurementField::setAllowsNegative(bool allowed)
{
    m_allowsNegative = allowed;
    // Turning negatives off cleans the text again, so an existing minus is removed at once.
    if (!allowed && text().contains(QLatin1Char('-')))
        textChange();
}

void MeasurementField::keyPressEvent(QKeyEvent* event)
{
    if (Globals::isValidNumericKey(this, event, 2, m_allowsNegative)) {
        // The key filter returns true for keys to refuse; accepting the event swallows the key.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MeasurementField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        emit fieldOpened();
    }
}

void MeasurementField::textChange()
{
    const QString current = text();
    const QString cleaned = stripInvalidNumericCharacters(current, m_allowsNegative);
    if (cleaned != current) {
        const int caret = cursorPosition();
        // setText would raise textChanged again and re-enter this method; blocking it also keeps
        // the cleaned text from being announced twice.
        const QSignalBlocker blocker(this);
        setText(cleaned);
        // The caret is clamped, since the cleaned text may be shorter than where the caret stood.
        setCursorPosition(std::min(caret, int(cleaned.size())));
    }
    emit fieldTextChanged();
}
