#include "core/GUDialogs.h"

#include "platform/DialogPresenter.h"

namespace GUDialogs {

namespace {

// Both dialogs are caution alerts announced by a beep; buttons[answer] is the
// default and the escape answer. Returns the index of the pressed button.
int showAlert(const QString& message, const QString& explanation, const QStringList& buttons, int answer)
{
    MessageRequest request;
    request.title = QStringLiteral("Error");
    request.message = message;
    request.explanation = explanation;
    request.buttons = buttons;
    request.defaultButton = answer;
    request.escapeButton = answer;
    request.caution = true;
    DialogPresenter& presenter = DialogPresenter::current();
    presenter.beep();
    return presenter.showMessage(request);
}

} // namespace

void showError(const QString& message, const QString& explanation)
{
    showAlert(message, explanation, {QStringLiteral("OK")}, 0);
}

bool showChoice(const QString& message, const QString& explanation, const QString& verb)
{
    // The safe answer is the default; Return and Escape both give it.
    return showAlert(message, explanation, {verb, QStringLiteral("Cancel")}, 1) == 0;
}

QString saveAsDialogSheet(QWidget* parent, const QString& suggestedName)
{
    // The presenter places its dialogs over the active window, which is the parent when it asks.
    Q_UNUSED(parent);
    FileRequest request;
    request.suggestedName = suggestedName;
    return DialogPresenter::current().saveFile(request);
}

} // namespace GUDialogs
