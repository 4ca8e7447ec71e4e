// The main window driven through its real controls, menus and page view:
// paper sizes and the layout list, undo and redo with the Edit menu's
// captions, the changed flag and the close question, the window position.
#include "MainWindowFixture.h"

#include "app/CorvanoMenuBar.h"
#include "core/PreferenceKeys.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QSizeF>
#include <QTest>
#include <QTreeWidget>

// Selecting the frame comes first because Paste places the clipboard's picture on the selected
// frame. The image stays on the clipboard afterwards, so later steps in the same test still see
// it. An ASSERT failure here ends only this helper, and the caller goes on with its next line.
void MainWindowFixture::pastePhoto(const PictureFramePtr& target, const QImage& image)
{
    window->Display()->selectFrame(target);
    QGuiApplication::clipboard()->setImage(image);
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditPaste")));
}

namespace {

using MainWindowTest = MainWindowFixture;

// Looks up an action on the menu bar that all windows share. Its text and enabled state reflect
// only the most recent enableMenuItems call or the signals that reach the bar.
QAction* item(const char* name)
{
    return CorvanoMenuBar::instance().item(QLatin1String(name));
}

// The fixture clears the stored default paper, so the first popup row (ANSI A) is applied. The
// list then holds the Free Form row plus the two 8.5 x 11 templates, 1 + 2 = 3. A4 One is left out
// because its paper is 8.3 x 11.7.
TEST_F(MainWindowTest, NewWindowAppliesTheFirstPaperAndListsItsTemplates)
{
    EXPECT_TRUE(window->PageSizePopup()->currentText().startsWith(QStringLiteral("ANSI A - ")));
    ASSERT_EQ(window->layoutCount(), 3);
    EXPECT_EQ(window->layoutAt(0)->name, QStringLiteral("Free Form"));
    EXPECT_EQ(window->layoutAt(1)->name, QStringLiteral("Two Up"));
    EXPECT_EQ(window->layoutAt(2)->name, QStringLiteral("One Up"));
    EXPECT_EQ(window->LayoutsListbox()->topLevelItemCount(), 3);
    double width = 0, height = 0;
    // The returned dimensions are in inches. The fixture sets useInches, and the sizes come
    // straight from the paper row.
    ASSERT_TRUE(window->getCurrentPageDimensions(width, height));
    EXPECT_EQ(width, 8.5);
    EXPECT_EQ(height, 11);
    EXPECT_EQ(window->Display()->getPageCount(), 0);
    EXPECT_FALSE(window->PrintButton()->isEnabled());
    EXPECT_FALSE(window->isDirty());
    EXPECT_TRUE(window->undoName().isEmpty());
    EXPECT_TRUE(presenter->messages.isEmpty());
}

// With ISO A4 stored as the default, a new window lists Free Form and A4 One only, 1 + 1 = 2 rows.
// This window lives on the stack and goes away when the test ends.
TEST_F(MainWindowTest, StoredDefaultPaperIsAppliedInNewWindows)
{
    app->prefs()->setPreference(QLatin1String(PreferenceKeys::kDefaultPaperSize),
                                QStringLiteral("ISO A4 - 8.30 x 11.70 in"), false);
    CorvanoWindow other;
    EXPECT_TRUE(other.PageSizePopup()->currentText().startsWith(QStringLiteral("ISO A4 - ")));
    ASSERT_EQ(other.layoutCount(), 2);
    EXPECT_EQ(other.layoutAt(1)->name, QStringLiteral("A4 One"));
}

// The plain click selects the row before the double-click, the way a user would. Row 1 is Two Up,
// whose two LO entries give the page its two frames.
TEST_F(MainWindowTest, DoubleClickAddsAPageAndUndoRedoTakeItAwayAndBack)
{
    QTreeWidget* list = window->LayoutsListbox();
    QTreeWidgetItem* row = list->topLevelItem(1);
    const QRect rect = list->visualItemRect(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(window->Display()->getPageCount(), 1);
    EXPECT_EQ(page(0)->frames.size(), 2);
    EXPECT_EQ(window->undoName(), QStringLiteral("Add Page"));
    // The list never keeps the keyboard.
    EXPECT_FALSE(list->hasFocus());

    // Undo moves the step's name from the undo caption to the redo caption.
    window->undoAction();
    EXPECT_EQ(window->Display()->getPageCount(), 0);
    EXPECT_EQ(window->redoName(), QStringLiteral("Add Page"));
    EXPECT_TRUE(window->undoName().isEmpty());
    window->redoAction();
    ASSERT_EQ(window->Display()->getPageCount(), 1);
    EXPECT_EQ(page(0)->frames.size(), 2);
    EXPECT_EQ(window->undoName(), QStringLiteral("Add Page"));

    // Row 0 is the Free Form row, so the page it adds has no frames at all.
    window->addPageFromRow(0);
    ASSERT_EQ(window->Display()->getPageCount(), 2);
    EXPECT_TRUE(page(1)->frames.isEmpty()); // the free-form page
    EXPECT_FALSE(window->isDirty());        // a new page holds no photo
}

// This test draws the list into an image and checks colours pixel by pixel, with row 1 selected
// and row 0 not.
TEST_F(MainWindowTest, LayoutRowsShowIconAndNameBlueWhenSelected)
{
    QTreeWidget* list = window->LayoutsListbox();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    ASSERT_TRUE(list->topLevelItem(1)->isSelected());
    // The image is converted to RGB32 so that pixel() and the copy comparison match the icon,
    // which is converted the same way.
    const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb blue = qRgb(0x30, 0x7E, 0xDC);
    struct Row {
        int index;
        QRgb background;
        QRgb name;
    };
    for (const Row& row : {Row{0, qRgb(255, 255, 255), qRgb(0, 0, 0)}, Row{1, blue, qRgb(255, 255, 255)}}) {
        const QRect cell = list->visualItemRect(list->topLevelItem(row.index));
        ASSERT_EQ(cell.height(), 128);
        const QImage icon = *window->layoutAt(row.index)->icon;
        // The background fills the cell around the icon.
        EXPECT_EQ(shot.pixel(cell.left() + 2, cell.top() + 2), row.background) << row.index;
        EXPECT_EQ(shot.pixel(cell.right() - 2, cell.top() + 60), row.background) << row.index;
        // The icon stands at its own size, centred, 5 pixels from the top.
        const int iconLeft = cell.left() + int(cell.width() / 2.0 - icon.width() / 2.0);
        EXPECT_EQ(shot.copy(iconLeft, cell.top() + 5, icon.width(), icon.height()),
                  icon.convertToFormat(QImage::Format_RGB32))
            << row.index;
        // The name below it is drawn in the row's text colour, about the middle.
        int namePixels = 0, left = cell.right(), right = cell.left();
        for (int y = cell.top() + 5 + icon.height() + 2; y < cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (shot.pixel(x, y) == row.name) {
                    ++namePixels;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        EXPECT_GT(namePixels, 20) << row.index;
        EXPECT_NEAR((left + right) / 2.0, cell.center().x(), 3) << row.index;
    }
}

// The first part leaves the page empty, so the page goes without a question. The second part
// pastes a photo, so the same kind of change must ask first.
TEST_F(MainWindowTest, PaperChangeAsksOnlyWhenPhotosWouldGo)
{
    // Pages without photos go without a question.
    window->addPageFromRow(1);
    choosePaper(QStringLiteral("ISO A4"));
    EXPECT_TRUE(presenter->messages.isEmpty());
    EXPECT_EQ(window->Display()->getPageCount(), 0);
    EXPECT_EQ(window->layoutCount(), 2);
    EXPECT_TRUE(window->undoName().isEmpty());

    window->addPageFromRow(1);
    pastePhoto(frame(0, 0), QImage(QSize(200, 100), QImage::Format_RGB32));
    ASSERT_TRUE(window->isDirty());
    ASSERT_TRUE(window->PrintButton()->isEnabled());
    const QString a4 = window->PageSizePopup()->currentText();

    // Cancel (the answer of Return and Escape) keeps everything.
    choosePaper(QStringLiteral("ANSI A"));
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages.at(0).message, QStringLiteral("Are you sure you want to change the paper size?"));
    EXPECT_EQ(presenter->messages.at(0).explanation, QStringLiteral("You will lose the photos in the layouts."));
    EXPECT_EQ(presenter->messages.at(0).buttons.at(0), QStringLiteral("Change"));
    EXPECT_EQ(window->PageSizePopup()->currentText(), a4);
    EXPECT_EQ(window->Display()->getPageCount(), 1);
    EXPECT_TRUE(frame(0, 0)->hasPhoto());
    EXPECT_EQ(window->undoName(), QStringLiteral("Paste"));
    EXPECT_TRUE(window->isDirty());
    EXPECT_EQ(window->layoutAt(1)->name, QStringLiteral("A4 One"));

    // "Change" goes ahead: no pages, no undo, not changed, nothing to print.
    presenter->messageAnswers = {0};
    choosePaper(QStringLiteral("ANSI A"));
    EXPECT_TRUE(window->PageSizePopup()->currentText().startsWith(QStringLiteral("ANSI A - ")));
    EXPECT_EQ(window->Display()->getPageCount(), 0);
    EXPECT_TRUE(window->undoName().isEmpty());
    EXPECT_TRUE(window->redoName().isEmpty());
    EXPECT_FALSE(window->isDirty());
    EXPECT_FALSE(window->PrintButton()->isEnabled());
    EXPECT_EQ(window->layoutCount(), 3);
}

// The unit switch is made the way the program would make it: rebuild the paper table, rename each
// layout's popup entry, then refresh the window.
TEST_F(MainWindowTest, UnitChangeKeepsEveryPaperRowsSize)
{
    // The table is rebuilt in centimetres; this window's rows keep their inch sizes
    // and still find their templates.
    app->useInches = false;
    Globals::loadPaperSizes();
    for (Layout* layout : {app->layouts.at(0).get(), app->layouts.at(1).get(), app->layouts.at(2).get()})
        layout->updatePopupName();
    window->updateMeasurements();
    choosePaper(QStringLiteral("ISO A4"));
    double width = 0, height = 0;
    ASSERT_TRUE(window->getCurrentPageDimensions(width, height));
    // The size stays exactly 8.3 x 11.7 inches even though the rows now read in centimetres. The
    // page view's width is int(8.3 * 72) = 597 pixels.
    EXPECT_EQ(width, 8.3);
    EXPECT_EQ(height, 11.7);
    ASSERT_EQ(window->layoutCount(), 2);
    EXPECT_EQ(window->layoutAt(1)->name, QStringLiteral("A4 One"));
    EXPECT_EQ(window->Display()->getPageWidth(), int(8.3 * 72));
}

// A row whose stored size is zero by zero is turned down with one beep. The popup goes back to the
// applied row, and the page, the list and the view width int(8.5 * 72) = 612 stay as they were.
TEST_F(MainWindowTest, APaperOfNoSizeIsNeverApplied)
{
    window->addPageFromRow(1);
    QComboBox* popup = window->PageSizePopup();
    const QString applied = popup->currentText();
    const int row = popup->findText(QStringLiteral("ISO A4"), Qt::MatchStartsWith);
    ASSERT_GE(row, 0);
    // This replaces the row's user data, which holds its size, and leaves the visible text
    // unchanged.
    popup->setItemData(row, QSizeF(0, 0));
    popup->setCurrentIndex(row);
    EXPECT_EQ(popup->currentText(), applied);
    EXPECT_EQ(window->Display()->getPageCount(), 1);
    EXPECT_EQ(window->layoutCount(), 3);
    EXPECT_EQ(window->Display()->getPageWidth(), int(8.5 * 72));
    EXPECT_EQ(presenter->beeps, 1);
}

// Each step is followed by a check of the Edit captions, their enabled states, and both print
// controls.
TEST_F(MainWindowTest, EditMenuCaptionsFollowEveryAction)
{
    struct Expect {
        QString undo;
        bool undoEnabled;
        QString redo;
        bool redoEnabled;
        bool print;
    };
    // check calls enableMenuItems first, because the menu items are only brought up to date by
    // that call.
    const auto check = [this](const char* step, const Expect& e) {
        window->enableMenuItems();
        EXPECT_EQ(item("EditUndo")->text(), e.undo) << step;
        EXPECT_EQ(item("EditUndo")->isEnabled(), e.undoEnabled) << step;
        EXPECT_EQ(item("EditRedo")->text(), e.redo) << step;
        EXPECT_EQ(item("EditRedo")->isEnabled(), e.redoEnabled) << step;
        EXPECT_EQ(item("FilePrint")->isEnabled(), e.print) << step;
        EXPECT_EQ(window->PrintButton()->isEnabled(), e.print) << step;
    };
    // With nothing to undo, the caption is the prefix with an empty name, which leaves a trailing
    // blank.
    check("new window", {"Undo ", false, "Redo ", false, false});
    window->addPageFromRow(1);
    check("page added", {"Undo Add Page", true, "Redo ", false, false});
    pastePhoto(frame(0, 0), QImage(QSize(300, 200), QImage::Format_RGB32));
    check("pasted", {"Undo Paste", true, "Redo ", false, true});
    ASSERT_TRUE(window->menuAction(QStringLiteral("RotateRight")));
    check("rotated", {"Undo Rotate Right", true, "Redo ", false, true});
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditUndo")));
    check("undone", {"Undo ", false, "Redo Rotate Right", true, true});
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditRedo")));
    check("redone", {"Undo Rotate Right", true, "Redo ", false, true});
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditUndo")));
    ASSERT_TRUE(window->menuAction(QStringLiteral("RotateLeft")));
    check("a new action drops the redo", {"Undo Rotate Left", true, "Redo ", false, true});
    // Cutting the only photo leaves nothing to print. Undoing the cut brings the photo back, and
    // with it the print controls.
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditCut")));
    check("cut", {"Undo Cut", true, "Redo ", false, false});
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditUndo")));
    check("cut undone", {"Undo ", false, "Redo Cut", true, true});
}

// Photo items need a selected frame that holds a photo. Arrange items need any selected frame.
// Paste needs a selected frame and a picture on the clipboard.
TEST_F(MainWindowTest, FrameItemsFollowTheSelectedFrame)
{
    window->addPageFromRow(1);
    const char* photoItems[] = {"RotateRight", "RotateLeft", "Rotate180", "ImageResetImage",
                                "EditClear",   "EditCopy",   "EditCut"};
    const char* arrangeItems[] = {"ArrangeBringForward", "ArrangeBringToFront", "ArrangeSendBackward",
                                  "ArrangeSendToBack"};

    window->enableMenuItems(); // nothing selected
    for (const char* name : photoItems)
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char* name : arrangeItems)
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    EXPECT_FALSE(item("EditPaste")->isEnabled());

    // A selected empty frame: paste (with a picture on the clipboard) and arrange only.
    QGuiApplication::clipboard()->setImage(QImage(QSize(20, 20), QImage::Format_RGB32));
    window->Display()->selectFrame(frame(0, 1));
    window->enableMenuItems();
    for (const char* name : photoItems)
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    for (const char* name : arrangeItems)
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    EXPECT_TRUE(item("EditPaste")->isEnabled());

    pastePhoto(frame(0, 1), QImage(QSize(20, 20), QImage::Format_RGB32));
    window->enableMenuItems();
    for (const char* name : photoItems)
        EXPECT_TRUE(item(name)->isEnabled()) << name;

    // Clearing the clipboard disables Paste again, even though the frame is still selected.
    QGuiApplication::clipboard()->clear();
    window->enableMenuItems();
    EXPECT_FALSE(item("EditPaste")->isEnabled());
}

// Another program may offer a picture as encoded bytes only; the menu's Paste
// is enabled exactly when the paste would place it, as the contextual Paste is.
TEST_F(MainWindowTest, PasteIsEnabledForAPictureOfferedAsEncodedBytes)
{
    window->addPageFromRow(1);
    QImage image(QSize(20, 20), QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), png);
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    ASSERT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());

