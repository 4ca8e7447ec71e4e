/*
 * Tests for the dialog helpers, both through ScriptedDialogPresenter, which records each request
 * and plays back queued answers, and through the real QMessageBox. They also cover the file-name,
 * colour and version-text helpers and the white erase. A last test checks that the fuzzing
 * commands in the README carry their limits. answerNextDialog drives the real modal dialogs: it
 * must be scheduled before the call that blocks on the dialog.
 */
#include "common/ScriptedDialogPresenter.h"
#include "core/GUDialogs.h"
#include "core/GUGraphics.h"
#include "core/GUMisc.h"
#include "core/GUString.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(Dialogs, ErrorHasOneOkButtonUnderTheTitleError)
{
    ScriptedDialogPresenter presenter;
    // The empty QString is the explanation, which the request keeps empty.
    GUDialogs::showError(QStringLiteral("Message."), QString());
    ASSERT_EQ(presenter.messages.size(), 1);
    const MessageRequest& shown = presenter.messages[0];
    EXPECT_EQ(shown.title, QStringLiteral("Error"));
    EXPECT_EQ(shown.message, QStringLiteral("Message."));
    EXPECT_EQ(shown.explanation, QString());
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(shown.caution);
    // Each error beeps once, and caution marks it as a warning.
    EXPECT_EQ(presenter.beeps, 1);
}

TEST(Dialogs, ChoiceActsOnlyOnTheNamedButton)
{
    ScriptedDialogPresenter presenter;
    auto ask = [] { return GUDialogs::showChoice(QStringLiteral("M"), QStringLiteral("E"), QStringLiteral("Quit")); };
    // With no queued answer the presenter reports no choice, and showChoice treats that as not
    // choosing the verb.
    EXPECT_FALSE(ask()); // no answer queued: Escape or closing the dialog
    const MessageRequest shown = presenter.messages.last();
    EXPECT_EQ(shown.title, QStringLiteral("Error"));
    ASSERT_EQ(shown.buttons.size(), 2);
    // Both Return and Escape land on Cancel, so only an explicit choice of the verb can return
    // true.
    EXPECT_EQ(shown.buttons[shown.defaultButton], QStringLiteral("Cancel")); // Return
    EXPECT_EQ(shown.buttons[shown.escapeButton], QStringLiteral("Cancel"));  // Escape
    const int quit = int(shown.buttons.indexOf(QStringLiteral("Quit")));
    const int cancel = int(shown.buttons.indexOf(QStringLiteral("Cancel")));
    // Answers are used in order, one per call: Cancel gives false, Quit gives true, and the
    // default button gives false.
    presenter.messageAnswers = {cancel, quit, shown.defaultButton};
    EXPECT_FALSE(ask());
    EXPECT_TRUE(ask());
    EXPECT_FALSE(ask());
}

// Answers the next modal dialog, once it is up, as a user would.
void answerNextDialog(const std::function<void(QWidget*)>& answer)
{
    // A zero-delay timer runs inside the modal dialog's own event loop. If the dialog is not up
    // yet, it schedules itself again on the next pass until it is. The answer is captured by value
    // because the caller's copy may be gone by then.
    QTimer::singleShot(0, [answer] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            answer(dialog);
        else
            answerNextDialog(answer);
    });
}

TEST(Dialogs, RealChoiceDialogActsOnlyOnAClickOnTheVerb)
{
    // The dialogs the user would see, so the keys and the click below go through real QMessageBox
    // behaviour.
    DialogPresenter::setCurrent(nullptr); // the real dialogs
    auto ask = [] { return GUDialogs::showChoice(QStringLiteral("M"), QStringLiteral("E"), QStringLiteral("Quit")); };
    auto press = [](Qt::Key key) { return [key](QWidget* dialog) { QTest::keyClick(dialog, key); }; };
    // Each answer is scheduled before ask(), because ask() does not return until the dialog has
    // been closed.
    answerNextDialog(press(Qt::Key_Return));
    EXPECT_FALSE(ask());
    answerNextDialog(press(Qt::Key_Enter));
    EXPECT_FALSE(ask());
    answerNextDialog(press(Qt::Key_Escape));
    EXPECT_FALSE(ask());
    QStringList captions;
    answerNextDialog([&captions](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
        EXPECT_EQ(box->text(), QStringLiteral("M"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("E"));
        for (QAbstractButton* button : box->buttons())
            captions.append(button->text());
        // Buttons are found by caption, because their order in the box can depend on the
        // platform's style.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("Quit"))
                button->click();
        }
    });
    EXPECT_TRUE(ask());
    // Sorted for the same reason before comparing.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Cancel", "Quit"}));

    // The error dialog: one OK, which Return and Escape both press.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool shown = false;
        answerNextDialog([&shown, key](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->buttons().value(0)->text(), QStringLiteral("OK"));
            shown = true;
            QTest::keyClick(dialog, key);
        });
        GUDialogs::showError(QStringLiteral("Message."), QString());
        // shown shows that the callback ran before showError returned, not just that the dialog
        // closed.
        EXPECT_TRUE(shown);
    }
}

