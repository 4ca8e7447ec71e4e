#pragma once
#include "platform/DialogPresenter.h"

#include <QList>
#include <QStringList>
#include <functional>

// Records what would have been shown and answers from queues; when a queue is
// empty it answers as a user pressing Escape or Cancel would.
class ScriptedDialogPresenter : public DialogPresenter {
public:
    ScriptedDialogPresenter();
    ~ScriptedDialogPresenter() override;

    QList<MessageRequest> messages;
    QList<FileRequest> fileRequests;
    int beeps = 0;
    int pageSetupCount = 0;
    int printCount = 0;

    QList<int> messageAnswers; // button indexes
    QStringList fileAnswers;   // paths; "" = cancel
    QList<bool> pageSetupAnswers;
    QList<bool> printAnswers;
    QStringList shownFolders;
    QList<bool> showFolderAnswers;          // empty: as a desktop without a file manager
    std::function<void(QPrinter&)> onPrint; // lets a test set the printer up (e.g. PDF output)

    int showMessage(const MessageRequest& request) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;
    QString chooseFolder(const FileRequest& request) override;
    bool pageSetup(QPrinter& printer) override;
    bool print(QPrinter& printer) override;
    void beep() override;
    bool showFolder(const QString& path) override;

private:
    QString nextFile(const FileRequest& request);
};