    window->Display()->selectFrame(frame(0, 1));
    window->enableMenuItems();
    EXPECT_TRUE(item("EditPaste")->isEnabled());
    ASSERT_TRUE(window->menuAction(QStringLiteral("EditPaste")));
    EXPECT_TRUE(frame(0, 1)->hasPhoto());
    // The clipboard is cleared so that the PNG data does not carry over into later tests.
    QGuiApplication::clipboard()->clear();
}

// In this test no enableMenuItems call is made. The menu has to follow the click and the clipboard
// through the events that processEvents delivers.
TEST_F(MainWindowTest, MenusFollowAClickAndTheClipboardInTheFrontWindow)
{
    QApplication::setActiveWindow(window);
    ASSERT_EQ(CorvanoMenuBar::instance().frontWindow(), window.data());
    window->addPageFromRow(1);
    QGuiApplication::clipboard()->setImage(QImage(QSize(20, 20), QImage::Format_RGB32));
    QCoreApplication::processEvents();
    EXPECT_FALSE(item("EditPaste")->isEnabled());
    // A click that selects the lower, empty frame (1, 6, 6.5 x 4 inches): Ctrl+V must work at once.
    PageDisplay* view = window->Display();
    // The point lies 4 inches from the page's left edge and 8 inches (576 pixels) down. That
    // places it inside the lower frame, which spans 1 to 7.5 inches across and 6 to 10 inches
    // down.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->getPageLeft() + 4 * 72, 8 * 72));
    QCoreApplication::processEvents();
    ASSERT_EQ(view->getTargetFrame(), frame(0, 1));
    EXPECT_TRUE(item("EditPaste")->isEnabled());
    EXPECT_TRUE(item("ArrangeSendToBack")->isEnabled());
    QGuiApplication::clipboard()->clear();
    QCoreApplication::processEvents();
    EXPECT_FALSE(item("EditPaste")->isEnabled());
}

