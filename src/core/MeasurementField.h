#pragma once
// A one-line entry field for a length: digits and one point with at most two
// decimals can be typed, pasted text is cleaned to digits and points. A field
// for a position may also take a leading minus sign (setAllowsNegative).
#include <QLineEdit>

class MeasurementField : public QLineEdit {
    Q_OBJECT
public:
    explicit MeasurementField(QWidget* parent = nullptr);

    // The leading number of the text, 0 when there is none; in the unit shown.
    double getValue() const;
    // The text without every character that is not a digit or a point; with
    // keepLeadingMinus a minus sign before every kept digit and point stays too.
    static QString stripInvalidNumericCharacters(const QString& text, bool keepLeadingMinus = false);

    // Whether the field takes a negative number: a minus sign as its first
    // character, typed, pasted or set by the program. Off unless asked for.
    void setAllowsNegative(bool allowed);

signals:
    // Once, when the field first shows, after its settings are applied.
    void fieldOpened();
    // After every change of the text, once the text has been cleaned.
    void fieldTextChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void textChange();
    bool m_opened = false;
    bool m_allowsNegative = false;
};
