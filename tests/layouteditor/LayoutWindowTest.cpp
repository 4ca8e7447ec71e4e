// The layout editor driven through its real widgets: typing, buttons, menus,
// files on disk and the preview's pixels.
#include "LayoutEditorFixture.h"

#include "common/TestSupport.h"
#include "core/PreferenceKeys.h"

#include "mainwindow/CorvanoWindow.h"
#include "model/Layout.h"
#include "model/PageSizeTag.h"

#include "layouteditor/SplitterBar.h"

#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <clocale>

namespace {

// The question shown when a changed editor is closed, shared by the close tests.
const QString kUnsaved = QStringLiteral("There are unsaved changes.");

class LayoutWindowTest : public LayoutEditorFixture {};

TEST_F(LayoutWindowTest, ANewLayoutIsSavedByteForByteAndOfferedToNewMainWindows)
{
    // Numbers in the file never follow the user's locale.
    const std::string oldLocale = setlocale(LC_ALL, nullptr);
    // A German locale writes decimal commas. The test stops here if the system lacks that locale,
    // before anything is changed. The old locale is restored straight after the save, ahead of any
    // assertion that could return early.
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);

    EXPECT_TRUE(window->isDirty()); // a new window starts out changed
    EXPECT_EQ(window->PageSizePopup()->currentText(), QStringLiteral("ANSI A - 8.50 x 11 in"));
    // Typed with blanks around it. The NA line stores it trimmed, and the window title later comes
    // from the file name, not from this field.
    QTest::keyClicks(window->DisplayField(), QStringLiteral(" Family "));
    addFrame(window, QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("3.5"), QStringLiteral("5"));
    EXPECT_EQ(rowTexts(window, 0), (QStringList{"0.50", "0.50", "3.50", "5.00"}));

    // Saving into the user's layout folder is what lets the reloaded templates list it below.
    const QString path = userLayout(QStringLiteral("Family.lay"));
    presenter.fileAnswers = {path};
    bringToFront(window);
    // The untitled window has no file yet, so Save asks the presenter, which answers with path.
    triggerMenu("FileSave");
    setlocale(LC_ALL, oldLocale.c_str());

