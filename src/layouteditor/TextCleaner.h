#pragma once
// Cleans the text of a one-line field however it arrives: typed, pasted with
// Ctrl+V or the context menu, dropped, or set by code. A key filter sees keys
// only; this sees every change, after it and before anyone is told of it.
#include <QValidator>
#include <functional>

class QLineEdit;

class TextCleaner : public QValidator {
public:
    using Clean = std::function<QString(const QString&)>;

    // Installs a cleaner on the field; the field owns it.
    static TextCleaner* install(QLineEdit* field, Clean clean);

    State validate(QString& input, int& pos) const override;

private:
    TextCleaner(Clean clean, QObject* parent);
    Clean m_clean;
};

// A display name is one line: every line or paragraph break and every other
// control character becomes a blank, so the text keeps its length.
QString oneLineText(const QString& text);
