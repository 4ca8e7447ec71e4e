/*
 * Routes dialogs through one replaceable presenter: current returns the installed presenter, or a
 * function-static QtDialogPresenter when none is set. The Qt presenter parents its dialogs on the
 * application's active window, runs them modally and turns the outcome into a button index, a
 * path, or true when accepted. Message buttons all share one role, and their index in the request
 * is what is returned.
 */
#include "platform/DialogPresenter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

namespace {
// Not owned: a presenter installed here must be reset to nullptr before it is destroyed, or
// current returns a dangling reference.
DialogPresenter* g_current = nullptr;
}

DialogPresenter& DialogPresenter::current()
{
    static QtDialogPresenter qtPresenter;
    return g_current ? *g_current : qtPresenter;
}

void DialogPresenter::setCurrent(DialogPresenter* presenter)
{
    g_current = presenter;
}

int QtDialogPresenter::showMessage(const MessageRequest& request)
{
    QMessageBox box(request.caution ? QMessageBox::Warning : QMessageBox::Information, request.title, request.message,
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setInformativeText(request.explanation);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < request.buttons.size(); ++i) {
        // Button roles only place the buttons; the answer is the index of the pressed one.
        QPushButton* button = box.addButton(request.buttons.at(i), QMessageBox::ActionRole);
        buttons.append(button);
    }
    // Indexes out of range are ignored, leaving Qt's own choice; with an empty button list no
    // default or escape button is set.
    if (request.defaultButton >= 0 && request.defaultButton < buttons.size())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.at(request.defaultButton)));
    if (request.escapeButton >= 0 && request.escapeButton < buttons.size())
        box.setEscapeButton(buttons.at(request.escapeButton));
    box.exec();
    // When clickedButton is none of the added buttons, indexOf gives −1 and escapeButton is
    // returned as given, even when it is out of range.
    const int index = int(buttons.indexOf(box.clickedButton()));
    return index < 0 ? request.escapeButton : index;
}

QString QtDialogPresenter::openFile(const FileRequest& request)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title, request.folder, request.filter);
}

QString QtDialogPresenter::saveFile(const FileRequest& request)
{
    QString start = request.folder;
    if (!request.suggestedName.isEmpty())
        start = start.isEmpty() ? request.suggestedName : start + QLatin1Char('/') + request.suggestedName;
    const QFileDialog::Options options =
        request.confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    if (request.defaultSuffix.isEmpty())
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title, start, request.filter, nullptr,
                                            options);
    // The dialog adds the suffix itself, so replacing an existing file is confirmed under its full name.
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Options are added to the dialog's own, so DontConfirmOverwrite joins them rather than
    // replacing them.
    dialog.setOptions(dialog.options() | options);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogPresenter::chooseFolder(const FileRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder);
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own dialog, which can carry the prompt and the button's caption.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (!request.prompt.isEmpty()) {
        // The prompt goes into a new bottom row spanning all columns, only when the dialog's
        // layout is a grid; otherwise it is left out without notice.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* prompt = new QLabel(request.prompt, &dialog);
            prompt->setWordWrap(true);
            grid->addWidget(prompt, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool QtDialogPresenter::pageSetup(QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogPresenter::print(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool DialogPresenter::printPages(QPrinter& printer, int minPage, int maxPage)
{
    // The base drops the range and calls the virtual print, so a subclass that overrides only
    // print answers for both.
    Q_UNUSED(minPage);
    Q_UNUSED(maxPage);
    return print(printer);
}

bool QtDialogPresenter::printPages(QPrinter& printer, int minPage, int maxPage)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // With maxPage below minPage the page-range choice is turned off and setMinMax is skipped.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, maxPage >= minPage);
    if (maxPage >= minPage)
        dialog.setMinMax(minPage, maxPage);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogPresenter::beep()
{
    QApplication::beep();
}

bool QtDialogPresenter::showFolder(const QString& path)
{
    // The path becomes a file URL; the return is whatever the desktop reports for opening it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
