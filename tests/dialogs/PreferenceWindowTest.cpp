/*
 * Drives the preferences dialog with real clicks, typed keys and drag events, then checks what it
 * shows and what it writes to the fixture's counting store and the application's tables. Each test
 * starts from a fresh data folder with a newly shown dialog, and `open` replaces that dialog
 * whenever a test needs to see how stored values are read back in. Panels are reached through the
 * category list, sizes are entered by typing and pressing Add or Update, and Save or Cancel ends a
 * session. Results are compared against the store, a second store read from disk, the frame size
 * list, the global paper table and any open main window.
 */
#include "DialogsFixture.h"

#include "app/CorvanoMenuBar.h"
#include "core/MeasurementField.h"
#include "core/PreferenceKeys.h"
#include "dialogs/PreferenceWindow.h"
#include "dialogs/SizeListBox.h"
#include "mainwindow/CorvanoWindow.h"
#include "model/Layout.h"
#include "model/PageSizeTag.h"

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// These are the four keys a Save writes. They are held as QStrings so they match the store's API
// and can be printed in failure messages with toStdString.
const QString kFrames = QString::fromLatin1(PreferenceKeys::kCustomFrameSizes);
const QString kPapers = QString::fromLatin1(PreferenceKeys::kCustomPaperSizes);
const QString kDefault = QString::fromLatin1(PreferenceKeys::kDefaultPaperSize);
const QString kUnit = QString::fromLatin1(PreferenceKeys::kMeasurementUnit);

// The dialog is kept in a QPointer. A test can then see whether a key press destroyed it, and
// deleting a dialog that is already gone is a harmless delete of nullptr.
class PreferenceWindowTest : public DialogsFixture {
protected:
    void SetUp() override
    {
        // The fixture runs first, so the dialog built by `open` reads the fresh store and the
        // paper and frame tables loaded from it.
        DialogsFixture::SetUp();
        open();
    }
    void TearDown() override
    {
        // The dialog is deleted before the fixture resets the application and restores
        // XDG_DATA_HOME, so it never outlives the state it was built from.
        delete dialog.data();
        DialogsFixture::TearDown();
    }

    void open()
    {
        // Only one preference window exists at a time. Any dialog a test had open is destroyed
        // before the new one reads the store.
        delete dialog.data();
        dialog = new PreferenceWindow();
        dialog->show();
        // The wait lets clicks land on mapped widgets and lets focus checks hold. Being a fatal
        // assertion inside a helper, it ends only `open`, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    // The category is a row of the list: 0 is General, 1 is page sizes and 2 is frame sizes,
    // matching the stacked panel index that the tests check.
    void choose(int category)
    {
        QListWidget* list = dialog->PrefListbox();
        clickAt(list, list->model()->index(category, 0));
    }
    static void type(QLineEdit* field, const QString& text)
    {
        // keyClicks types at the cursor, so the field is cleared first. Typing key by key runs the
        // dialog's per-keystroke handling, which turns Add on and off.
        field->clear();
        QTest::keyClicks(field, text);
    }
    // A click on a disabled button is ignored. The helpers below rely on this, so a press with
    // invalid fields adds nothing.
    static void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    void addFrame(const QString& width, const QString& height)
    {
        type(dialog->FSWidthField(), width);
        type(dialog->FSHeightField(), height);
        press(dialog->FSAddButton());
    }
    void addPaper(const QString& name, const QString& width, const QString& height)
    {
        type(dialog->PSNameField(), name);
        type(dialog->PSWidthField(), width);
        type(dialog->PSHeightField(), height);
        press(dialog->PSAddButton());
    }
    // Joins the first two columns with " | ". For frames this gives "width | height", e.g. "5.00
    // in | 7.00 in". For papers it gives "name | size", e.g. "Poster | 20 x 30 in".
    static QStringList rowsOf(const QTreeWidget* list)
    {
        QStringList rows;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            rows.append(list->topLevelItem(r)->text(0) + QStringLiteral(" | ") + list->topLevelItem(r)->text(1));
        return rows;
    }
    // Clicks column 0 of the row, which selects it the way a user would and fires the dialog's
    // selection handling.
    void selectRow(SizeListBox* list, int row) { clickAt(list, list->model()->index(row, 0)); }

    QPointer<PreferenceWindow> dialog;
};

TEST_F(PreferenceWindowTest, OpensOnGeneralWithEveryButtonAtRest)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Corvano Preferences"));
    // A fixed size whose minimum equals its maximum means the window cannot be resized.
    EXPECT_EQ(dialog->size(), QSize(488, 379));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    // No close button is asked for, so closing goes through Save or Cancel.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->PrefListbox()->currentRow(), 0);
    // Both the category list and the panel stack start at General, and the page size panel's
    // fields stay hidden.
    EXPECT_EQ(dialog->PrefGroupbox()->currentIndex(), 0);
    EXPECT_TRUE(dialog->GenPrefLabel()->isVisible());
    EXPECT_FALSE(dialog->PSNameField()->isVisible());

    // No preferences yet: the 17 built-in papers with the first chosen, inches, empty lists.
    EXPECT_EQ(dialog->PSDefaultPopup()->count(), 17);
    EXPECT_EQ(dialog->PSDefaultPopup()->currentIndex(), 0);
    EXPECT_EQ(dialog->PSDefaultPopup()->currentText(), QStringLiteral("ANSI A - 8.50 x 11 in"));
    EXPECT_EQ(dialog->MeasurementDefaultPopup()->currentText(), QStringLiteral("Inches"));
    EXPECT_EQ(dialog->PSSizesListbox()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->FSSizesListbox()->topLevelItemCount(), 0);

