/*
 * Installs itself as the current dialog presenter when constructed, records each request in public
 * lists, and answers from queues of its own kind, taking answers from the front. Open, save and
 * folder requests share one record list and one answer queue through nextFile.
 */
#include "common/ScriptedDialogPresenter.h"

ScriptedDialogPresenter::ScriptedDialogPresenter()
{
    DialogPresenter::setCurrent(this);
}

ScriptedDialogPresenter::~ScriptedDialogPresenter()
{
    // Clears the current presenter only if it is still this one, so a presenter installed later is
    // left in place.
    if (&DialogPresenter::current() == this)
        DialogPresenter::setCurrent(nullptr);
}

int ScriptedDialogPresenter::showMessage(const MessageRequest& request)
{
    messages.append(request);
    return messageAnswers.isEmpty() ? request.escapeButton : messageAnswers.takeFirst();
}

QString ScriptedDialogPresenter::nextFile(const FileRequest& request)
{
    fileRequests.append(request);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString ScriptedDialogPresenter::openFile(const FileRequest& request)
{
    return nextFile(request);
}
QString ScriptedDialogPresenter::saveFile(const FileRequest& request)
{
    return nextFile(request);
}
QString ScriptedDialogPresenter::chooseFolder(const FileRequest& request)
{
    return nextFile(request);
}

bool ScriptedDialogPresenter::pageSetup(QPrinter& printer)
{
    ++pageSetupCount;
    Q_UNUSED(printer);
    return pageSetupAnswers.isEmpty() ? false : pageSetupAnswers.takeFirst();
}

bool ScriptedDialogPresenter::print(QPrinter& printer)
{
    ++printCount;
    const bool answer = printAnswers.isEmpty() ? false : printAnswers.takeFirst();
    // onPrint runs only for an accepted print, so a test can direct the output only when printing
    // goes ahead.
    if (answer && onPrint)
        onPrint(printer);
    return answer;
}

void ScriptedDialogPresenter::beep()
{
    ++beeps;
}

bool ScriptedDialogPresenter::showFolder(const QString& path)
{
    shownFolders.append(path);
    return showFolderAnswers.isEmpty() ? false : showFolderAnswers.takeFirst();
}