// Deleting the window, rather than closing it, must still clear the program's targeted frame. The
// QPointer then reads null, and TearDown skips the window.
TEST_F(MainWindowTest, AWindowDeletedWithoutClosingLetsGoOfItsFrame)
{
    window->addPageFromRow(1);
    window->Display()->selectFrame(frame(0, 0));
    ASSERT_EQ(app->targetFrame, frame(0, 0));
    delete window.data();
    EXPECT_EQ(app->targetFrame, nullptr);
}

// Undo takes the photo away, yet the changed flag stays set. The print button, however, follows
// whether any photo remains.
TEST_F(MainWindowTest, UndoAndRedoLeaveTheChangedFlag)
{
    window->addPageFromRow(1);
    pastePhoto(frame(0, 0), QImage(QSize(30, 30), QImage::Format_RGB32));
    ASSERT_TRUE(window->isDirty());
    window->undoAction();
    EXPECT_FALSE(frame(0, 0)->hasPhoto());
    EXPECT_TRUE(window->isDirty());
    // With the only photo undone nothing is left to print.
    EXPECT_FALSE(window->PrintButton()->isEnabled());
    window->redoAction();
    EXPECT_TRUE(window->PrintButton()->isEnabled());
}

// With no answer queued, close() returns false and the window, its page and its undo record stay.
// Queuing answer 0 picks "Close", and the second close asks again, which is why there are two
// messages.
TEST_F(MainWindowTest, CloseAsksOnlyWhileChangesAreUnprinted)
{
    window->addPageFromRow(1);
    pastePhoto(frame(0, 0), QImage(QSize(30, 30), QImage::Format_RGB32));

    // Cancel keeps the window with its pages and undo record.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages.at(0).message, QStringLiteral("These photos have not been printed."));
    EXPECT_EQ(presenter->messages.at(0).explanation, QStringLiteral("Are you sure you want to close the window?"));
    EXPECT_EQ(presenter->messages.at(0).buttons, QStringList({"Close", "Cancel"}));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Display()->getPageCount(), 1);
    EXPECT_EQ(window->undoName(), QStringLiteral("Paste"));

    presenter->messageAnswers = {0};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(presenter->messages.size(), 2);
    EXPECT_EQ(app->targetFrame, nullptr);
}