    const QList<QPushButton*> bevels = {dialog->PSAddButton(), dialog->PSDeleteButton(), dialog->FSAddButton(),
                                        dialog->FSDeleteButton()};
    // Both Add buttons read "Add" and both delete buttons read "-". All four start disabled
    // because no field holds text and no row is selected.
    const QStringList captions = {"Add", "-", "Add", "-"};
    for (int i = 0; i < bevels.size(); ++i) {
        EXPECT_EQ(bevels[i]->text(), captions[i]);
        EXPECT_FALSE(bevels[i]->isEnabled()) << i;
        // With no focus policy the buttons are passed over by Tab, as the Tab test below relies
        // on.
        EXPECT_EQ(bevels[i]->focusPolicy(), Qt::NoFocus);
    }

    // The chosen category is painted blue with white text whether or not the list has the focus.
    const QImage list = dialog->PrefListbox()->viewport()->grab().toImage();
    const QRect general = dialog->PrefListbox()->visualItemRect(dialog->PrefListbox()->item(0));
    const QRect pageSizes = dialog->PrefListbox()->visualItemRect(dialog->PrefListbox()->item(1));
    EXPECT_EQ(general.height(), 18);
    EXPECT_EQ(list.pixelColor(general.right() - 2, general.center().y()), QColor(0x38, 0x75, 0xD7));
    EXPECT_NE(list.pixelColor(pageSizes.right() - 2, pageSizes.center().y()), QColor(0x38, 0x75, 0xD7));
    bool whiteText = false;
    // The row's first 40 pixels are searched for any white pixel, which shows that the selected
    // row's text is drawn in white.
    for (int x = general.left(); x < general.left() + 40 && !whiteText; ++x) {
        for (int y = general.top(); y <= general.bottom(); ++y)
            whiteText = whiteText || list.pixelColor(x, y) == QColor(Qt::white);
    }
    EXPECT_TRUE(whiteText);
}

TEST_F(PreferenceWindowTest, CategoriesShowTheirPanelFocusAndTitleInTheUnitInForce)
{
    // The unit chosen but not saved does not change the titles.
    dialog->MeasurementDefaultPopup()->setCurrentIndex(1);
    // Running the round twice shows that switching back and forth keeps giving the same panel,
    // focus and titles.
    for (int pass = 0; pass < 2; ++pass) {
        choose(1);
        EXPECT_EQ(dialog->PrefGroupbox()->currentIndex(), 1);
        EXPECT_EQ(dialog->focusWidget(), dialog->PSNameField());
        // The titles still say inches because they follow app->useInches, not the unsaved
        // centimetres choice made on the popup.
        EXPECT_EQ(dialog->PSPrefLabel()->text(), QStringLiteral("Custom Page Sizes (in)"));
        choose(2);
        EXPECT_EQ(dialog->PrefGroupbox()->currentIndex(), 2);
        EXPECT_EQ(dialog->focusWidget(), dialog->FSWidthField());
        EXPECT_EQ(dialog->FSPrefLabel()->text(), QStringLiteral("Custom Frame Sizes (in)"));
        choose(0);
        EXPECT_EQ(dialog->PrefGroupbox()->currentIndex(), 0);
    }

    // A click below the rows, or a Ctrl-click on the chosen row, leaves a category chosen.
    QListWidget* list = dialog->PrefListbox();
    // This click lands 5 px above the bottom of the viewport, below the three category rows. An
    // empty-area click must not clear the selection and leave no panel chosen.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, list->viewport()->height() - 5));
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->currentRow(), 0);
    // A Ctrl-click that would toggle a chosen row off still leaves exactly one category selected
    // and the General panel shown.
    clickAt(list, list->model()->index(0, 0), Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(dialog->PrefGroupbox()->currentIndex(), 0);

    // The dialog reads the unit when it is built, so it is reopened after the unit changes.
    app->useInches = false;
    open();
    choose(1);
    EXPECT_EQ(dialog->PSPrefLabel()->text(), QStringLiteral("Custom Page Sizes (cm)"));
    choose(2);
    EXPECT_EQ(dialog->FSPrefLabel()->text(), QStringLiteral("Custom Frame Sizes (cm)"));
}

TEST_F(PreferenceWindowTest, ReturnAndEscapePressNeitherButton)
{
    // A stored frame gives the frame panel a row, so Return has something it could act on.
    store(kFrames, QStringLiteral("5.00 7.00"));
    choose(2);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Each key goes both to a field and to the dialog itself. ASSERT_TRUE on the QPointer
        // stops the test if a key destroyed the window.
        for (QWidget* target : {static_cast<QWidget*>(dialog->FSWidthField()), static_cast<QWidget*>(dialog.data())}) {
            QTest::keyClick(target, Qt::Key(key));
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible()) << key;
        }
    }
    // A close request is refused: the window stays shown, the result stays Rejected and nothing is
    // written.
    dialog->close(); // as the window manager's close would
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(prefs->saves, 0);
}

