/*
 * Tests the console window together with ConsoleUtilities, which holds the console's state (text,
 * timestamp setting and auto-log file) apart from any window. At most one window is shown; a new
 * one is filled from that state, and closing it by any means forgets it at once. File and message
 * dialogs go through the fixture's presenter: fileAnswers gives the chosen path (none left means
 * cancelled), messageAnswers gives the button index, and fileRequests and messages record what was
 * asked. TearDown resets ConsoleUtilities so a window or log from one test does not reach the
 * next.
 */
#include "DialogsFixture.h"

#include "app/CorvanoMenuBar.h"
#include "dialogs/ConsoleUtilities.h"
#include "dialogs/ConsoleWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

const QString kOpenError = QStringLiteral("There was a problem in opening the auto log file.");
const QString kSaveError = QStringLiteral("There was a problem in saving the log file.");

class ConsoleTest : public DialogsFixture {
protected:
    void TearDown() override
    {
        // ConsoleUtilities is reset before the fixture's own TearDown runs.
        ConsoleUtilities::reset();
        DialogsFixture::TearDown();
    }

    QString path(const QString& name) const { return QDir(m_data.path()).filePath(name); }
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        // A missing file reads as "<missing>", so it never compares equal to an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Only visible consoles are counted; a closed window still waiting for deletion is left out.
    static QList<ConsoleWindow*> consoleWindows()
    {
        QList<ConsoleWindow*> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* c = qobject_cast<ConsoleWindow*>(w); c && c->isVisible())
                found.append(c);
        }
        return found;
    }
    // Returns the window ConsoleUtilities keeps, the same one the program would reach.
    ConsoleWindow* show()
    {
        ConsoleUtilities::showConsole();
        return ConsoleUtilities::console();
    }
    void selectLog(ConsoleWindow* window, const QString& file)
    {
        // The answer is set before the click, so the dialog opened by Select returns this file.
        presenter->fileAnswers = {file};
        QTest::mouseClick(window->SelectButton(), Qt::LeftButton);
    }
};