TEST_F(MainWindowTest, CleanWindowClosesWithoutAQuestion)
{
    window->addPageFromRow(1);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(presenter->messages.isEmpty());
}

// positionText is static, so no window or fixture is needed. A negative left edge keeps its minus
// sign.
TEST(WindowPosition, TextIsFourIntegersWithSingleBlanks)
{
    EXPECT_EQ(CorvanoWindow::positionText(QRect(120, 44, 834, 682)), QStringLiteral("120 44 834 682"));
    EXPECT_EQ(CorvanoWindow::positionText(QRect(-20, 0, 500, 300)), QStringLiteral("-20 0 500 300"));
}

// Remember stores the bounds of the content, not of the whole frame.
TEST_F(MainWindowTest, RememberAndResetStoreThePosition)
{
    window->setGeometry(QRect(130, 60, 900, 700));
    ASSERT_TRUE(window->menuAction(QStringLiteral("WindowPositionRemember")));
    // The content's bounds, below the menu bar.
    const QRect content = window->contentBounds();
    // The content keeps the window's left, right and bottom edges, and only its top moves down.
    // For example, a 700-pixel window with 680 pixels of content moves the top by 20.
    EXPECT_EQ(content, window->geometry().adjusted(0, window->geometry().height() - content.height(), 0, 0));
    EXPECT_EQ(app->prefs()->getPreference(QLatin1String(PreferenceKeys::kWindowPosition)),
              CorvanoWindow::positionText(content));
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages.at(0).message, QStringLiteral("Default first window position saved."));
    EXPECT_EQ(presenter->messages.at(0).explanation,
              QStringLiteral("When you start Corvano, the first window will open in this position."));

    ASSERT_TRUE(window->menuAction(QStringLiteral("WindowPositionReset")));
    EXPECT_EQ(app->prefs()->getPreference(QLatin1String(PreferenceKeys::kWindowPosition)), QString());
    ASSERT_EQ(presenter->messages.size(), 2);
    EXPECT_EQ(presenter->messages.at(1).message, QStringLiteral("Default first window position reset."));
    EXPECT_EQ(presenter->messages.at(1).explanation, QString());
}