TEST_F(PreferenceWindowTest, SaveWithoutChangesStillWritesEveryKeyOnce)
{
    // A Save with nothing changed still writes once. Empty lists are stored as empty strings, the
    // default is the popup's first row, and the unit "0" means inches.
    press(dialog->SaveButton());
    EXPECT_EQ(prefs->saves, 1);
    for (const QString& key : {kFrames, kPapers, kDefault, kUnit})
        EXPECT_TRUE(prefs->preferenceExists(key)) << key.toStdString();
    EXPECT_EQ(prefs->getPreference(kFrames), QString());
    EXPECT_EQ(prefs->getPreference(kPapers), QString());
    EXPECT_EQ(prefs->getPreference(kDefault), QStringLiteral("ANSI A - 8.50 x 11 in"));
    EXPECT_EQ(prefs->getPreference(kUnit), QStringLiteral("0"));
    // The frame size list holds only its 5 built-in entries when no custom size is stored.
    EXPECT_EQ(app->frameSizeList.size(), 5);
    EXPECT_TRUE(app->useInches);
}

TEST_F(PreferenceWindowTest, TabGoesThroughSaveTheShownPanelAndCancel)
{
    choose(2);
    ASSERT_EQ(dialog->focusWidget(), dialog->FSWidthField());
    // Tab goes from the frame fields to Cancel and Save and back to the width field. The hidden
    // panels and the no-focus buttons are skipped.
    const QList<QWidget*> cycle = {dialog->FSHeightField(), dialog->CancelButton(), dialog->SaveButton(),
                                   dialog->FSWidthField()};
    for (QWidget* next : cycle) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(dialog->focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(PreferenceWindowTest, SaveWritesEveryKeyOnceAndTheApplicationFollows)
{
    // A template on the paper about to be added, and a main window already open.
    app->layouts = {std::make_shared<Layout>(QStringLiteral("NAPoster One\rPW20\rPH30\rLO1 1 18 28")),
                    std::make_shared<Layout>(QStringLiteral("NALetter One\rPW8.5\rPH11\rLO1 1 6 9"))};
    QPointer<CorvanoWindow> main = new CorvanoWindow();
    main->show();
    const QString mainPaper = main->PageSizePopup()->currentText();
    ASSERT_TRUE(mainPaper.startsWith(QStringLiteral("ANSI A - ")));
    // The dialog is raised and activated over the main window so focus checks on its fields hold.
    dialog->raise();
    dialog->activateWindow();

    choose(2);
    addFrame(QStringLiteral("5"), QStringLiteral("7"));
    addFrame(QStringLiteral("10.5"), QStringLiteral("8"));
    // Frame rows show each length with two decimals and the unit. After an Add the fields are
    // cleared and focus returns to the width field.
    EXPECT_EQ(rowsOf(dialog->FSSizesListbox()), (QStringList{"5.00 in | 7.00 in", "10.50 in | 8.00 in"}));
    EXPECT_TRUE(dialog->FSWidthField()->text().isEmpty());
    EXPECT_EQ(dialog->focusWidget(), dialog->FSWidthField());
    choose(1);
    // Spaces around the name are trimmed to "Poster". Paper rows drop ".00" from whole lengths.
    addPaper(QStringLiteral("  Poster "), QStringLiteral("20"), QStringLiteral("30"));
    EXPECT_EQ(rowsOf(dialog->PSSizesListbox()), QStringList{"Poster | 20 x 30 in"});
    EXPECT_TRUE(dialog->PSNameField()->text().isEmpty());
    choose(0);
    dialog->MeasurementDefaultPopup()->setCurrentIndex(1);
    // Adds and the unit choice write nothing; only Save does.
    EXPECT_EQ(prefs->saves, 0);
    press(dialog->SaveButton());

    EXPECT_EQ(prefs->saves, 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The expected text is built with the same encoder, so the check does not depend on the stored
    // format.
    const QString poster = PageSizeTag(20, 30, QStringLiteral("Poster"), true).encode();
    // What is on disk, read by a store of its own.
    const PreferenceDocument onDisk(QStringLiteral("Corvano"), QStringLiteral("app"), App::getLastLayout());
    for (const PreferenceDocument* store : {static_cast<const PreferenceDocument*>(prefs), &onDisk}) {
        // Frames are stored in inches as "width height" pairs with two decimals, joined by commas.
        // The unit "1" stands for centimetres.
        EXPECT_EQ(store->getPreference(kFrames), QStringLiteral("5.00 7.00,10.50 8.00"));
        EXPECT_EQ(store->getPreference(kPapers), poster);
        EXPECT_EQ(store->getPreference(kDefault), QStringLiteral("ANSI A - 8.50 x 11 in"));
        EXPECT_EQ(store->getPreference(kUnit), QStringLiteral("1"));
    }

    // The application follows at once: unit, frame sizes and their menu, paper table.
    EXPECT_FALSE(app->useInches);
    // The 5 built-in sizes come first, and the custom sizes follow at indexes 5 and 6 in the order
    // they were added.
    ASSERT_EQ(app->frameSizeList.size(), 7);
    EXPECT_EQ(app->frameSizeList[5].width, 5);
    EXPECT_EQ(app->frameSizeList[6].width, 10.5);
    EXPECT_TRUE(app->frameSizeList[6].custom);
    QMenu* frameMenu = CorvanoMenuBar::instance().submenu(QStringLiteral("ImageFrameSize"));
    ASSERT_NE(frameMenu, nullptr);
    // The custom sizes head the menu in centimetres: 5 x 2.54 = 12.70 and 7 x 2.54 = 17.78. The
    // second entry lists 8 before 10.5 (20.32 before 26.67), so the menu text does not keep the
    // rows' width-then-height order.
    EXPECT_EQ(frameMenu->actions().at(0)->text(), QStringLiteral("12.70 x 17.78 cm"));
    EXPECT_EQ(frameMenu->actions().at(1)->text(), QStringLiteral("20.32 x 26.67 cm"));
    // The paper table holds 17 built-in papers plus Poster at index 17, named in centimetres: 20 x
    // 2.54 = 50.80 and 30 x 2.54 = 76.20.
    ASSERT_EQ(Globals::psLookup.size(), 18);
    EXPECT_EQ(Globals::psLookup[17]->name, QStringLiteral("Poster - 50.80 x 76.20 cm"));

    // The open main window offers the new paper in the new unit and keeps its own.
    QComboBox* popup = main->PageSizePopup();
    // The main window keeps ANSI A selected but now names it in centimetres: 8.5 x 2.54 = 21.59
    // and 11 x 2.54 = 27.94.
    EXPECT_EQ(popup->currentText(), QStringLiteral("ANSI A - 21.59 x 27.94 cm"));
    ASSERT_EQ(main->layoutCount(), 2);
    EXPECT_EQ(main->layoutAt(1)->name, QStringLiteral("Letter One"));
    const int posterRow = popup->findText(QStringLiteral("Poster - 50.80 x 76.20 cm"));
    ASSERT_GE(posterRow, 0);
    popup->setCurrentIndex(posterRow);
    // Once Poster is picked, the second listed layout becomes the one made for the poster size.
    // This shows the window matches layouts against the paper that was just added.
    ASSERT_EQ(main->layoutCount(), 2);
    EXPECT_EQ(main->layoutAt(1)->name, QStringLiteral("Poster One"));
    // The main window is not owned by the fixture, so the test deletes it.
    delete main.data();
}

TEST_F(PreferenceWindowTest, ReopeningShowsWhatWasSavedInTheUnitSaved)
{
    choose(2);
    addFrame(QStringLiteral("5"), QStringLiteral("7"));
    addFrame(QStringLiteral("10.5"), QStringLiteral("8"));
    choose(1);
    addPaper(QStringLiteral("Poster"), QStringLiteral("20"), QStringLiteral("30"));
    choose(0);
    // Row 10 of the built-in table is ISO A4, as the assertion that follows confirms before any
    // Save.
    dialog->PSDefaultPopup()->setCurrentIndex(10);
    ASSERT_EQ(dialog->PSDefaultPopup()->currentText(), QStringLiteral("ISO A4 - 8.30 x 11.70 in"));
    dialog->MeasurementDefaultPopup()->setCurrentIndex(1);
    press(dialog->SaveButton());

    open();
    EXPECT_EQ(dialog->MeasurementDefaultPopup()->currentText(), QStringLiteral("Centimeters"));
    // The stored row text still says inches; the paper is found by its name.
    EXPECT_EQ(dialog->PSDefaultPopup()->currentText(), QStringLiteral("ISO A4 - 21.08 x 29.72 cm"));
    EXPECT_EQ(dialog->PSDefaultPopup()->count(), 18);
    // Frames reopen converted to centimetres: 10.5 x 2.54 = 26.67 and 8 x 2.54 = 20.32.
    EXPECT_EQ(rowsOf(dialog->FSSizesListbox()), (QStringList{"12.70 cm | 17.78 cm", "26.67 cm | 20.32 cm"}));
    EXPECT_EQ(rowsOf(dialog->PSSizesListbox()), QStringList{"Poster | 50.80 x 76.20 cm"});

    // Saving again without a change keeps the default paper, now under its centimetre name.
    press(dialog->SaveButton());
    // The second Save rewrites the default under its centimetre name, while frames stay stored in
    // inches. Each of the two Saves counts one write.
    EXPECT_EQ(prefs->getPreference(kDefault), QStringLiteral("ISO A4 - 21.08 x 29.72 cm"));
    EXPECT_EQ(prefs->getPreference(kFrames), QStringLiteral("5.00 7.00,10.50 8.00"));
    EXPECT_EQ(prefs->saves, 2);
}

TEST_F(PreferenceWindowTest, CancelWritesNothingAndChangesNothing)
{
    // Each stored value is saved without counting, and the tables are reloaded so the dialog opens
    // with one custom frame, one custom paper and ANSI B as the default.
    store(kFrames, QStringLiteral("5.00 7.00"));
    store(kPapers, PageSizeTag(4, 6, QStringLiteral("Photo"), true).encode());
    store(kDefault, QStringLiteral("ANSI B - 11 x 17 in"));
    Globals::loadPaperSizes();
    app->loadFrameSizes();
    open();
    EXPECT_EQ(dialog->PSDefaultPopup()->currentText(), QStringLiteral("ANSI B - 11 x 17 in"));

    choose(2);
    selectRow(dialog->FSSizesListbox(), 0);
    press(dialog->FSDeleteButton());
    addFrame(QStringLiteral("9"), QStringLiteral("9"));
    choose(1);
    addPaper(QStringLiteral("Big"), QStringLiteral("30"), QStringLiteral("40"));
    selectRow(dialog->PSSizesListbox(), 0);
    press(dialog->PSDeleteButton());
    choose(0);
    dialog->PSDefaultPopup()->setCurrentIndex(0);
    dialog->MeasurementDefaultPopup()->setCurrentIndex(1);
    // The test changes every panel and then presses Cancel.
    press(dialog->CancelButton());

    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(prefs->saves, 0);
    // Nothing is pending in the store after the Cancel, and the tables keep 5 built-in frames plus
    // 1 custom, and 17 built-in papers plus Photo.
    EXPECT_FALSE(prefs->isDirty());
    EXPECT_EQ(prefs->getPreference(kFrames), QStringLiteral("5.00 7.00"));
    EXPECT_EQ(prefs->getPreference(kDefault), QStringLiteral("ANSI B - 11 x 17 in"));
    EXPECT_TRUE(app->useInches);
    EXPECT_EQ(app->frameSizeList.size(), 6);
    EXPECT_EQ(Globals::psLookup.size(), 18);

    // Reopening shows the stored values, not the cancelled edits.
    open();
    EXPECT_EQ(rowsOf(dialog->FSSizesListbox()), QStringList{"5.00 in | 7.00 in"});
    EXPECT_EQ(rowsOf(dialog->PSSizesListbox()), QStringList{"Photo | 4 x 6 in"});
    EXPECT_EQ(dialog->PSDefaultPopup()->currentText(), QStringLiteral("ANSI B - 11 x 17 in"));
    EXPECT_EQ(dialog->MeasurementDefaultPopup()->currentIndex(), 0);
}

TEST_F(PreferenceWindowTest, FrameSizesRepeatsBeepAndRowsUpdate)
{
    choose(2);
    // 5 x 3 is one of the built-in frame sizes, yet only custom rows are searched for repeats, so
    // it is added without a beep.
    addFrame(QStringLiteral("5"), QStringLiteral("3")); // a built-in size is no repeat here
    addFrame(QStringLiteral("5"), QStringLiteral("7"));
    EXPECT_EQ(presenter->beeps, 0);
    // "5.00" by 7 equals the row 5 by 7 in value, so it beeps and adds nothing. The fields keep
    // the text so the user can correct it.
    addFrame(QStringLiteral("5.00"), QStringLiteral("7"));
    EXPECT_EQ(presenter->beeps, 1);
    EXPECT_EQ(dialog->FSWidthField()->text(), QStringLiteral("5.00")); // kept for another try
    addFrame(QStringLiteral("7"), QStringLiteral("5"));                // the other way round is another size
    EXPECT_EQ(rowsOf(dialog->FSSizesListbox()),
              (QStringList{"5.00 in | 3.00 in", "5.00 in | 7.00 in", "7.00 in | 5.00 in"}));

    // Selecting a row fills the fields and turns Add into Update.
    selectRow(dialog->FSSizesListbox(), 1);
    EXPECT_EQ(dialog->FSAddButton()->text(), QStringLiteral("Update"));
    EXPECT_TRUE(dialog->FSDeleteButton()->isEnabled());
    EXPECT_EQ(dialog->FSWidthField()->text(), QStringLiteral("5.00"));
    EXPECT_EQ(dialog->FSHeightField()->text(), QStringLiteral("7.00"));
    // Update may make a row equal to another: no search for repeats.
    type(dialog->FSHeightField(), QStringLiteral("3"));
    press(dialog->FSAddButton());
    EXPECT_EQ(presenter->beeps, 1);
    EXPECT_EQ(rowsOf(dialog->FSSizesListbox()).at(1), QStringLiteral("5.00 in | 3.00 in"));
    EXPECT_EQ(dialog->FSSizesListbox()->selectedRow(), 1);

    // Deleting the selected row clears the selection and the fields, so the button goes back to a
    // disabled Add.
    press(dialog->FSDeleteButton());
    EXPECT_EQ(dialog->FSSizesListbox()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog->FSSizesListbox()->selectedRow(), -1);
    EXPECT_EQ(dialog->FSAddButton()->text(), QStringLiteral("Add"));
    EXPECT_FALSE(dialog->FSAddButton()->isEnabled());
    EXPECT_FALSE(dialog->FSDeleteButton()->isEnabled());
    EXPECT_TRUE(dialog->FSWidthField()->text().isEmpty());
    // What the dialog would save lists the rows in inches, with two decimals, in row order.
    EXPECT_EQ(dialog->getFrameSizes(), QStringLiteral("5.00 3.00,7.00 5.00"));

    // Sizes of 0 are no sizes: Add stays off.
    for (const char* zero : {"0", ".", "0.00"}) {
        type(dialog->FSWidthField(), QString::fromLatin1(zero));
        type(dialog->FSHeightField(), QStringLiteral("4"));
        EXPECT_FALSE(dialog->FSAddButton()->isEnabled()) << zero;
    }
    // Calling the slot directly bypasses the disabled button, and it still adds nothing.
    dialog->FSAddButton_Action();
    EXPECT_EQ(dialog->FSSizesListbox()->topLevelItemCount(), 2);
}

TEST_F(PreferenceWindowTest, FrameSizesInCentimetres)
{
    app->useInches = false;
    open();
    choose(2);
    addFrame(QStringLiteral("10"), QStringLiteral("15"));
    EXPECT_EQ(rowsOf(dialog->FSSizesListbox()), QStringList{"10.00 cm | 15.00 cm"});
    addFrame(QStringLiteral("10"), QStringLiteral("15"));
    EXPECT_EQ(presenter->beeps, 1);
    // Frames are held in inches: 10 / 2.54 = 3.937 becomes 3.94, and 15 / 2.54 = 5.906 becomes
    // 5.91.
    EXPECT_EQ(dialog->getFrameSizes(), QStringLiteral("3.94 5.91"));
    // Update without a change leaves the numbers shown.
    selectRow(dialog->FSSizesListbox(), 0);
    // Had the row been rebuilt from 3.94 x 2.54 = 10.0076, it would read 10.01, so an unchanged
    // update keeps the numbers that were typed.
    press(dialog->FSAddButton());
    EXPECT_EQ(rowsOf(dialog->FSSizesListbox()), QStringList{"10.00 cm | 15.00 cm"});
}

TEST_F(PreferenceWindowTest, DraggingFrameRowsKeepsEachRowsSize)
{
    choose(2);
    addFrame(QStringLiteral("1"), QStringLiteral("2"));
    addFrame(QStringLiteral("3"), QStringLiteral("4"));
    addFrame(QStringLiteral("5.25"), QStringLiteral("6"));
    SizeListBox* list = dialog->FSSizesListbox();
    // Rows can only be reordered within the list, not dragged out or in.
    EXPECT_EQ(list->dragDropMode(), QAbstractItemView::InternalMove);

    // Drags a row to a point of the list and drops it there.
    const auto drop = [list](int from, const QPoint& at) {
        // rowDragData builds the payload a drag of that row would carry. No QDrag takes it, so the
        // unique_ptr owns it. Enter, move and drop are each sent to the viewport at the same
        // point.
        std::unique_ptr<QMimeData> data(list->rowDragData(from));
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &move);
        QDropEvent event(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
        return enter.isAccepted() && event.isAccepted();
    };
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    const QRect last = list->visualItemRect(list->topLevelItem(2));
    // A drop on the top half of the first row puts the dragged row above it, so the last row moves
    // to the top.
    EXPECT_TRUE(drop(2, first.topLeft() + QPoint(10, 2))); // onto the top half of the first row
    EXPECT_EQ(rowsOf(list), (QStringList{"5.25 in | 6.00 in", "1.00 in | 2.00 in", "3.00 in | 4.00 in"}));
    EXPECT_EQ(dialog->getFrameSizes(), QStringLiteral("5.25 6.00,1.00 2.00,3.00 4.00"));
    // A drop below every row puts the row at the end.
    EXPECT_TRUE(drop(0, QPoint(10, last.bottom() + 30))); // below every row
    EXPECT_EQ(dialog->getFrameSizes(), QStringLiteral("1.00 2.00,3.00 4.00,5.25 6.00"));
    // A drop on the lower half of the last row puts the row after it: 1 x 2 moves from first to
    // last.
    EXPECT_TRUE(drop(0, last.center() + QPoint(0, 3))); // lower half of the last row
    EXPECT_EQ(dialog->getFrameSizes(), QStringLiteral("3.00 4.00,5.25 6.00,1.00 2.00"));

    // Drops of anything else are refused and change nothing; no row becomes a child of another.
    QMimeData foreign;
    // The payload carries plain text only, not a dragged row, so it must be refused even though
    // the text looks like a size.
    foreign.setText(QStringLiteral("5 7"));
    QDragEnterEvent enter(first.center(), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The drop is sent even though the enter was refused, to show that it also changes nothing.
    QDropEvent event(first.center(), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
    EXPECT_EQ(list->topLevelItemCount(), 3);
    // A drop onto a row must reorder and never nest a row under another.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(list->topLevelItem(r)->childCount(), 0);
    EXPECT_EQ(dialog->getFrameSizes(), QStringLiteral("3.00 4.00,5.25 6.00,1.00 2.00"));

    press(dialog->SaveButton());
    EXPECT_EQ(prefs->getPreference(kFrames), QStringLiteral("3.00 4.00,5.25 6.00,1.00 2.00"));
    // After Save the custom frames follow the built-in 5 in the dragged order, indexes 5 to 7.
    EXPECT_EQ(app->frameSizeList[5].width, 3);
    EXPECT_EQ(app->frameSizeList[7].width, 1);
}

TEST_F(PreferenceWindowTest, PaperSizesAddUpdateDelete)
{
    // ISO A4 is stored as the saved default, so the popup has a saved choice to fall back to.
    store(kDefault, QStringLiteral("ISO A4 - 8.30 x 11.70 in"));
    open();
    choose(1);
    // Name, width and height above 0 are all needed.
    EXPECT_FALSE(dialog->PSAddButton()->isEnabled());
    // A name of spaces only counts as empty after trimming.
    type(dialog->PSNameField(), QStringLiteral("   "));
    type(dialog->PSWidthField(), QStringLiteral("4"));
    type(dialog->PSHeightField(), QStringLiteral("6"));
    EXPECT_FALSE(dialog->PSAddButton()->isEnabled());
    type(dialog->PSNameField(), QStringLiteral("Photo"));
    EXPECT_TRUE(dialog->PSAddButton()->isEnabled());
    // "." reads as a zero height, which turns Add off again.
    type(dialog->PSHeightField(), QStringLiteral("."));
    EXPECT_FALSE(dialog->PSAddButton()->isEnabled());

    // A choice in the default popup not yet saved gives way to the saved one after an add.
    dialog->PSDefaultPopup()->setCurrentIndex(3);
    addPaper(QStringLiteral("Photo"), QStringLiteral("4"), QStringLiteral("6"));
    addPaper(QStringLiteral("Photo"), QStringLiteral("4"), QStringLiteral("6")); // names may repeat
    addPaper(QStringLiteral("Panorama"), QStringLiteral("8.25"), QStringLiteral("24"));
    EXPECT_EQ(dialog->PSDefaultPopup()->currentText(), QStringLiteral("ISO A4 - 8.30 x 11.70 in"));
    // New papers enter the default popup only after Save, which rebuilds the paper table.
    EXPECT_EQ(dialog->PSDefaultPopup()->count(), 17); // offered only after Save
    EXPECT_EQ(rowsOf(dialog->PSSizesListbox()),
              (QStringList{"Photo | 4 x 6 in", "Photo | 4 x 6 in", "Panorama | 8.25 x 24 in"}));

    selectRow(dialog->PSSizesListbox(), 1);
    EXPECT_EQ(dialog->PSAddButton()->text(), QStringLiteral("Update"));
    EXPECT_EQ(dialog->PSNameField()->text(), QStringLiteral("Photo"));
    // A selected paper fills its fields with two decimals, even though its row shows "4 x 6".
    EXPECT_EQ(dialog->PSWidthField()->text(), QStringLiteral("4.00"));
    EXPECT_EQ(dialog->PSHeightField()->text(), QStringLiteral("6.00"));
    type(dialog->PSNameField(), QStringLiteral("Square"));
    type(dialog->PSHeightField(), QStringLiteral("4"));
    press(dialog->PSAddButton());
    EXPECT_EQ(rowsOf(dialog->PSSizesListbox()),
              (QStringList{"Photo | 4 x 6 in", "Square | 4 x 4 in", "Panorama | 8.25 x 24 in"}));
    EXPECT_EQ(dialog->PSSizesListbox()->selectedRow(), 1);

    press(dialog->PSDeleteButton());
    EXPECT_EQ(dialog->PSSizesListbox()->selectedRow(), -1);
    EXPECT_EQ(dialog->PSAddButton()->text(), QStringLiteral("Add"));
    EXPECT_FALSE(dialog->PSDeleteButton()->isEnabled());
    EXPECT_TRUE(dialog->PSNameField()->text().isEmpty());
    // After a delete, focus returns to the name field so a new paper can be typed.
    EXPECT_EQ(dialog->focusWidget(), dialog->PSNameField());
    // The dialog's paper text is the encoded entries joined by single spaces, in row order. The
    // deleted Square row is absent.
    EXPECT_EQ(dialog->getPageSizes(),
              PageSizeTag(4, 6, QStringLiteral("Photo"), true).encode() + QLatin1Char(' ')
                  + PageSizeTag(8.25, 24, QStringLiteral("Panorama"), true).encode());
}

TEST_F(PreferenceWindowTest, PaperSizesInCentimetres)
{
    app->useInches = false;
    open();
    choose(1);
    addPaper(QStringLiteral("A4ish"), QStringLiteral("21"), QStringLiteral("29.7"));
    // A whole length shows without decimals ("21"); any other shows two ("29.70").
    EXPECT_EQ(rowsOf(dialog->PSSizesListbox()), QStringList{"A4ish | 21 x 29.70 cm"});
    selectRow(dialog->PSSizesListbox(), 0);
    EXPECT_EQ(dialog->PSWidthField()->text(), QStringLiteral("21.00"));
    EXPECT_EQ(dialog->PSHeightField()->text(), QStringLiteral("29.70"));
    press(dialog->PSAddButton());
    EXPECT_EQ(rowsOf(dialog->PSSizesListbox()), QStringList{"A4ish | 21 x 29.70 cm"});
    // The stored value is the exact 21 / 2.54 and 29.7 / 2.54, with no rounding to two decimals on
    // the way to inches.
    EXPECT_EQ(dialog->getPageSizes(), PageSizeTag(21 / 2.54, 29.7 / 2.54, QStringLiteral("A4ish"), true).encode());
}

TEST_F(PreferenceWindowTest, UpdateKeepsTheStoredLengthsTheFieldsStillShow)
{
    // Papers entered in centimetres, shown in inches: the fields show rounded values.
    const double a4w = 21 / 2.54, a4h = 29.7 / 2.54;
    store(kPapers, PageSizeTag(a4w, a4h, QStringLiteral("A4cm"), true).encode());
    open();
    choose(1);
    struct Case {
        const char* name;
        const char* width; // typed into the width field; nullptr leaves it as shown
        const char* height;
        double storedWidth, storedHeight;
    } cases[] = {
        {"A4 renamed", nullptr, nullptr, a4w, a4h}, // only the name changes
        {"A4 wider", "9", nullptr, 9, a4h},         // the changed length is read, the other kept
        {"A4 both", "8.5", "11", 8.5, 11},
    };
    // Each case edits only the fields it names. A length whose field is left as shown keeps the
    // exact stored value and not the rounded text.
    for (const Case& c : cases) {
        selectRow(dialog->PSSizesListbox(), 0);
        ASSERT_EQ(dialog->PSAddButton()->text(), QStringLiteral("Update"));
        type(dialog->PSNameField(), QString::fromLatin1(c.name));
        if (c.width)
            type(dialog->PSWidthField(), QString::fromLatin1(c.width));
        if (c.height)
            type(dialog->PSHeightField(), QString::fromLatin1(c.height));
        press(dialog->PSAddButton());
        EXPECT_EQ(dialog->getPageSizes(),
                  PageSizeTag(c.storedWidth, c.storedHeight, QString::fromLatin1(c.name), true).encode())
            << c.name;
        // Back to the exact A4 for the next case.
        store(kPapers, PageSizeTag(a4w, a4h, QStringLiteral("A4cm"), true).encode());
        open();
        choose(1);
    }

    // Saved: the paper keeps its exact size, so layouts made for it still match it.
    selectRow(dialog->PSSizesListbox(), 0);
    type(dialog->PSNameField(), QStringLiteral("A4 renamed"));
    press(dialog->PSAddButton());
    press(dialog->SaveButton());
    // Reading the saved text back gives the exact lengths. Looking up the paper by those exact
    // lengths then finds the renamed entry in the table rebuilt by Save.
    const QList<PageSizeTagPtr> saved = PageSizeTag::listFromStored(prefs->getPreference(kPapers));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0]->width, a4w);
    EXPECT_EQ(saved[0]->height, a4h);
    EXPECT_TRUE(Globals::lookupPageSize(a4w, a4h).startsWith(QStringLiteral("A4 renamed - ")));
}

TEST_F(PreferenceWindowTest, TheDefaultPaperIsFoundByNameAndSizeAfterAUnitSwitch)
{
    // Two custom papers of one name; the second was the stored default, in inches.
    store(kPapers,
          PageSizeTag(5, 7, QStringLiteral("Photo"), true).encode() + QLatin1Char(' ')
              + PageSizeTag(4, 6, QStringLiteral("Photo"), true).encode());
    struct Case {
        const char* stored;
        bool inches; // the unit of the table the popups are filled from
        const char* selected;
    } cases[] = {
        {"Photo - 4 x 6 in", false, "Photo - 10.16 x 15.24 cm"},
        {"Photo - 5 x 7 in", false, "Photo - 12.70 x 17.78 cm"},
        {"Photo - 10.16 x 15.24 cm", true, "Photo - 4 x 6 in"},
        {"photo - 4 x 6 in", true, "Photo - 4 x 6 in"},               // the same text, another case
        {"Photo - 3 x 5 in", true, "ANSI A - 8.50 x 11 in"},          // no such paper: the first row
        {"ANSI A - 21.59 x 27.94 cm", true, "ANSI A - 8.50 x 11 in"}, // built-in papers as before
        {"ISO A4 - 8.30 x 11.70 in", false, "ISO A4 - 21.08 x 29.72 cm"},
    };
    for (const Case& c : cases) {
        store(kDefault, QString::fromLatin1(c.stored));
        // The unit is set before the table is rebuilt, so the names the popups show are in that
        // unit.
        app->useInches = c.inches;
        Globals::loadPaperSizes();
        open();
        EXPECT_EQ(dialog->PSDefaultPopup()->currentText(), QString::fromLatin1(c.selected)) << c.stored;
        // The main window's paper popup finds the same paper.
        QComboBox popup;
        // The main window's popup loader is filled from the same table and must select the same
        // row.
        Globals::loadPaperSizesPopup(&popup);
        EXPECT_EQ(popup.currentText(), QString::fromLatin1(c.selected)) << c.stored;
    }
}

TEST_F(PreferenceWindowTest, DamagedStoredSizesAreSkipped)
{
    const QString photo = PageSizeTag(4, 6, QStringLiteral("Photo"), true).encode();
    // This entry is the base64 form of a whole piece of text, not an entry in the stored paper
    // format, so it must be skipped.
    const QString three = QString::fromLatin1(QByteArray("UGhvdG8= 4 6").toBase64());
    store(kPapers, three + QStringLiteral(" %%% ") + photo);
    // Only "5.00 7.00" is a usable pair. "garbage" is not numbers, "0 4" has a zero width and
    // "8.00" lacks a height.
    store(kFrames, QStringLiteral("5.00 7.00,garbage,0 4,8.00"));
    Globals::loadPaperSizes();
    app->loadFrameSizes();
    open();
    EXPECT_EQ(rowsOf(dialog->PSSizesListbox()), QStringList{"Photo | 4 x 6 in"});
    EXPECT_EQ(rowsOf(dialog->FSSizesListbox()), QStringList{"5.00 in | 7.00 in"});
    // 17 built-in papers plus the one readable Photo.
    EXPECT_EQ(dialog->PSDefaultPopup()->count(), 18);
    press(dialog->SaveButton());
    // Save writes only what was read, so the damaged parts drop out of the store.
    EXPECT_EQ(prefs->getPreference(kPapers), photo);
    EXPECT_EQ(prefs->getPreference(kFrames), QStringLiteral("5.00 7.00"));
}

TEST_F(PreferenceWindowTest, AStoredUnitOtherThanZeroShowsCentimetres)
{
    const struct {
        const char* stored;
        int row;
    } cases[] = {{"", 0}, {"0", 0}, {"1", 1}, {"2", 1}, {"abc", 0}, {"-1", 1}};
    for (const auto& c : cases) {
        store(kUnit, QString::fromLatin1(c.stored));
        open();
        EXPECT_EQ(dialog->MeasurementDefaultPopup()->currentIndex(), c.row) << c.stored;
    }
}

TEST_F(PreferenceWindowTest, AFailedSaveIsToldAndKeepsEverything)
{
    store(kFrames, QStringLiteral("5.00 7.00"));
    app->loadFrameSizes();
    open();
    choose(2);
    addFrame(QStringLiteral("9"), QStringLiteral("9"));
    // Something in the way of the file: it cannot be replaced.
    ASSERT_TRUE(QFile::remove(prefs->filePath()));
    ASSERT_TRUE(QDir().mkpath(prefs->filePath()));
    press(dialog->SaveButton());

    // The failure is told through the presenter as one message with an explanation. The dialog
    // stays open so the edits are not lost.
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages[0].message, QStringLiteral("The preferences could not be saved."));
    EXPECT_FALSE(presenter->messages[0].explanation.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    // A failed Save leaves the store's value and the frame size list as they were.
    EXPECT_EQ(prefs->getPreference(kFrames), QStringLiteral("5.00 7.00"));
    EXPECT_EQ(app->frameSizeList.size(), 6);

    // Once the way is clear, the same dialog saves.
    ASSERT_TRUE(QDir(prefs->filePath()).removeRecursively());
    press(dialog->SaveButton());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(prefs->getPreference(kFrames), QStringLiteral("5.00 7.00,9.00 9.00"));
    EXPECT_EQ(app->frameSizeList.size(), 7);
}

} // namespace
