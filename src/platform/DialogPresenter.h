#pragma once
// Every dialog of the program goes through the current presenter: the Qt one
// shows real dialogs; tests install one of their own that records and answers.
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

struct MessageRequest {
    QString title;
    QString message;
    QString explanation;
    QStringList buttons;   // in the order they stand, left to right
    int defaultButton = 0; // index answered by Return
    int escapeButton = 0;  // index answered by Escape or by closing the dialog
    bool caution = true;
};

struct FileRequest {
    QString title;
    QString folder;
    QString suggestedName;        // save dialogs
    QString filter;               // e.g. "Layout (*.lay)"
    QString defaultSuffix;        // save dialogs: added to a chosen name without one, e.g. "lay"
    bool confirmOverwrite = true; // save dialogs: false when the caller asks about the final name itself
    QString prompt;               // folder dialogs: what the user is asked to choose
    QString acceptLabel;          // folder dialogs: the caption of the choosing button
};

class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;

    // Returns the index of the pressed button.
    virtual int showMessage(const MessageRequest& request) = 0;
    // Return an empty string when the user cancels.
    virtual QString openFile(const FileRequest& request) = 0;
    virtual QString saveFile(const FileRequest& request) = 0;
    virtual QString chooseFolder(const FileRequest& request) = 0;
    // Return false when the user cancels; they may change the printer.
    virtual bool pageSetup(QPrinter& printer) = 0;
    virtual bool print(QPrinter& printer) = 0;
    // The print dialog offering pages minPage to maxPage; presenters without
    // a page range of their own answer as print(printer) does.
    virtual bool printPages(QPrinter& printer, int minPage, int maxPage);
    virtual void beep() = 0;
    // Shows a folder in the desktop's file manager; false when the desktop cannot.
    virtual bool showFolder(const QString& path) = 0;

    static DialogPresenter& current();
    // Takes no ownership; nullptr restores the Qt presenter.
    static void setCurrent(DialogPresenter* presenter);
};

class QtDialogPresenter : public DialogPresenter {
public:
    int showMessage(const MessageRequest& request) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;
    QString chooseFolder(const FileRequest& request) override;
    bool pageSetup(QPrinter& printer) override;
    bool print(QPrinter& printer) override;
    bool printPages(QPrinter& printer, int minPage, int maxPage) override;
    void beep() override;
    bool showFolder(const QString& path) override;
};
