#pragma once
// A one-line entry field for a length: digits and one point with at most two
// decimals can be typed, pasted text is cleaned to digits and points.
#include <QLineEdit>

class MeasurementField : public QLineEdit {
    Q_OBJECT
public:
    explicit MeasurementField(QWidget* parent = nullptr);

    // The leading number of the text, 0 when there is none; in the unit shown.
    double getValue() const;
    // The text without every character that is not a digit or a point.
    static QString stripInvalidNumericCharacters(const QString& text);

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
};