// A folder stands at the preferences path, so both Remember and Reset fail to write. Each failure
// must be reported with the preferences' own error text.
TEST_F(MainWindowTest, APositionThatCannotBeSavedIsNotReportedAsSaved)
{
    // The preferences file cannot be written where a folder stands in its place.
    const QString path = app->prefs()->filePath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(window->menuAction(QStringLiteral("WindowPositionRemember")));
    ASSERT_TRUE(window->menuAction(QStringLiteral("WindowPositionReset")));
    // The folder is removed before the checks, so the last step can write the file again.
    QDir(path).removeRecursively();
    ASSERT_EQ(presenter->messages.size(), 2);
    EXPECT_EQ(presenter->messages.at(0).message, QStringLiteral("The window position could not be saved."));
    EXPECT_EQ(presenter->messages.at(1).message, QStringLiteral("The window position could not be reset."));
    for (const MessageRequest& shown : presenter->messages)
        EXPECT_EQ(shown.explanation, app->prefs()->lastError());
    EXPECT_FALSE(presenter->messages.at(0).explanation.isEmpty());
    // With the file writable again the position is stored and confirmed.
    ASSERT_TRUE(window->menuAction(QStringLiteral("WindowPositionRemember")));
    EXPECT_EQ(presenter->messages.last().message, QStringLiteral("Default first window position saved."));
    EXPECT_TRUE(QFileInfo(path).isFile());
}