    ASSERT_EQ(presenter.fileRequests.size(), 1);
    const FileRequest& request = presenter.fileRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Save Custom Layout"));
    EXPECT_EQ(request.suggestedName, QStringLiteral("Untitled.lay"));
    EXPECT_EQ(QDir(request.folder).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(request.filter.contains(QStringLiteral("*.lay")));
    // Lines end in a bare CR, with none after the last. Page sizes keep only the digits they need,
    // while frame values always have two decimals, and no German comma appears.
    EXPECT_EQ(readBytes(path), QByteArray("NAFamily\rPW8.5\rPH11\rLO0.50 0.50 3.50 5.00"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Family"));
    EXPECT_FALSE(window->isDirty());
    EXPECT_TRUE(presenter.messages.isEmpty());

    // The templates were reloaded: a main window opened now offers the new one.
    auto* main = new CorvanoWindow();
    QStringList offered;
    for (int row = 0; row < main->layoutCount(); ++row) {
        if (const LayoutPtr layout = main->layoutAt(row))
            offered << layout->name;
    }
    EXPECT_TRUE(offered.contains(QStringLiteral("Family"))) << offered.join(QLatin1Char(',')).toStdString();
    delete main;

    // Save again writes to the same file without asking; closing asks nothing.
    window->DisplayField()->setText(QStringLiteral("Family Two"));
    EXPECT_TRUE(window->isDirty());
    triggerMenu("FileSave");
    EXPECT_EQ(presenter.fileRequests.size(), 1);
    EXPECT_TRUE(readBytes(path).startsWith("NAFamily Two\r"));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(presenter.messages.isEmpty());

    // Reopened, the file shows the same rows, paper and name, unchanged.
    LayoutWindow* reopened = LayoutWindow::openFile(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->windowTitle(), QStringLiteral("Family"));
    EXPECT_EQ(reopened->DisplayField()->text(), QStringLiteral("Family Two"));
    EXPECT_EQ(reopened->PageSizePopup()->currentText(), QStringLiteral("ANSI A - 8.50 x 11 in"));
    ASSERT_EQ(reopened->FramesListbox()->rowCount(), 1);
    EXPECT_EQ(rowTexts(reopened, 0), (QStringList{"0.50", "0.50", "3.50", "5.00"}));
    EXPECT_FALSE(reopened->isDirty());
    EXPECT_EQ(reopened->getLayout(), QString::fromLatin1(readBytes(path)));
    delete reopened;
}

TEST_F(LayoutWindowTest, ValidateNamesTheFirstProblem)
{
    // The new row is all zeros. Left and Top at zero pass, so Width is the first value reported,
    // with a single OK button.
    window->AddButton()->click();
    EXPECT_EQ(rowTexts(window, 0), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    EXPECT_NE(cellEditor(window), nullptr); // the Left cell is open for typing
    window->ValidateButton()->click();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(presenter.messages[0].message, QStringLiteral("Invalid layout."));
    EXPECT_EQ(presenter.messages[0].explanation, QStringLiteral("Invalid layout, \"Width\" out of range."));
    EXPECT_EQ(presenter.messages[0].buttons, QStringList{QStringLiteral("OK")});

    // The open cell is closed first, so setLayout replaces the table with no edit in progress.
    window->endCellEdit();
    window->setLayout(QStringLiteral("NAx\rPW8.5\rPH11\rLO1 1 2 2"));
    window->ValidateButton()->click();
    ASSERT_EQ(presenter.messages.size(), 2);
    EXPECT_EQ(presenter.messages[1].message, QStringLiteral("The layout is valid."));
    EXPECT_TRUE(presenter.messages[1].explanation.isEmpty());
    // setLayout leaves the window clean, and validating must not change that.
    EXPECT_FALSE(window->isDirty()); // validating changes nothing
}

TEST_F(LayoutWindowTest, ThePreviewShowsTouchingFramesGreyAndOverlappingOnesRed)
{
    addFrame(window, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"));
    addFrame(window, QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"));
    LayoutDisplay* canvas = window->PageDisplay();
    // Pixels per inch of the shown page. The helper adds the 1-pixel inset and the 10-pixel top
    // margin of the buffer.
    const double scale = canvas->pageHeight() / 11.0;
    // Canvas pixel of a page point given in inches (the buffer is copied at 1, 1).
    auto pixel = [&](double x, double y) {
        const QImage shown = canvas->grab().toImage();
        return shown.pixel(1 + canvas->pageLeft() + int(x * scale), 1 + 10 + int(y * scale)) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(1, 1.5), 0x7F7F7Fu);
    EXPECT_EQ(pixel(3, 1.5), 0x7F7F7Fu);

    // The second frame's Left becomes 2.99: 0.01 inch into the first.
    window->editCell(1, 0);
    type(window, QStringLiteral("2.99"));
    window->endCellEdit();
    EXPECT_EQ(pixel(1, 1.5), 0xFF0000u);
    EXPECT_EQ(pixel(2.99, 1.5), 0xFF0000u);
}

TEST_F(LayoutWindowTest, CentimetresShowTheValuesConvertedAndTheFileKeepsInches)
{
    // A4 is chosen and the frame entered in inches. makeClean then lets the test show that
    // switching the unit alone leaves the document unchanged.
    choosePaper(window, QStringLiteral("ISO A4"));
    addFrame(window, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2.54"));
    window->makeClean();

    // The unit changes through the preferences, as the preferences dialog does it.
    app->prefs()->setPreference(QLatin1String(PreferenceKeys::kMeasurementUnit), QStringLiteral("1"), false);
    app->loadDefaults();
    ASSERT_FALSE(app->useInches);
    // Each value is inches times 2.54: 1 gives 2.54, 4 gives 10.16, and 2.54 gives 6.4516, shown
    // as 6.45.
    EXPECT_EQ(rowTexts(window, 0), (QStringList{"2.54", "2.54", "10.16", "6.45"}));
    // The chosen paper stays chosen, under its name in the new unit; nothing of the document changed.
    EXPECT_EQ(window->PageSizePopup()->currentText(), QStringLiteral("ISO A4 - 21.08 x 29.72 cm"));
    EXPECT_FALSE(window->isDirty());

    // Typing 10 in centimetres stores 10 / 2.54 inches and shows 10.00 once the edit ends.
    window->editCell(0, 3);
    type(window, QStringLiteral("10"));
    window->endCellEdit();
    // 10 / 2.54 is 3.937 inches. The file rounds it to 3.94, while the cell shows it converted
    // back as 10.00.
    EXPECT_DOUBLE_EQ(window->frameValue(0, 3), 10 / 2.54);
    EXPECT_EQ(window->FramesListbox()->item(0, 3)->text(), QStringLiteral("10.00"));

    const QString path = dataFile(QStringLiteral("a4.lay"));
    presenter.fileAnswers = {path};
    window->saveAction(true);
    // No name was set, so NA stands alone, and every value is written in inches whatever unit is
    // shown.
    EXPECT_EQ(readBytes(path), QByteArray("NA\rPW8.3\rPH11.7\rLO1.00 1.00 4.00 3.94"));
}

TEST_F(LayoutWindowTest, ACentimetrePaperSizeReopensAsTheSamePaper)
{
    // A custom paper entered as 10 x 15 cm: inches with many decimals.
    const PageSizeTag custom(10 / 2.54, 15 / 2.54, QStringLiteral("Postcard"), true);
    // The custom size goes into the preferences and the paper table is reloaded. The window is
    // rebuilt so its popup is filled from the new table.
    app->prefs()->setPreference(QLatin1String(PreferenceKeys::kCustomPaperSizes), custom.encode(), false);
    Globals::loadPaperSizes();
    delete window;
    window = new LayoutWindow();
    choosePaper(window, QStringLiteral("Postcard"));
    const QString chosen = window->PageSizePopup()->currentText();
    const QString path = dataFile(QStringLiteral("postcard.lay"));
    presenter.fileAnswers = {path};
    // The rebuilt window has no file, so even saveAction(false) asks for one.
    ASSERT_TRUE(window->saveAction(false));

    LayoutWindow* reopened = LayoutWindow::openFile(path);
    ASSERT_NE(reopened, nullptr);
    // PW and PH must read back as exactly the same doubles, or the popup would select another
    // entry.
    EXPECT_EQ(reopened->PageSizePopup()->currentText(), chosen);
    double w = 0, h = 0;
    reopened->selectedPaperSize(w, h);
    EXPECT_EQ(w, 10 / 2.54);
    EXPECT_EQ(h, 15 / 2.54);
    delete reopened;
}

TEST_F(LayoutWindowTest, ReadingLayoutText)
{
    struct Case {
        const char* text;
        QList<QStringList> rows;
        const char* name;
        const char* paper; // prefix of the selected row
    };
    // A fifth LO value is ignored, and three values give no frame. A double blank gives an empty
    // value read as 0, so 4 is dropped. Keys are read in any case and the name is trimmed. A
    // second NA replaces the first. Without PW the paper is left unchecked.
    const Case cases[] = {
        {"NAFive\rPW8.5\rPH11\rLO1 2 3 4 5", {{"1.00", "2.00", "3.00", "4.00"}}, "Five", "ANSI A"},
        {"NAThree\rPW8.5\rPH11\rLO1 2 3", {}, "Three", "ANSI A"},
        {"NATwo blanks\rPW11\rPH17\rLO1  2 3 4", {{"1.00", "0.00", "2.00", "3.00"}}, "Two blanks", "ANSI B"},
        {"na  lower case  \rpw8.3\rph11.7", {}, "lower case", "ISO A4"},
        {"NAFirst\rNASecond", {}, "Second", "ANSI A"},
        {"NANo paper\rLO1 1 1 1", {{"1.00", "1.00", "1.00", "1.00"}}, "No paper", "ANSI A"},
    };
    for (const Case& c : cases) {
        // US Legal and a dirty flag are set before each case, so the test shows that setLayout
        // both picks the paper and cleans the window.
        choosePaper(window, QStringLiteral("US Legal")); // not where any case ends up
        window->makeDirty();
        window->setLayout(QString::fromLatin1(c.text));
        ASSERT_EQ(window->FramesListbox()->rowCount(), c.rows.size()) << c.text;
        for (int r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(rowTexts(window, r), c.rows[r]) << c.text;
        EXPECT_EQ(window->DisplayField()->text(), QString::fromLatin1(c.name)) << c.text;
        if (QString::fromLatin1(c.text).contains(QLatin1String("PW"), Qt::CaseInsensitive)) {
            EXPECT_TRUE(window->PageSizePopup()->currentText().startsWith(QString::fromLatin1(c.paper))) << c.text;
        }
        EXPECT_FALSE(window->isDirty()) << c.text;
    }

    // An empty document writes three lines.
    LayoutWindow empty;
    choosePaper(&empty, QStringLiteral("ANSI A"));
    EXPECT_EQ(empty.getLayout(), QStringLiteral("NA\rPW8.5\rPH11"));
}

TEST_F(LayoutWindowTest, APaperTheTableDoesNotOfferIsKept)
{
    // A file made on a custom paper that is no longer in the table.
    const QString path = dataFile(QStringLiteral("odd.lay"));
    // CRLF line ends and a trailing line end. The editor writes CR only, with none at the end.
    writeBytes(path, "NAOdd\r\nPW7.25\r\nPH9.5\r\nLO1.00 1.00 2.00 2.00\r\n");
    LayoutWindow* odd = LayoutWindow::openFile(path);
    ASSERT_NE(odd, nullptr);
    // A size missing from the table gets an Other entry named by its own size, not the nearest
    // paper.
    EXPECT_EQ(odd->PageSizePopup()->currentText(), QStringLiteral("Other - 7.25 x 9.50 in"));
    EXPECT_EQ(odd->getLayout(), QStringLiteral("NAOdd\rPW7.25\rPH9.5\rLO1.00 1.00 2.00 2.00"));
    // The preview follows the file's own ratio: 500 * 9.5 / 7.25 = 655.17, so 655 pixels.
    EXPECT_EQ(odd->PageDisplay()->pageHeight(), int(500 * 9.5 / 7.25));
    delete odd;
}

TEST_F(LayoutWindowTest, FilesOpenAsFarAsTheyReadUnlessTheyHoldNoText)
{
    // For refused files openFile reports the message itself and returns nullptr. For opened files
    // the message waits until the window is shown.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool opens;
        int rows;
        const char* message; // told once the window shows, or why it was refused; "" none
        const char* explanation;
    };
    // A binary header followed by every byte value from 0 to 255, so the file holds NULs and
    // control bytes throughout.
    QByteArray junk("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);
    for (int i = 0; i < 256; ++i)
        junk.append(char(i));
    const Case cases[] = {
        {"valid.lay", "NAGood\rPW8.5\rPH11\rLO1.00 1.00 2.00 2.00", true, 1, "", ""},
        {"plus.lay", "NAPlus\rPW8.5\rPH11\rLO0.00 0.00 0.00 0.00", true, 1, "Invalid layout.",
         "Invalid layout, \"Width\" out of range."},
        {"thin.lay", "NAThin\rPW8.5\rPH11\rLO1.00 1.00 0.01 2.00", true, 1, "Invalid layout.",
         "Invalid layout, \"Width\" less than one point (1/72 inch)."},
        {"left.lay", "NAGood\rPW8.5\rPH11\rLO-1.00 1.00 2.00 2.00", true, 1, "Invalid layout.",
         "Invalid layout, \"Left\" out of range."},
        {"token.lay", "NAGood\rPW8.5\rPH11\rLO1.00 1.00 2.00 2.00\rXX", true, 1, "Invalid layout.",
         "Invalid token found."},
        {"junk.lay", junk, false, 0, "The layout could not be opened.", "The file holds no layout text."},
        // Bytes the checker takes (any name follows "NA") are still no text: a
        // NUL or control character anywhere, first line to last byte, refuses the file.
        {"control.lay", QByteArray("NA\x01\x02\x1b\0", 6), false, 0, "The layout could not be opened.",
         "The file holds no layout text."},
        {"named.lay", QByteArray("NAGo\0od\rPW8.5\rPH11\rLO1.00 1.00 2.00 2.00", 40), false, 0,
         "The layout could not be opened.", "The file holds no layout text."},
        {"delete.lay", "NA\x7f\rPW8.5\rPH11", false, 0, "The layout could not be opened.",
         "The file holds no layout text."},
        {"last.lay", QByteArray("NAGood\rPW8.5\rPH11\rLO1.00 1.00 2.00 2.00\0", 40), false, 0,
         "The layout could not be opened.", "The file holds no layout text."},
        {"huge.lay", QByteArray("NAHuge\rPW8.5\rPH11") + QByteArray((1 << 20) + 1, ' '), false, 0,
         "The layout could not be opened.", "The file is larger than any layout (over 1 MiB)."},
    };
    for (const Case& c : cases) {
        const QString path = dataFile(QString::fromLatin1(c.name));
        writeBytes(path, c.bytes);
        // Cleared for each case so its message count starts at zero.
        presenter.messages.clear();
        LayoutWindow* opened = LayoutWindow::openFile(path);
        if (!c.opens) {
            EXPECT_EQ(opened, nullptr) << c.name;
            ASSERT_EQ(presenter.messages.size(), 1) << c.name;
        } else {
            ASSERT_NE(opened, nullptr) << c.name;
            EXPECT_TRUE(presenter.messages.isEmpty()) << c.name; // nothing before the window shows
            EXPECT_EQ(opened->FramesListbox()->rowCount(), c.rows) << c.name;
            EXPECT_FALSE(opened->isDirty()) << c.name;
            // Save writes back what was read.
            EXPECT_EQ(opened->getLayout(), QString::fromLatin1(c.bytes).section(QLatin1Char('\r'), 0, 3)) << c.name;
            opened->show();
            if (*c.message)
                QTRY_COMPARE(presenter.messages.size(), 1);
            QApplication::processEvents();
            opened->hide();
            opened->show(); // told once, not at every show
            QApplication::processEvents();
            ASSERT_EQ(presenter.messages.size(), *c.message ? 1 : 0) << c.name;
            delete opened;
        }
        if (*c.message) {
            EXPECT_EQ(presenter.messages[0].message, QString::fromLatin1(c.message)) << c.name;
            EXPECT_EQ(presenter.messages[0].explanation, QString::fromLatin1(c.explanation)) << c.name;
        }
    }
    // Values no editor writes: the window opens on the first paper, draws what it can and tells.
    const QString hostile = dataFile(QStringLiteral("hostile.lay"));
    // Negative width, zero height, huge, negative and NaN frame values, and an LO line with only
    // two values. The short line is dropped, leaving two rows, and the unusable paper falls back
    // to popup index 0.
    writeBytes(hostile, "NAX\rPW-3\rPH0\rLO-1e300 1e300 -5 nan\rLO1 2\rLO0 0 1e300 1e300");
    presenter.messages.clear();
    LayoutWindow* odd = LayoutWindow::openFile(hostile);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->FramesListbox()->rowCount(), 2);
    EXPECT_EQ(odd->PageSizePopup()->currentIndex(), 0);
    odd->show();
    QTRY_COMPARE(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].explanation, QStringLiteral("Page width value out of range."));
    // Drawing must still yield a picture from these values.
    EXPECT_FALSE(odd->PageDisplay()->grab().isNull());
    delete odd;

    // A folder named like a layout file.
    QDir().mkpath(dataFile(QStringLiteral("folder.lay")));
    presenter.messages.clear();
    EXPECT_EQ(LayoutWindow::openFile(dataFile(QStringLiteral("folder.lay"))), nullptr);
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message, QStringLiteral("The layout could not be opened."));

    // Through the application: no editor window for what holds no text, and no
    // window anywhere with a NUL in its title or name.
    for (const char* name : {"junk.lay", "control.lay", "named.lay", "last.lay"})
        app->openAction(dataFile(QString::fromLatin1(name)));
    // Pending events run so that any window the opens queued exists before counting.
    QApplication::processEvents();
    int editors = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The fixture's own window is left out of the count.
        editors += qobject_cast<LayoutWindow*>(w) && w != window ? 1 : 0;
        EXPECT_FALSE(w->windowTitle().contains(QChar(0))) << w->windowTitle().toStdString();
        if (auto* editor = qobject_cast<LayoutWindow*>(w)) {
            EXPECT_FALSE(editor->DisplayField()->text().contains(QChar(0)));
        }
    }
    EXPECT_EQ(editors, 0);
}

TEST_F(LayoutWindowTest, WhatTheEditorSavedOpensAgain)
{
    // An untouched "+" row is saved as it is; the start-up scan skips the file,
    // File > Open shows it with the checker's message.
    QTest::keyClicks(window->DisplayField(), QStringLiteral("Draft"));
    // The + row stays all zeros. The window has no file, so saveAction(false) asks for one.
    window->AddButton()->click();
    const QString path = userLayout(QStringLiteral("Draft.lay"));
    presenter.fileAnswers = {path};
    ASSERT_TRUE(window->saveAction(false));
    EXPECT_EQ(readBytes(path), QByteArray("NADraft\rPW8.5\rPH11\rLO0.00 0.00 0.00 0.00"));
    // Saving reloads the templates, and the zero-width frame keeps Draft out of them.
    for (const LayoutPtr& layout : std::as_const(app->layouts))
        EXPECT_NE(layout->name, QStringLiteral("Draft"));

    presenter.messages.clear();
    // openAction opens an editor without returning it, so the loop finds the window that is not
    // the fixture's.
    app->openAction(path);
    LayoutWindow* reopened = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<LayoutWindow*>(w); editor && editor != window)
            reopened = editor;
    }
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(reopened->windowTitle(), QStringLiteral("Draft"));
    EXPECT_EQ(reopened->DisplayField()->text(), QStringLiteral("Draft"));
    EXPECT_EQ(rowTexts(reopened, 0), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    // The checker's message is shown only once the window has appeared, hence QTRY.
    QTRY_COMPARE(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message, QStringLiteral("Invalid layout."));
    EXPECT_EQ(presenter.messages[0].explanation, QStringLiteral("Invalid layout, \"Width\" out of range."));

    // Mended and saved, it is a template again.
    reopened->editCell(0, 2);
    type(reopened, QStringLiteral("2"));
    reopened->editCell(0, 3);
    type(reopened, QStringLiteral("3"));
    ASSERT_TRUE(reopened->saveAction(false));
    // The reload after this save now finds a valid Draft.
    bool listed = false;
    for (const LayoutPtr& layout : std::as_const(app->layouts))
        listed = listed || layout->name == QStringLiteral("Draft");
    EXPECT_TRUE(listed);
}

TEST_F(LayoutWindowTest, TheDisplayNameIsOneLineHoweverItArrives)
{
    struct Case {
        QString in;
        QString shown;
    };
    // Each line break becomes one blank, and CR LF, being two characters, becomes two. Tab,
    // vertical tab and form feed each become a blank, and a trailing one stays in the field.
    const Case cases[] = {
        {QStringLiteral("Two\nLines"), QStringLiteral("Two Lines")},
        {QStringLiteral("Two\r\nLines"), QStringLiteral("Two  Lines")},
        {QStringLiteral("Mac\rLines"), QStringLiteral("Mac Lines")},
        {QStringLiteral("Line\u2028Sep"), QStringLiteral("Line Sep")},
        {QStringLiteral("Para\u2029Sep"), QStringLiteral("Para Sep")},
        {QStringLiteral("Next\u0085Line"), QStringLiteral("Next Line")},
        {QStringLiteral("Tab\tVT\vFF\f"), QStringLiteral("Tab VT FF ")},
        {QStringLiteral("Plain name"), QStringLiteral("Plain name")},
    };
    QLineEdit* field = window->DisplayField();
    for (const Case& c : cases) {
        // Pasted with Ctrl+V, pasted from the context menu, and set by the program.
        for (int way = 0; way < 3; ++way) {
            // Cleared first, so each way starts from an empty field.
            field->clear();
            if (way == 0) {
                QGuiApplication::clipboard()->setText(c.in);
                field->setFocus();
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            } else if (way == 1) {
                QGuiApplication::clipboard()->setText(c.in);
                // paste() is the slot behind the context menu's Paste, so both paste paths and
                // setText meet the same cleaning.
                field->paste();
            } else {
                field->setText(c.in);
            }
            EXPECT_EQ(field->text(), c.shown) << way << ": " << c.in.toStdString();
        }
        // What Validate approves is what the templates load: one name line.
        presenter.messages.clear();
        window->ValidateButton()->click();
        ASSERT_EQ(presenter.messages.size(), 1);
        EXPECT_EQ(presenter.messages[0].message, QStringLiteral("The layout is valid."));
        // The text is parsed as a file would be. The loaded name is the shown one trimmed, so "Tab
        // VT FF" loses its final blank.
        const Layout loaded(window->getLayout());
        EXPECT_EQ(loaded.name, c.shown.trimmed()) << c.in.toStdString();
        // Exactly two CRs mean three lines, NA, PW and PH: no break reached the name.
        EXPECT_EQ(window->getLayout().count(QLatin1Char('\r')), 2);
    }
}

TEST_F(LayoutWindowTest, ASavedLayoutAlwaysEndsInLay)
{
    struct Case {
        const char* chosen; // what the save dialog gives back
        const char* written;
        const char* title;
    };
    // .lay is added unless the name already ends in it, in any case, so notes.lay.txt gets a
    // second suffix. The title drops only the last suffix: Card 4.5x6.lay shows Card 4.5x6, not
    // Card 4.
    const Case cases[] = {
        {"Card 4.5x6", "Card 4.5x6.lay", "Card 4.5x6"},
        {"Plain.lay", "Plain.lay", "Plain"},
        {"Upper.LAY", "Upper.LAY", "Upper"},
        {"notes.lay.txt", "notes.lay.txt.lay", "notes.lay.txt"},
    };
    for (const Case& c : cases) {
        const QString chosen = userLayout(QString::fromLatin1(c.chosen));
        presenter.fileAnswers = {chosen};
        presenter.fileRequests.clear();
        presenter.messages.clear();
        window->DisplayField()->setText(QString::fromLatin1(c.title));
        ASSERT_TRUE(window->saveAction(true)) << c.chosen;
        ASSERT_EQ(presenter.fileRequests.size(), 1);
        EXPECT_FALSE(presenter.fileRequests[0].confirmOverwrite); // the editor asks under the final name
        EXPECT_TRUE(presenter.messages.isEmpty()) << c.chosen;
        const QString written = userLayout(QString::fromLatin1(c.written));
        EXPECT_EQ(window->filePath(), written);
        EXPECT_TRUE(readBytes(written).startsWith(QByteArray("NA") + c.title + '\r')) << c.written;
        if (QString::fromLatin1(c.chosen) != QString::fromLatin1(c.written)) {
            // A chosen name that differs from the final one is never written.
            EXPECT_FALSE(QFileInfo::exists(chosen)) << c.chosen;
        }
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.title));
    }
    // Saved in the user's folder, every one is offered as a template.
    QStringList names;
    for (const LayoutPtr& layout : std::as_const(app->layouts))
        names << layout->name;
    for (const Case& c : cases)
        EXPECT_TRUE(names.contains(QString::fromLatin1(c.title))) << c.title;

    // Replacing asks under the final name; Cancel keeps the old file.
    const QString card = userLayout(QStringLiteral("Card 4.5x6.lay"));
    const QByteArray before = readBytes(card);
    window->DisplayField()->setText(QStringLiteral("Other card"));
    presenter.messages.clear();
    // The answer lacks .lay, so the final name is the existing Card file. No answer is scripted
    // for the question, and saveAction returns false with the file, dirty flag and path unchanged.
    presenter.fileAnswers = {userLayout(QStringLiteral("Card 4.5x6"))};
    EXPECT_FALSE(window->saveAction(true));
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message, QStringLiteral("\u201CCard 4.5x6.lay\u201D already exists."));
    EXPECT_EQ(presenter.messages[0].buttons[presenter.messages[0].defaultButton], QStringLiteral("Cancel"));
    EXPECT_EQ(readBytes(card), before);
    EXPECT_TRUE(window->isDirty());
    EXPECT_EQ(window->filePath(), userLayout(QStringLiteral("notes.lay.txt.lay"))); // still the earlier file