TEST(Strings, FileExtensionsAndPrefixes)
{
    const struct {
        const char* name;
        const char* ext;
        const char* result;
    } extensions[] = {
        {"app", "pref", "app.pref"},
        {"app", ".PREF", "app.pref"},
        {"APP.PREF", "pref", "APP.PREF"},
        {"photo.jpg", "pref", "photo.jpg.pref"},
        {"app", "", "app."},
        {"app.", "", "app."},
    };
    for (const auto& c : extensions)
        EXPECT_EQ(GUString::addFileExtension(QString::fromLatin1(c.name), QString::fromLatin1(c.ext)),
                  QString::fromLatin1(c.result))
            << c.name;
    const struct {
        const char* name;
        const char* prefix;
    } prefixes[] = {
        {"Untitled.lay", "Untitled"}, {"a.b.c", "a.b"}, {"name", "name"}, {".lay", ""}, {"x.", "x"},
    };
    for (const auto& c : prefixes)
        EXPECT_EQ(GUString::getPrefix(QString::fromLatin1(c.name)), QString::fromLatin1(c.prefix)) << c.name;
}

TEST(Strings, BooleansAndColours)
{
    EXPECT_EQ(GUString::Str(true), QStringLiteral("true"));
    EXPECT_EQ(GUString::Str(false), QStringLiteral("false"));
    EXPECT_EQ(GUString::Str(QColor(0, 0, 0)), QStringLiteral("0 0 0"));
    EXPECT_EQ(GUString::Str(QColor(255, 255, 255)), QStringLiteral("255 255 255"));
    // Colours are written as three decimal numbers separated by spaces, and read back the same
    // way. Missing parts read as 0, so "12" gives red 12 and an empty string gives black.
    EXPECT_EQ(GUString::Str(QColor(0x00, 0x7F, 0xFF)), QStringLiteral("0 127 255"));
    EXPECT_EQ(GUMisc::stringToColor(QStringLiteral("0 127 255")), QColor(0x00, 0x7F, 0xFF));
    EXPECT_EQ(GUMisc::stringToColor(QStringLiteral("12")), QColor(12, 0, 0));
    EXPECT_EQ(GUMisc::stringToColor(QString()), QColor(0, 0, 0));
}

TEST(Misc, VersionTexts)
{
    // Stage 0 is Development, 1 Alpha, 2 Beta; stage 3 shows only the three-part number.
    EXPECT_EQ(GUMisc::createVersionString(2, 1, 0, 2, 3), QStringLiteral("2.1.0 Beta 3"));
    EXPECT_EQ(GUMisc::createVersionString(2, 1, 0, 3, 3), QStringLiteral("2.1.0"));
    EXPECT_EQ(GUMisc::createVersionString(1, 0, 0, 0, 7), QStringLiteral("1.0.0 Development 7"));
    EXPECT_EQ(GUMisc::createVersionString(1, 0, 0, 1, 2), QStringLiteral("1.0.0 Alpha 2"));
    // None of the suffixes contains a point, so two points means a three-part number whatever the
    // current stage is.
    EXPECT_EQ(GUMisc::createVersionString().count(QLatin1Char('.')), 2);
}

TEST(Graphics, EraseMakesEveryPixelWhite)
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.setPen(Qt::blue);
    GUGraphics::erase(painter);
    // Erasing must leave the caller's pen as it found it.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
    painter.end();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
}

// The fuzzing instructions are run as written: they name what to install, and every
// fuzzer command makes a huge allocation and a hanging input findings.
TEST(Readme, FuzzingCommandsNameTheirPackagesAndLimits)
{
    // The README is found relative to the test data directory.
    QFile readme(QStringLiteral(CORVANO_TEST_DATA "/../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("## Fuzzing"));
    ASSERT_GE(start, 0);
    // The section runs up to the next "## " heading. If there is none, the negative length makes
    // mid take the rest of the text.
    const QString section = text.mid(start, text.indexOf(QStringLiteral("\n## "), start + 1) - start);
    EXPECT_TRUE(section.contains(QStringLiteral("clang-14")));
    EXPECT_TRUE(section.contains(QStringLiteral("libclang-rt-14-dev")));
    // Joining lines that end in a backslash makes each command one line, so its flags are checked
    // together.
    const QString commands = QString(section).replace(QStringLiteral("\\\n"), QString());
    int runs = 0;
    for (const QString& line : commands.split(QLatin1Char('\n'))) {
        // Only lines that run a fuzzer build with a time limit count as runs.
        if (!line.contains(QStringLiteral("build-fuzz/fuzz_")) || !line.contains(QStringLiteral("-max_total_time")))
            continue;
        ++runs;
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("-malloc_limit_mb=\\d+")))) << line.toStdString();
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("-timeout=\\d+")))) << line.toStdString();
    }
    // At least one run, so a renamed section or renamed builds cannot make the loop pass with
    // nothing checked.
    EXPECT_GE(runs, 1);
}

} // namespace