TEST_F(ConsoleTest, OneWindowAtMostFilledFromTheModule)
{
    ConsoleWindow* window = show();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Console"));
    EXPECT_EQ(window->size(), QSize(574, 413));
    EXPECT_EQ(window->minimumSize(), QSize(574, 200));
    EXPECT_TRUE(window->OutputField()->isReadOnly());
    EXPECT_FALSE(window->LogCheckBox()->isEnabled());
    EXPECT_FALSE(window->CloseLogButton()->isEnabled());
    EXPECT_TRUE(window->SelectButton()->isEnabled());
    // Closing the console does not count toward quitting the application when it is the last
    // window.
    EXPECT_FALSE(window->testAttribute(Qt::WA_QuitOnClose));

    ConsoleUtilities::setConsoleText(QStringLiteral("first line\nsecond"));
    EXPECT_EQ(window->OutputField()->toPlainText(), QStringLiteral("first line\nsecond"));
    ConsoleUtilities::setConsoleTimestamp(true);
    EXPECT_EQ(show(), window); // shown again: the same window, filled again
    EXPECT_TRUE(window->TimestampsCheckBox()->isChecked());
    EXPECT_EQ(consoleWindows().size(), 1);

    QTest::mouseClick(window->ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(window->OutputField()->toPlainText().isEmpty());
    EXPECT_TRUE(ConsoleUtilities::consoleText().isEmpty());

    // The text grows with the window; the controls below follow its bottom edge.
    window->resize(800, 600);
    // Resizing from 574 by 413 to 800 by 600 adds 226 to the width and 187 to the height. The
    // output field grows by both, the close button moves by both, and the group box moves down
    // only.
    EXPECT_EQ(window->OutputField()->geometry(), QRect(20, 14, 532 + 226, 273 + 187));
    EXPECT_EQ(window->CloseItButton()->geometry(), QRect(483 + 226, 374 + 187, 69, 20));
    EXPECT_EQ(window->AutoLoggingGroupBox()->geometry().topLeft(), QPoint(19, 300 + 187));
}

TEST_F(ConsoleTest, ClosingByButtonKeyOrCloseBoxForgetsTheWindow)
{
    const auto closers = std::vector<std::function<void(ConsoleWindow*)>>{
        [](ConsoleWindow* w) { QTest::mouseClick(w->CloseItButton(), Qt::LeftButton); },
        [](ConsoleWindow* w) { w->close(); }, // the close box
        [](ConsoleWindow* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](ConsoleWindow* w) { QTest::keyClick(w->OutputField(), Qt::Key_Return); },
    };
    for (size_t i = 0; i < closers.size(); ++i) {
        QPointer<ConsoleWindow> window = show();
        ASSERT_TRUE(window);
        closers[i](window);
        // ConsoleUtilities forgets the window at once, but the window is deleted later. Posting
        // the deferred-delete events is needed before the QPointer can turn null.
        EXPECT_EQ(ConsoleUtilities::console(), nullptr) << i;
        EXPECT_TRUE(consoleWindows().isEmpty()) << i;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << i;
        // The next Show Console makes a fresh window.
        ConsoleWindow* fresh = show();
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(consoleWindows().size(), 1);
        // Closes the fresh window and deletes it, so the next pass starts with none.
        ConsoleUtilities::closeConsole();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ConsoleTest, SelectCreatesTheLogEmptyAndShowsIt)
{
    ConsoleWindow* window = show();
    ConsoleUtilities::setConsoleText(QStringLiteral("old text"));
    const QString first = path(QStringLiteral("first.log"));
    write(first, "earlier contents");
    // Choosing an existing file empties it. The log field shows the file name in brackets before
    // the full path, the log controls are enabled with logging off, and the shown text is cleared.
    selectLog(window, first);

    ASSERT_EQ(presenter->fileRequests.size(), 1);
    EXPECT_EQ(presenter->fileRequests[0].suggestedName, QStringLiteral("untitled.log"));
    EXPECT_TRUE(presenter->messages.isEmpty());
    EXPECT_EQ(contents(first), QByteArray());
    EXPECT_EQ(window->LogFileField()->text(), QStringLiteral("(first.log) ") + QFileInfo(first).absoluteFilePath());
    EXPECT_TRUE(window->LogCheckBox()->isEnabled());
    EXPECT_FALSE(window->LogCheckBox()->isChecked());
    EXPECT_TRUE(window->CloseLogButton()->isEnabled());
    EXPECT_TRUE(window->OutputField()->toPlainText().isEmpty());

    // A second file: the first stays on disk, empty.
    QTest::mouseClick(window->LogCheckBox(), Qt::LeftButton);
    EXPECT_TRUE(ConsoleUtilities::getAutoLogging());
    const QString second = path(QStringLiteral("second.log"));
    selectLog(window, second);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(contents(second), QByteArray());
    EXPECT_EQ(ConsoleUtilities::autoLogFilePath(), QFileInfo(second).absoluteFilePath());
    EXPECT_FALSE(window->LogCheckBox()->isChecked());
    EXPECT_FALSE(ConsoleUtilities::getAutoLogging());

    // Cancelled: nothing changes, nothing is said.
    presenter->fileAnswers.clear();
    QTest::mouseClick(window->SelectButton(), Qt::LeftButton);
    EXPECT_EQ(ConsoleUtilities::autoLogFilePath(), QFileInfo(second).absoluteFilePath());
    EXPECT_TRUE(presenter->messages.isEmpty());

    // A place where no file can be made: told, and the open log stays.
    for (const QString& bad : {m_data.path(), path(QStringLiteral("no/such/folder/x.log"))}) {
        presenter->messages.clear();
        selectLog(window, bad);
        ASSERT_EQ(presenter->messages.size(), 1) << bad.toStdString();
        EXPECT_EQ(presenter->messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(presenter->messages[0].message, kOpenError);
        EXPECT_TRUE(presenter->messages[0].explanation.isEmpty());
        EXPECT_EQ(presenter->messages[0].buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(ConsoleUtilities::autoLogFilePath(), QFileInfo(second).absoluteFilePath());
        EXPECT_TRUE(window->CloseLogButton()->isEnabled());
    }
}

TEST_F(ConsoleTest, ClosingTheLogAsksFirst)
{
    ConsoleWindow* window = show();
    const QString log = path(QStringLiteral("auto.log"));
    selectLog(window, log);
    ConsoleUtilities::setConsoleText(QStringLiteral("kept"));

    // Index 1 is the second button, Cancel, in the Close and Cancel pair.
    presenter->messageAnswers = {1}; // Cancel
    QTest::mouseClick(window->CloseLogButton(), Qt::LeftButton);
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages[0].message, QStringLiteral("Are you sure want to close the auto log file?"));
    EXPECT_TRUE(presenter->messages[0].explanation.isEmpty());
    EXPECT_EQ(presenter->messages[0].buttons, (QStringList{QStringLiteral("Close"), QStringLiteral("Cancel")}));
    EXPECT_NE(ConsoleUtilities::autoLogFile(), nullptr);
    EXPECT_FALSE(window->LogFileField()->text().isEmpty());
    EXPECT_EQ(window->OutputField()->toPlainText(), QStringLiteral("kept"));

    presenter->messageAnswers = {0}; // Close
    QTest::mouseClick(window->CloseLogButton(), Qt::LeftButton);
    // Closing the log clears its field, disables its controls and the shown text, but leaves the
    // file on disk.
    EXPECT_EQ(ConsoleUtilities::autoLogFile(), nullptr);
    EXPECT_TRUE(window->LogFileField()->text().isEmpty());
    EXPECT_FALSE(window->LogCheckBox()->isEnabled());
    EXPECT_FALSE(window->CloseLogButton()->isEnabled());
    EXPECT_TRUE(window->OutputField()->toPlainText().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(log));
}

TEST_F(ConsoleTest, SaveAsWritesTheShownTextVerbatim)
{
    ConsoleWindow* window = show();
    // Non-ASCII letters, an empty line and no line end after the last line; the file must hold
    // exactly these characters in UTF-8.
    const QString text = QStringLiteral("one\ntwo \u00E9\u4E2D\n\nlast, no line end");
    ConsoleUtilities::setConsoleText(text);
    const QString saved = path(QStringLiteral("saved.log"));
    // The older, longer contents must not survive after the new text.
    write(saved, "an older, longer file that is replaced whole");
    presenter->fileAnswers = {saved};
    QTest::mouseClick(window->SaveAsButton(), Qt::LeftButton);
    ASSERT_EQ(presenter->fileRequests.size(), 1);
    EXPECT_EQ(presenter->fileRequests[0].suggestedName, QStringLiteral("untitled.log"));
    // The save dialog is given no file-type filter.
    EXPECT_TRUE(presenter->fileRequests[0].filter.isEmpty());
    EXPECT_TRUE(presenter->messages.isEmpty());
    EXPECT_EQ(contents(saved), text.toUtf8());

    // The console's only state in the program: empty, saved as an empty file.
    QTest::mouseClick(window->ClearButton(), Qt::LeftButton);
    presenter->fileAnswers = {saved};
    QTest::mouseClick(window->SaveAsButton(), Qt::LeftButton);
    EXPECT_EQ(contents(saved), QByteArray());

    // Cancelled: no file, no message.
    QTest::mouseClick(window->SaveAsButton(), Qt::LeftButton);
    EXPECT_TRUE(presenter->messages.isEmpty());

    // The same two unusable places as for the log; a failed save reports once with no explanation.
    for (const QString& bad : {m_data.path(), path(QStringLiteral("no/such/folder/x.log"))}) {
        presenter->messages.clear();
        presenter->fileAnswers = {bad};
        QTest::mouseClick(window->SaveAsButton(), Qt::LeftButton);
        ASSERT_EQ(presenter->messages.size(), 1) << bad.toStdString();
        EXPECT_EQ(presenter->messages[0].message, kSaveError);
        EXPECT_TRUE(presenter->messages[0].explanation.isEmpty());
    }
    // The failed save into the data folder leaves that folder in place.
    EXPECT_TRUE(QFileInfo(m_data.path()).isDir());
}

TEST_F(ConsoleTest, ANewWindowTakesTextAndTimeStampsButNotTheLogControls)
{
    ConsoleWindow* window = show();
    QTest::mouseClick(window->TimestampsCheckBox(), Qt::LeftButton);
    EXPECT_TRUE(ConsoleUtilities::getConsoleTimestamp());
    selectLog(window, path(QStringLiteral("auto.log")));
    QTest::mouseClick(window->LogCheckBox(), Qt::LeftButton);
    ConsoleUtilities::setConsoleText(QStringLiteral("still here"));
    QTest::mouseClick(window->CloseItButton(), Qt::LeftButton);

    // The new window takes the text and timestamp setting from ConsoleUtilities, but its log
    // controls start off and empty although the log file is still open.
    ConsoleWindow* fresh = show();
    EXPECT_TRUE(fresh->TimestampsCheckBox()->isChecked());
    EXPECT_EQ(fresh->OutputField()->toPlainText(), QStringLiteral("still here"));
    EXPECT_FALSE(fresh->LogCheckBox()->isChecked());
    EXPECT_FALSE(fresh->LogCheckBox()->isEnabled());
    EXPECT_FALSE(fresh->CloseLogButton()->isEnabled());
    EXPECT_TRUE(fresh->LogFileField()->text().isEmpty());
    EXPECT_NE(ConsoleUtilities::autoLogFile(), nullptr); // the log itself stays open
}

TEST_F(ConsoleTest, TheHelpCommandsReachTheirWindowsThroughTheMenus)
{
    CorvanoMenuBar& bar = CorvanoMenuBar::instance();
    // Enabling is brought up to date before the items are checked.
    bar.updateEnabling();
    for (const char* name : {"HelpPreferences", "HelpAboutCorvano", "HelpShowConsole"})
        EXPECT_TRUE(bar.item(QString::fromLatin1(name))->isEnabled()) << name;

    // Show Console works though start-up hides it.
    bar.item(QStringLiteral("HelpShowConsole"))->setVisible(false);
    bar.item(QStringLiteral("HelpShowConsole"))->trigger();
    ASSERT_NE(ConsoleUtilities::console(), nullptr);
    EXPECT_TRUE(ConsoleUtilities::console()->isVisible());
    bar.item(QStringLiteral("HelpShowConsole"))->setVisible(true);

    // Preferences: a new modal dialog each time; the command returns when it closes.
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
        // Queued before each trigger, so it runs inside that command's modal loop: it records the
        // dialog's title and presses its Cancel button.
        QTimer::singleShot(0, [&seen] {
            QWidget* modal = QApplication::activeModalWidget();
            seen.append(modal ? modal->windowTitle() : QString());
            if (auto* cancel = modal ? modal->findChild<QPushButton*>(QStringLiteral("CancelButton")) : nullptr)
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        bar.item(QStringLiteral("HelpPreferences"))->trigger();
    }
    EXPECT_EQ(seen, (QStringList{"Corvano Preferences", "Corvano Preferences"}));
    // The preferences dialog was cancelled both times, so it asked for no save.
    EXPECT_EQ(prefs->saves, 0);
    // The Show Console command reports success when run through menuAction.
    EXPECT_TRUE(app->menuAction(QStringLiteral("HelpShowConsole")));
}

} // namespace
