#pragma once
// GU: the shared GUI utility modules (dialogs, drawing, version and colour text, strings).
// The two message dialogs through which every error and confirmation reaches the user.
#include <QString>

class QWidget;

namespace GUDialogs {
// "Error" with one "OK" button, caution icon and a beep.
void showError(const QString& message, const QString& explanation);
// "Error" with "Cancel" and the verb; true only when the verb button is pressed.
// Return, Escape and closing the dialog answer false.
bool showChoice(const QString& message, const QString& explanation, const QString& verb);
// A save dialog for the parent window; "" when cancelled. The parent is the window that asks;
// the presenter already places the dialog over the active window, which is that one.
QString saveAsDialogSheet(QWidget* parent, const QString& suggestedName);
} // namespace GUDialogs