    presenter.messages.clear();
    presenter.fileAnswers = {userLayout(QStringLiteral("Card 4.5x6"))};
    presenter.messageAnswers = {0}; // "Replace"
    EXPECT_TRUE(window->saveAction(true));
    EXPECT_TRUE(readBytes(card).startsWith("NAOther card\r"));
    // The title follows the new file name, while the NA line holds the display name.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Card 4.5x6"));
}

TEST_F(LayoutWindowTest, PastedNumbersAreCleanedLikeTypedOnes)
{
    struct Case {
        const char* pasted;
        const char* shown;
        double stored;
    };
    // Pasted text meets the same filter as typing. Signs, letters, blanks, a second point and a
    // third decimal all go, so 1e3 keeps only its digits, 13. Nothing left reads as 0.
    const Case cases[] = {
        {"-2.5", "2.5", 2.5}, {"-3", "3", 3}, {"1.2.3", "1.23", 1.23}, {"12.345", "12.34", 12.34},
        {" 4 in", "4", 4},    {"abc", "", 0}, {"\u22125", "5", 5},     {"1e3", "13", 13},
    };
    window->AddButton()->click();
    // The edit opened by + is closed so each case opens its own cell.
    window->endCellEdit();
    for (const Case& c : cases) {
        // Ctrl+V into Left, the context menu's Paste into Width.
        for (int column : {0, 2}) {
            window->editCell(0, column);
            QLineEdit* field = cellEditor(window);
            ASSERT_NE(field, nullptr);
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            // Selecting everything makes the paste replace the previous case's value.
            field->selectAll();
            if (column == 0)
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            else
                field->paste();
            EXPECT_EQ(field->text(), QString::fromLatin1(c.shown)) << c.pasted;
            // The stored value follows the field at once, before the edit ends.
            EXPECT_DOUBLE_EQ(window->frameValue(0, column), c.stored) << c.pasted;
            window->endCellEdit();
        }
    }
    // Nothing negative reaches the file.
    window->editCell(0, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("-2.5"));
    cellEditor(window)->selectAll();
    QTest::keyClick(cellEditor(window), Qt::Key_V, Qt::ControlModifier);
    window->endCellEdit();
    EXPECT_FALSE(window->getLayout().contains(QLatin1Char('-')));
}