// menuAction returns false for any item the window does not handle itself.
TEST_F(MainWindowTest, MenuHandlesItsEighteenItemsOnly)
{
    for (const char* name : {"FileOpen", "NewCorvano", "FilePageSetup", "ImageAttributes", "EditSelectAll"})
        EXPECT_FALSE(window->menuAction(QLatin1String(name))) << name;
}

} // namespace

// A template or custom paper may name a page far too long to preview (a roll of
// 8.5 by 1111111 inches asked for 19.5 GB): adding such a page is refused with a
// message and leaves the document as it was; the template itself stays listed.
TEST_F(MainWindowTest, PageBeyondThePixelBudgetIsRefused)
{
    // A custom paper 1111111 inches tall is stored, and the table is rebuilt from it. The Endless
    // Roll row and its template are then offered.
    const QString customPapers = QLatin1String(PreferenceKeys::kCustomPaperSizes);
    app->prefs()->setPreference(customPapers, PageSizeTag(8.5, 1111111, QStringLiteral("Endless Roll"), true).encode(),
                                false);
    Globals::loadPaperSizes();
    app->layouts.append(std::make_shared<Layout>(QStringLiteral("NARoll\rPW8.5\rPH1111111\rLO1 1 6.5 4")));
    // Frames too large together, on a paper the page itself fits.
    app->layouts.append(
        std::make_shared<Layout>(QStringLiteral("NAHuge Frames\rPW8.5\rPH11\rLO0 0 110 110\rLO0 0 110 110")));
    // The window is built anew after the table and the layouts change, so its popup and its list
    // are filled from them.
    delete window.data();
    window = new CorvanoWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    choosePaper(QStringLiteral("Endless Roll"));
    ASSERT_EQ(window->layoutCount(), 2); // the free-form row and the roll template

    // Even the frameless Free Form row is refused, because the page alone exceeds the budget. It
    // is 612 by about 80 million pixels at 72 per inch.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        presenter->messages.clear();
        window->addPageFromRow(row);
        EXPECT_EQ(window->Display()->getPageCount(), 0);
        EXPECT_TRUE(window->undoName().isEmpty());
        ASSERT_EQ(presenter->messages.size(), 1);
        EXPECT_EQ(presenter->messages.at(0).message, QStringLiteral("The page is too large."));
        EXPECT_EQ(presenter->messages.at(0).explanation,
                  QStringLiteral("A page may cover at most 64 megapixels at 72 pixels per inch."));
    }

    // Huge Frames is appended last and fits ANSI A, so it is the list's last row. Each of its
    // frames is 7920 x 7920 pixels, about 62.7 million, and the two together come to about 125
    // million.
    choosePaper(QStringLiteral("ANSI A"));
    const int row = window->layoutCount() - 1;
    ASSERT_EQ(window->layoutAt(row)->name, QStringLiteral("Huge Frames"));
    presenter->messages.clear();
    window->addPageFromRow(row);
    EXPECT_EQ(window->Display()->getPageCount(), 0);
    ASSERT_EQ(presenter->messages.size(), 1);
    EXPECT_EQ(presenter->messages.at(0).message, QStringLiteral("The frames of the page are too large."));

    // The custom paper is removed and the table rebuilt, so later tests see only the standard
    // papers.
    app->prefs()->setPreference(customPapers, QString(), false);
    Globals::loadPaperSizes();
}

