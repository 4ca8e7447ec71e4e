#include "core/GUDialogs.h"

#include "platform/DialogPresenter.h"

namespace GUDialogs {

void showError(const QString& message, const QString& explanation)
{
    MessageRequest request;
    request.title = QStringLiteral("Error");
    request.message = message;
    request.explanation = explanation;
    request.buttons = {QStringLiteral("OK")};
    request.defaultButton = 0;
    request.escapeButton = 0;
    request.caution = true;
    DialogPresenter& presenter = DialogPresenter::current();
    presenter.beep();
    presenter.showMessage(request);
}

bool showChoice(const QString& message, const QString& explanation, const QString& verb)
{
    MessageRequest request;
    request.title = QStringLiteral("Error");
    request.message = message;
    request.explanation = explanation;
    // The safe answer is the default; Return and Escape both give it.
    request.buttons = {verb, QStringLiteral("Cancel")};
    request.defaultButton = 1;
    request.escapeButton = 1;
    request.caution = true;
    DialogPresenter& presenter = DialogPresenter::current();
    presenter.beep();
    return presenter.showMessage(request) == 0;
}

QString saveAsDialogSheet(QWidget* parent, const QString& suggestedName)
{
    Q_UNUSED(parent);
    FileRequest request;
    request.suggestedName = suggestedName;
    return DialogPresenter::current().saveFile(request);
}

} // namespace GUDialogs
