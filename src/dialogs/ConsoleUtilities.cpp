/*
 * Keeps the console's text, options and log file in one function-local State, and copies them into
 * the console window when one exists. The window is held through a QPointer and made
 * delete-on-close, so once Qt deletes it every function sees nullptr and works on the state alone.
 * setAutoLogFile opens the new file before it touches anything else, so a failure leaves the old
 * log, text and options as they were.
 */
#include "dialogs/ConsoleUtilities.h"

#include "dialogs/ConsoleWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace ConsoleUtilities {

namespace {

// Everything the console keeps between windows; state() makes its one instance on first use.
struct State {
    QPointer<ConsoleWindow> console;
    QString consoleText;
    bool useTimestamp = false;
    bool autoLog = false;
    // Owns the open log; replacing or resetting it destroys the previous QFile.
    std::unique_ptr<QFile> autoLogFile;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void showConsole()
{
    State& s = state();
    // A new window only when none is alive; a second call reuses the existing window and refills
    // it.
    if (!s.console) {
        s.console = new ConsoleWindow();
        s.console->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Refilled on every show, so text set while no window was open appears now.
    s.console->OutputField()->setPlainText(s.consoleText);
    s.console->TimestampsCheckBox()->setChecked(getConsoleTimestamp());
    s.console->show();
    s.console->raise();
    s.console->activateWindow();
}

void closeConsole()
{
    State& s = state();
    // Forgotten first: the window's own closing comes back here and finds none.
    QPointer<ConsoleWindow> window = s.console;
    s.console = nullptr;
    if (window)
        window->close();
}

ConsoleWindow* console()
{
    return state().console;
}

QString consoleText()
{
    return state().consoleText;
}

void setConsoleText(const QString& text)
{
    State& s = state();
    s.consoleText = text;
    if (s.console)
        s.console->OutputField()->setPlainText(text);
}

bool getConsoleTimestamp()
{
    return state().useTimestamp;
}

void setConsoleTimestamp(bool value)
{
    state().useTimestamp = value;
}

bool getAutoLogging()
{
    return state().autoLog;
}

void setAutoLogging(bool value)
{
    state().autoLog = value;
}

bool setAutoLogFile(const QString& path)
{
    State& s = state();
    std::unique_ptr<QFile> file;
    if (!path.isEmpty()) {
        // The log stays open for writing, so it is opened directly rather than
        // through a save that commits at once; a folder or unwritable place fails here.
        file = std::make_unique<QFile>(path);
        // A folder is refused before any open. Truncate empties an existing file of that name.
        // Returning here drops the new QFile and changes no state.
        if (QFileInfo(path).isDir() || !file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return false;
    }
    // From here the new file is open, so every path returns true.
    s.autoLog = false;
    if (s.console)
        s.console->LogCheckBox()->setChecked(false);
    // Also empties an open window's output field.
    setConsoleText(QString());
    if (s.autoLogFile)
        s.autoLogFile->close();
    // A "" path moves in nullptr, leaving no log open.
    s.autoLogFile = std::move(file);
    if (s.console) {
        const bool open = s.autoLogFile != nullptr;
        if (open) {
            const QFileInfo info(path);
            // For "/tmp/run.log" the field shows "(run.log) /tmp/run.log".
            s.console->LogFileField()->setText(QStringLiteral("(") + info.fileName() + QStringLiteral(") ")
                                               + info.absoluteFilePath());
        } else {
            s.console->LogFileField()->clear();
        }
        s.console->LogCheckBox()->setEnabled(open);
        s.console->CloseLogButton()->setEnabled(open);
    }
    return true;
}

QString autoLogFilePath()
{
    const State& s = state();
    return s.autoLogFile ? QFileInfo(s.autoLogFile->fileName()).absoluteFilePath() : QString();
}

QFile* autoLogFile()
{
    return state().autoLogFile.get();
}

void reset()
{
    State& s = state();
    // Kept before closeConsole clears s.console. The delete then removes the window at once
    // instead of waiting for delete-on-close, and does nothing when it is already gone.
    const QPointer<ConsoleWindow> window = s.console;
    closeConsole();
    delete window.data();
    s.consoleText.clear();
    s.useTimestamp = false;
    s.autoLog = false;
    s.autoLogFile.reset();
}

} // namespace ConsoleUtilities