// The paper-size table rebuilt (new custom papers, another unit): the popup offers it
// at once, the paper in use stays chosen and its pages stay, even when that paper has
// left the table.
TEST_F(MainWindowTest, NewPaperSizesAreOfferedAndThePaperInUseStays)
{
    const QString customPapers = QLatin1String(PreferenceKeys::kCustomPaperSizes);
    app->prefs()->setPreference(customPapers, PageSizeTag(4, 6, QStringLiteral("Photo"), true).encode(), false);
    Globals::loadPaperSizes();
    // loadLayouts refreshes the window after the table changes, so the Photo paper can be chosen.
    window->loadLayouts();
    choosePaper(QStringLiteral("Photo"));
    window->addPageFromRow(0);
    ASSERT_EQ(window->Display()->getPageCount(), 1);
    const int rows = window->PageSizePopup()->count();

    // Poster replaces Photo in the table. The popup gains Poster while still keeping the Photo row
    // in use, so it ends up one row longer.
    app->prefs()->setPreference(customPapers, PageSizeTag(20, 30, QStringLiteral("Poster"), true).encode(), false);
    app->useInches = false;
    Globals::loadPaperSizes();
    window->updateMeasurements();
    QComboBox* popup = window->PageSizePopup();
    // 20 x 30 inches times 2.54 reads 50.80 x 76.20 cm, and 8.5 x 11 inches reads 21.59 x 27.94
    // cm.
    EXPECT_GE(popup->findText(QStringLiteral("Poster - 50.80 x 76.20 cm")), 0);
    EXPECT_GE(popup->findText(QStringLiteral("ANSI A - 21.59 x 27.94 cm")), 0);
    EXPECT_EQ(popup->count(), rows + 1);
    // The row in use keeps its inch text and its 4 x 6 inch size, even though Photo is no longer
    // in the table.
    EXPECT_EQ(popup->currentText(), QStringLiteral("Photo - 4 x 6 in"));
    EXPECT_EQ(window->Display()->getPageCount(), 1);
    double width = 0, height = 0;
    ASSERT_TRUE(window->getCurrentPageDimensions(width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 6);

    // A paper still in the table keeps its row under its new name.
    presenter->messageAnswers = {0};
    choosePaper(QStringLiteral("ISO A4"));
    window->updateMeasurements();
    // 8.3 x 11.7 inches times 2.54 is 21.082 x 29.718, which the popup shows as 21.08 x 29.72 cm.
    EXPECT_EQ(window->PageSizePopup()->currentText(), QStringLiteral("ISO A4 - 21.08 x 29.72 cm"));
    ASSERT_EQ(window->layoutCount(), 2);
    EXPECT_EQ(window->layoutAt(1)->name, QStringLiteral("A4 One"));

    // The custom papers and inches are restored, and the table rebuilt, so later tests start from
    // the standard setup.
    app->prefs()->setPreference(customPapers, QString(), false);
    app->useInches = true;
    Globals::loadPaperSizes();
}