TEST_F(LayoutWindowTest, AFailedSaveTellsWhyKeepsTheOldFileAndStillReloads)
{
    // The chosen name is taken by a folder: the file cannot be replaced.
    const QString taken = userLayout(QStringLiteral("Taken.lay"));
    // A folder at the chosen path makes the write fail after the replace question is answered.
    QDir().mkpath(taken);
    writeBytes(userLayout(QStringLiteral("Other.lay")), "NAOther\rPW8.5\rPH11\rLO1 1 2 2");
    // Emptied, so a non-empty list afterwards proves the reload ran even though the save failed.
    app->layouts.clear();
    const QString title = window->windowTitle();
    presenter.fileAnswers = {taken};
    presenter.messageAnswers = {0}; // replace it
    EXPECT_FALSE(window->saveAction(true));
    // The replace question, answered 0, comes first, then the failure with a non-empty
    // explanation.
    ASSERT_EQ(presenter.messages.size(), 2);
    EXPECT_EQ(presenter.messages[1].message, QStringLiteral("The layout could not be saved."));
    EXPECT_FALSE(presenter.messages[1].explanation.isEmpty());
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_TRUE(window->isDirty());
    ASSERT_EQ(app->layouts.size(), 1); // reloaded all the same
    // Only Other loads, since Taken.lay is a folder.
    EXPECT_EQ(app->layouts[0]->name, QStringLiteral("Other"));

    // A full disk: the old layout stays whole and nothing half-written is left beside it.
    const QString path = dataFile(QStringLiteral("keep/Keep.lay"));
    writeBytes(path, "NAKeep\rPW8.5\rPH11");
    // setLayout gives no file path, so the save asks, and the answered path already exists, which
    // raises the replace question again.
    window->setLayout(QStringLiteral("NAKeep\rPW8.5\rPH11"));
    for (int i = 0; i < 8; ++i)
        addFrame(window, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"));
    presenter.fileAnswers = {path};
    presenter.messages.clear();
    presenter.messageAnswers = {0}; // replace it
    {
        // The braces confine the limit to the save, so the reads and listings after it run without
        // it.
        TestSupport::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(window->saveAction(true));
    }
    ASSERT_EQ(presenter.messages.size(), 2);
    EXPECT_EQ(presenter.messages[1].message, QStringLiteral("The layout could not be saved."));
    EXPECT_EQ(readBytes(path), QByteArray("NAKeep\rPW8.5\rPH11"));
    // Hidden files are listed too, so no temporary copy may be left beside the original.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Keep.lay")});
    EXPECT_TRUE(window->isDirty());

    // A cancelled dialog writes nothing and reloads nothing.
    app->layouts.clear();
    // An empty answer stands for a cancelled dialog.
    presenter.fileAnswers = {QString()};
    EXPECT_FALSE(window->saveAction(true));
    EXPECT_TRUE(app->layouts.isEmpty());
}

TEST_F(LayoutWindowTest, CellsTakeOnlyNumbersAndTabStaysInTheRow)
{
    window->AddButton()->click();
    // Traced: a and - are refused; 1, . and 2 are kept; the blank is refused; 5 is kept; x, a
    // second point and a third decimal 7 are refused.
    type(window, QStringLiteral("a-1.2 5x.7"));
    EXPECT_EQ(cellEditor(window)->text(),
              QStringLiteral("1.25")); // letters, signs, blanks, a second point, a third decimal
    key(window, Qt::Key_Return);
    key(window, Qt::Key_Escape);
    ASSERT_NE(cellEditor(window), nullptr); // Return and Escape are refused like letters
    EXPECT_EQ(cellEditor(window)->text(), QStringLiteral("1.25"));
    key(window, Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(window->frameValue(0, 0), 1.2); // the stored value follows each change

    // Shift+Tab in Left goes to Height; Tab in Height back to Left of the same row.
    key(window, Qt::Key_Tab, Qt::ShiftModifier);
    // Shift+Tab from Left wraps to Height of the same row. Ending Left's edit shows 1.2 as 1.20.
    EXPECT_EQ(window->FramesListbox()->currentColumn(), 3);
    EXPECT_EQ(rowTexts(window, 0)[0], QStringLiteral("1.20"));
    key(window, Qt::Key_Tab);
    EXPECT_EQ(window->FramesListbox()->currentColumn(), 0);
    EXPECT_EQ(window->FramesListbox()->currentRow(), 0);
    // The reopened cell has its whole value selected.
    EXPECT_EQ(cellEditor(window)->selectedText(), QStringLiteral("1.20"));
    window->endCellEdit();

    // Ending an edit limits Left and Width to the paper's width, Top and Height to its height.
    struct Limit {
        int column;
        const char* typed;
        const char* shown;
    } limits[] = {{0, "9", "8.50"}, {1, "11", "11.00"}, {2, "20", "8.50"}, {3, "11.01", "11.00"}};
    for (const Limit& l : limits) {
        window->editCell(0, l.column);
        type(window, QString::fromLatin1(l.typed));
        window->endCellEdit();
        EXPECT_EQ(window->FramesListbox()->item(0, l.column)->text(), QString::fromLatin1(l.shown)) << l.typed;
    }
    // From the fourth line on: the single LO line with all four limited values.
    EXPECT_EQ(window->getLayout().section(QLatin1Char('\r'), 3), QStringLiteral("LO8.50 11.00 8.50 11.00"));
}

TEST_F(LayoutWindowTest, TheEditEndsWhenTheFieldLosesFocus)
{
    // Focus moves only within an active window.
    bringToFront(window);
    window->AddButton()->click();
    QLineEdit* field = cellEditor(window);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    type(window, QStringLiteral("9"));
    // Focus leaving the cell ends the edit through events, hence QTRY. The 9 is cut to the 8.5
    // width.
    window->DisplayField()->setFocus();
    QTRY_COMPARE(cellEditor(window), nullptr);
    EXPECT_EQ(rowTexts(window, 0)[0], QStringLiteral("8.50"));
}

TEST_F(LayoutWindowTest, MinusRemovesTheSelectedRowsEvenWhileOneIsEdited)
{
    // Frames with Left 0, 1, 2 and 3, so each row is known by its Left.
    for (int i = 0; i < 4; ++i)
        addFrame(window, QString::number(i), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"));
    QTableWidget* list = window->FramesListbox();
    // With no row selected, there is nothing to remove.
    EXPECT_FALSE(window->DeleteButton()->isEnabled());

    // One row selected: its frame is highlighted in the preview.
    list->selectRow(3);
    EXPECT_TRUE(window->DeleteButton()->isEnabled());
    EXPECT_EQ(window->PageDisplay()->selection(), 3);

    list->clearSelection();
    // Rows 1 and 3 are added to the selection one at a time.
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(window->PageDisplay()->selection(), -1); // two rows: none highlighted
    // An edit is left open on a selected row. makeClean resets the flag, so only the removal can
    // set it again.
    window->editCell(3, 2);
    type(window, QStringLiteral("5"));
    window->makeClean();
    window->DeleteButton()->click();

    // The open editor is closed before removal, and rows 1 and 3 go, leaving Lefts 0 and 2.
    EXPECT_EQ(cellEditor(window), nullptr);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(rowTexts(window, 0)[0], QStringLiteral("0.00"));
    EXPECT_EQ(rowTexts(window, 1)[0], QStringLiteral("2.00"));
    EXPECT_EQ(window->PageDisplay()->selection(), -1);
    EXPECT_FALSE(window->DeleteButton()->isEnabled());
    EXPECT_TRUE(window->isDirty());
    QApplication::processEvents(); // the closed editor goes without touching a removed row
}

TEST_F(LayoutWindowTest, SaveSaveAsAndCloseActOnTheFrontEditor)
{
    // A second editor that deletes itself on close; TearDown removes it if the test does not.
    auto* second = new LayoutWindow();
    second->setAttribute(Qt::WA_DeleteOnClose);
    second->show();
    second->DisplayField()->setText(QStringLiteral("Second"));
    // Shortcuts reach the active window.
    bringToFront(second);

    const QString path = dataFile(QStringLiteral("second.lay"));
    presenter.fileAnswers = {path};
    // Ctrl+S saves only the active editor. It has no file, so it asks, and the title becomes the
    // file's base name, second.
    QTest::keySequence(second, QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(readBytes(path).startsWith("NASecond\r"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("second"));
    EXPECT_TRUE(window->isDirty()); // the other editor was not saved
    EXPECT_EQ(window->filePath(), QString());

    // Save As asks even though the window has a file.
    const QString copy = dataFile(QStringLiteral("copy.lay"));
    presenter.fileAnswers = {copy};
    // Save As asks again despite the file, making two requests in all.
    QTest::keySequence(second, QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    EXPECT_EQ(presenter.fileRequests.size(), 2);
    EXPECT_EQ(second->filePath(), copy);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("copy"));

    // Close: a changed editor asks, Cancel keeps it, Close closes it.
    second->DisplayField()->setText(QStringLiteral("Changed"));
    // Follows the window, which deletes itself when closed.
    QPointer<LayoutWindow> guard(second);
    // No answer is scripted, and the window stays open behind the question's Cancel default.
    QTest::keySequence(second, QKeySequence(QStringLiteral("Ctrl+W")));
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message, kUnsaved);
    EXPECT_EQ(presenter.messages[0].explanation, QStringLiteral("Are you sure you want to close the window?"));
    EXPECT_EQ(presenter.messages[0].buttons[presenter.messages[0].defaultButton], QStringLiteral("Cancel"));
    ASSERT_TRUE(guard);
    EXPECT_TRUE(second->isVisible());
    // The Close index is read from the offered buttons, so their order does not matter.
    presenter.messageAnswers = {int(presenter.messages[0].buttons.indexOf(QStringLiteral("Close")))};
    triggerMenu("FileClose");
    // Deletion on close happens later in the event loop, hence QTRY.
    QTRY_VERIFY(!guard);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(LayoutWindowTest, QuittingWithAChangedEditorAsksOnce)
{
    auto* second = new LayoutWindow();
    second->setAttribute(Qt::WA_DeleteOnClose);
    second->show();
    // Answer 0 is Quit. Both editors are changed, yet a single question covers them.
    presenter.messageAnswers = {0};
    app->quitAction();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message,
              QStringLiteral("There are unprinted photos and/or unsaved layout windows."));
    EXPECT_EQ(presenter.messages[0].buttons[0], QStringLiteral("Quit"));
    // Closing runs through events; afterwards no editor is visible.
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<LayoutWindow*>(w) && w->isVisible());
}

TEST_F(LayoutWindowTest, TheWindowOpensAtItsDesignedGeometry)
{
    QWidget* content = window->centralWidget();
    // The content at opening size, which is also the minimum, so the window cannot shrink below
    // its design.
    EXPECT_EQ(content->size(), QSize(616, 598));
    EXPECT_EQ(window->minimumSize(), window->size());
    // Maps each control into content coordinates, since some sit inside other widgets.
    auto at = [content](QWidget* w) { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); };
    struct Case {
        QWidget* control;
        QRect designed;
    } cases[] = {
        {window->DisplayLabel(), QRect(20, 14, 95, 20)},
        // The name field gives the paper popup the room its names need (designed 239 and 159).
        {window->DisplayField(), QRect(120, 13, 193, 22)},
        {window->PageSizeLabel(), QRect(318, 14, 68, 20)},
        {window->PageSizePopup(), QRect(391, 13, 205, 20)},
        {window->FramesListbox(), QRect(20, 45, 576, 125)},
        {window->AddButton(), QRect(20, 176, 20, 20)},
        {window->DeleteButton(), QRect(43, 176, 20, 20)},
        {window->ValidateButton(), QRect(516, 176, 80, 20)},
        {window->DisplaySplitter(), QRect(77, 181, 427, 10)},
        {window->PageDisplay(), QRect(20, 203, 576, 373)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.control), c.designed) << c.control->objectName().toStdString();
    // ANSI A in the opening canvas: page 647 high, so the scroll range is 647 + 20 - 373.
    EXPECT_EQ(window->VScrollbar()->maximum(), 294);
    // The bar hugs the canvas's right edge, one pixel in from top and bottom: 576 - 16 and 373 -
    // 2.
    EXPECT_EQ(window->VScrollbar()->geometry(), QRect(560, 1, 16, 371));

    // Resizable and minimizable, with no maximize button.
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    // Every paper name of the table fits the popup, in inches and in centimetres.
    for (bool inches : {true, false}) {
        // The unit is switched directly and the table reloaded, then the window rebuilds its popup
        // texts.
        app->useInches = inches;
        Globals::loadPaperSizes();
        window->updateMeasurements();
        // A combo box in the same font, sized to its contents, gives the width that the longest
        // name needs.
        QComboBox sized;
        sized.setFont(window->PageSizePopup()->font());
        sized.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (int i = 0; i < window->PageSizePopup()->count(); ++i)
            sized.addItem(window->PageSizePopup()->itemText(i));
        EXPECT_LE(sized.sizeHint().width(), window->PageSizePopup()->width()) << inches;
    }
}

TEST_F(LayoutWindowTest, TheSplitterKeepsItsLimitsAndTheControlsFollowIt)
{
    QWidget* content = window->centralWidget();
    SplitterBar* bar = window->DisplaySplitter();
    QTableWidget* list = window->FramesListbox();
    LayoutDisplay* canvas = window->PageDisplay();
    // Presses 5 pixels into the bar below the given position, moves by to - from and releases,
    // sending each event straight to the bar.
    auto drag = [&](int from, int to) {
        const QPointF grip(bar->width() / 2.0, from - bar->y() + 5);
        QMouseEvent press(QEvent::MouseButtonPress, grip, bar->mapToGlobal(grip), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        const QPointF moved = grip + QPointF(0, to - from);
        QMouseEvent move(QEvent::MouseMove, moved, bar->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, moved, bar->mapToGlobal(moved), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    };

    // Not above its laid-out top.
    drag(181, 100);
    EXPECT_EQ(bar->position(), 181);
    // Down by 80: the list grows, the buttons and the canvas move, the canvas shrinks.
    drag(181, 261);
    EXPECT_EQ(bar->position(), 261);
    EXPECT_EQ(list->height(), 205);
    EXPECT_EQ(window->AddButton()->y(), 256);
    EXPECT_EQ(window->ValidateButton()->y(), 256);
    EXPECT_EQ(canvas->geometry(), QRect(20, 283, 576, 293));
    // The scroll bar follows the canvas at once.
    EXPECT_EQ(window->VScrollbar()->geometry(), QRect(560, 1, 16, 291));
    EXPECT_EQ(window->VScrollbar()->maximum(), 647 + 20 - 293);
    // Not closer than 200 to the bottom.
    drag(261, 500);
    EXPECT_EQ(bar->position(), 598 - 200);

    // A taller and wider window: the bar stays, the canvas takes the room.
    window->resize(window->width() + 100, window->height() + 100);
    QApplication::processEvents();
    ASSERT_EQ(content->size(), QSize(716, 698));
    EXPECT_EQ(bar->position(), 398);
    EXPECT_EQ(bar->width(), 527);
    EXPECT_EQ(canvas->geometry(), QRect(20, 420, 676, 256));
    EXPECT_EQ(window->PageSizePopup()->geometry().right(), 695);
    EXPECT_EQ(window->ValidateButton()->geometry().right(), 695);
    // Shrinking again takes the bar up with it.
    window->resize(window->minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(bar->position(), 398);
    drag(398, 398 + 50);
    EXPECT_EQ(bar->position(), 398);
}

} // namespace
