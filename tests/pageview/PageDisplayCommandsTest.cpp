// The editing commands, the clipboard and the contextual menu.
#include "pageview/PageViewFixture.h"

#include "common/CountingAllocator.h"
#include "platform/PictureOpener.h"

#include <QFile>
#include <QMap>
#include <QMenu>

namespace {

// Reads a test picture from the data folder's pictures directory and returns an empty array when
// the file cannot be opened, so a missing fixture shows up in the ASSERT_FALSE(c.bytes.isEmpty())
// check of the paste test rather than as a silent pass.
QByteArray fixture(const char* name)
{
    QFile file(TestSupport::dataPath(QStringLiteral("pictures/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program's clipboard as Qt hands it over: the encoded picture under its
// own type, and an image object that Qt decodes from those bytes when asked,
// without the picture opener's limits or the picture's orientation.
class ForeignClipboardData : public QMimeData {
public:
    ForeignClipboardData(const QString& ownType, const QByteArray& encoded) : type(ownType), bytes(encoded) {}
    // The foreign type is listed before the Qt image type, and hasFormat answers from this same
    // list, so the two can never disagree about what the clipboard offers.
    QStringList formats() const override { return {type, QStringLiteral("application/x-qt-image")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    // Asked for its own type, it returns the bytes unchanged. Asked for the Qt image type, it
    // decodes them with QImage::fromData on every request. Any other format gets an empty variant,
    // as a clipboard that lacks it would give.
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        if (format == type)
            return bytes;
        if (format == QLatin1String("application/x-qt-image"))
            return QImage::fromData(bytes);
        return {};
    }

private:
    QString type;
    QByteArray bytes;
};

// Every test starts on one template page whose first frame holds an 800 by 500 photo and is
// selected. The view's menus are replaced by runMenu, so a right click records the items instead
// of waiting on a real menu.
class PageDisplayCommandsTest : public PageViewTest {
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        // The first two frames are both 4 by 3, so a copied crop record fits the second one. The
        // third is 2 by 2, so a paste into it has to fit the photo anew.
        page = addTemplatePage({QRectF(1, 1, 4, 3), QRectF(1, 5, 4, 3), QRectF(5.5, 1, 2, 2)});
        frame = page->frames[0];
        frame->setPicture(photo(800, 500), true);
        same = page->frames[1];
        small = page->frames[2];
        view->selectFrame(frame);
        // Clears the undo record and the count of added records after the setup's own steps, so
        // each test counts only what it does itself.
        host.undoItem = nullptr;
        host.added = 0;
        // The view calls this runner in place of showing the menu. The action it returns is the
        // item chosen, or null for a dismissed menu.
        view->setMenuRunner([this](QMenu& menu, const QPoint&) { return runMenu(menu); });
    }

    // Reads the menu as shown, then chooses the item at choice ("Arrange/Send To Back"),
    // triggering it as the real menu does; an empty choice dismisses the menu.
    QAction* runMenu(QMenu& menu)
    {
        // The items are recorded before any choice is made, so even a dismissed menu leaves its
        // items in shown. Only one level of submenus is captured, keyed by the text of the
        // top-level item.
        shown = itemsOf(menu);
        separatorTexts.clear();
        collectSeparatorTexts(menu);
        submenus.clear();
        for (QAction* action : menu.actions()) {
            if (action->menu())
                submenus[action->text()] = itemsOf(*action->menu());
        }
        // An empty choice returns null only after the recording, which is how the tests read a
        // menu without acting on it.
        if (choice.isEmpty())
            return nullptr;
        // The marks are added after the recording, so shown and submenus hold the plain texts. The
        // lookup below strips every '&' again before comparing.
        if (accelerated)
            addAcceleratorMarks(menu);
        QMenu* current = &menu;
        // For example, "Arrange/Send To Back" splits into two names: the first finds the Arrange
        // item and descends into its menu, and the second is triggered.
        const QStringList path = choice.split('/');
        for (int i = 0; i < path.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* action : current->actions()) {
                // The ampersands are removed from a copy, so the action's own text keeps its
                // marks. Because the loop does not stop at a match, the last item with a matching
                // name wins.
                if (QString(action->text()).remove('&') == path[i])
                    found = action;
            }
            // A name that no item carries ends the walk as a dismissed menu would.
            if (!found)
                return nullptr;
            if (i + 1 < path.size()) {
                current = found->menu();
            } else {
                // trigger runs whatever the view connected to the item, just as a click in a real
                // menu does. The action is then returned to the view as the chosen one.
                found->trigger();
                return found;
            }
        }
        return nullptr;
    }

    // As a platform theme that gives every item a keyboard accelerator does.
    static void addAcceleratorMarks(QMenu& menu)
    {
        for (QAction* action : menu.actions()) {
            // Separators keep whatever text the view gave them. Every other item at every depth
            // gets one leading '&'.
            if (action->isSeparator())
                continue;
            action->setText('&' + action->text());
            if (action->menu())
                addAcceleratorMarks(*action->menu());
        }
    }

    // Appends to separatorTexts without clearing it, which is why runMenu clears the list first.
    // It descends into submenus, so nested separators are counted too.
    void collectSeparatorTexts(const QMenu& menu)
    {
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                separatorTexts << action->text();
            else if (action->menu())
                collectSeparatorTexts(*action->menu());
        }
    }

    // The choice has to be set before the press, because the menu runner reads it during the
    // right-button press. Clearing shown lets a test tell whether any menu appeared at all.
    void contextClick(QPoint pos, const QString& pick = QString())
    {
        choice = pick;
        shown.clear();
        press(pos, Qt::NoModifier, Qt::RightButton);
    }

    PagePtr page;
    PictureFramePtr frame, same, small;
    // A slash-separated path of item names, read by runMenu. An empty path dismisses the menu.
    QString choice;
    bool accelerated = false;
    // Items as itemsOf lists them. The tests expect "-" wherever a separator stands.
    QStringList shown;
    QMap<QString, QStringList> submenus;
    QStringList separatorTexts;
};

TEST_F(PageDisplayCommandsTest, CopyPutsPictureAndRecordOnTheClipboard)
{
    // Moving the picture first gives the record a non-default offset to carry.
    frame->movePicture(-40, 0);
    view->editCopyAction(frame);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    const QByteArray record = mime->data("application/x-corvano-frame-data");
    // The length checked here is the fixed size this test expects of the record.
    ASSERT_EQ(record.size(), 72);
    EXPECT_EQ(record, frame->data.stringValue(false));
    // Big-endian: the first field, the height of 3 inches, is 40 08 00 00 00 00 00 00.
    EXPECT_EQ(record.left(8), QByteArray::fromHex("4008000000000000"));
    // Both images are converted to one format, so the comparison looks at pixels and not at the
    // format the clipboard hands back.
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).convertToFormat(QImage::Format_RGB32),
              frame->getPicture()->convertToFormat(QImage::Format_RGB32));
    // Copy changes nothing: it adds no undo record and marks no change.
    EXPECT_EQ(host.added, 0);
    EXPECT_TRUE(dirty.isEmpty());
}

TEST_F(PageDisplayCommandsTest, CopyThenPasteKeepsTheCropInAFrameOfTheSameSize)
{
    frame->scalePicture(-60);
    frame->movePicture(-30, -10);
    view->editCopyAction(frame);
    view->editPasteAction(same);
    // The second frame has the first one's size, so the record's zoom and offsets are taken over
    // unchanged.
    EXPECT_EQ(same->data.zoom, frame->data.zoom);
    EXPECT_EQ(same->data.xOffset, frame->data.xOffset);
    EXPECT_EQ(same->data.yOffset, frame->data.yOffset);
    EXPECT_EQ(host.undoName(), "Paste");
    EXPECT_EQ(dirty, QList<bool>({true}));

    // Another size: the photo is fitted anew.
    view->editPasteAction(small);
    // The record does not fit the 2 by 2 frame, so its crop is dropped and the photo is fitted at
    // zoom 1.
    EXPECT_EQ(small->data.zoom, 1);
    // Undo takes back only the paste into the small frame, which was empty before it.
    host.undoAction();
    EXPECT_FALSE(small->hasPhoto());
}

// The record claims a source width of 1e9 and a zoom of 0.25, which a 400 by 300 picture cannot
// bear out. The paste falls back to fitting the image, giving zoom 1 and a source width no larger
// than the picture.
TEST_F(PageDisplayCommandsTest, PasteRejectsAForeignRecordThatDoesNotFit)
{
    PictureFrame::FrameData bad = same->data;
    bad.zoom = 0.25;
    bad.fitScale = 1;
    bad.sourceWidth = 1e9;
    auto* mime = new QMimeData;
    mime->setImageData(TestSupport::quadrantImage(400, 300));
    mime->setData("application/x-corvano-frame-data", bad.stringValue(false));
    QGuiApplication::clipboard()->setMimeData(mime);
    view->editPasteAction(same);
    ASSERT_TRUE(same->hasPhoto());
    EXPECT_EQ(same->data.zoom, 1);
    EXPECT_LE(same->data.sourceWidth, 400);
}

TEST_F(PageDisplayCommandsTest, CutLeavesOnlyThePictureAndEmptiesTheFrame)
{
    view->editCopyAction(frame); // an earlier copy's record must not survive the cut
    const PicturePtr before = frame->getPicture();
    // The cut replaces the whole clipboard content, so the frame record from the earlier copy is
    // gone and only the image remains.
    view->editCutAction(frame);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime && mime->hasImage());
    EXPECT_FALSE(mime->hasFormat("application/x-corvano-frame-data"));
    EXPECT_FALSE(frame->hasPhoto());
    EXPECT_EQ(host.undoName(), "Cut");
    EXPECT_EQ(dirty, QList<bool>({true}));
    host.undoAction();
    // Undo brings back a picture of the original size.
    EXPECT_EQ(frame->getPicture()->size(), before->size());
}

TEST_F(PageDisplayCommandsTest, EmptyFramesAndEmptyClipboardChangeNothing)
{
    view->editCopyAction(frame);
    const QByteArray record = QGuiApplication::clipboard()->mimeData()->data("application/x-corvano-frame-data");
    // Copy, cut and delete are run through member pointers on the empty small frame. None of them
    // may touch the clipboard record that the real copy left.
    for (auto command : {&PageDisplay::editCopyAction, &PageDisplay::editCutAction, &PageDisplay::editDeleteAction})
        (view.get()->*command)(small);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("application/x-corvano-frame-data"), record);
    // A null frame must be accepted quietly by cut and paste alike.
    view->editCutAction(nullptr);
    view->editPasteAction(nullptr);

    // An empty clipboard, and then one holding only text, both leave the frame's photo in place
    // and record nothing.
    QGuiApplication::clipboard()->clear();
    view->editPasteAction(frame);
    EXPECT_TRUE(frame->hasPhoto());
    auto* text = new QMimeData;
    text->setText("words");
    QGuiApplication::clipboard()->setMimeData(text);
    view->editPasteAction(frame);
    EXPECT_TRUE(frame->hasPhoto());
    EXPECT_EQ(host.added, 0);
    EXPECT_TRUE(dirty.isEmpty());
}

// A picture pasted from another program is opened as a dropped one is: turned
// upright by its orientation tag, and refused at once, with the reason, when it
// is damaged or too large, before anything like what it claims is reserved.
TEST_F(PageDisplayCommandsTest, PastedPicturesGoThroughThePictureOpener)
{
    struct Case {
        const char* name;
        const char* type;
        QByteArray bytes;
        QString refusal; // empty: pasted
    };
    const Case cases[] = {
        {"JPEG with orientation 6", "image/jpeg", fixture("exif-orientation-6.jpg"), {}},
        {"PNG whose chunk claims 2 GB", "image/png", fixture("text-chunk-claims-2gb.png"),
         "The picture file is damaged."},
        {"data beyond the size limit", "image/png", fixture("one-red-pixel.png") + QByteArray(2 << 20, '\0'),
         "The picture file is too large."},
        {"no picture at all", "image/png", QByteArray("not a picture"), {}},
    };
    // The opener's allocation limit is lowered to 1 for this loop and set back to 1024 after it.
    PictureOpener::setAllocationLimit(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        // Every case starts from a fresh photo. The pointer is kept so that a refused paste can be
        // shown to leave the very same picture object in place.
        same->setPicture(photo(), true);
        const PicturePtr kept = same->getPicture();
        const int addedBefore = host.added;
        dialogs.messages.clear();
        dialogs.beeps = 0;
        QGuiApplication::clipboard()->setMimeData(new ForeignClipboardData(c.type, c.bytes));
        {
            // The scope limits the allocation counting to the paste alone.
            const CountingAllocator::Counting counting;
            view->editPasteAction(same);
        }
        if (CountingAllocator::available()) {
            // Where counting is available, no single request may reach 50 MB. A header that claims
            // 2 GB therefore must be refused before its claim is reserved.
            EXPECT_LT(CountingAllocator::largestRequest(), size_t(50) << 20);
        }
        // Only the JPEG case is both free of a refusal and starts with these bytes. "No picture at
        // all" has an empty refusal too, but it fails the byte test and falls through to the
        // checks for a refused paste.
        if (c.refusal.isEmpty() && c.bytes.startsWith("\xff\xd8")) {
            ASSERT_NE(same->getPicture(), kept);
            const QImage pasted = *same->getPicture();
            ASSERT_EQ(pasted.size(), QSize(16, 32));  // stored 32 x 16, shown upright
            EXPECT_GT(qRed(pasted.pixel(8, 4)), 200); // the stored left half is now on top
            EXPECT_GT(qBlue(pasted.pixel(8, 28)), 200);
            EXPECT_EQ(host.undoName(), "Paste");
            // The last cursor recorded with an undo record must be the wait cursor.
            EXPECT_EQ(host.cursorsAtRecord.last(), Qt::WaitCursor);
            EXPECT_TRUE(dialogs.messages.isEmpty());
            continue;
        }
        // A refused paste keeps the picture pointer, adds no record, and shows exactly one message
        // and one beep. When no refusal text is given, only the period at the end of the opener's
        // own reason is checked.
        EXPECT_EQ(same->getPicture(), kept);
        EXPECT_EQ(host.added, addedBefore);
        ASSERT_EQ(dialogs.messages.size(), 1);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(dialogs.messages[0].message, c.refusal);
        }
        EXPECT_TRUE(dialogs.messages[0].message.endsWith('.')) << dialogs.messages[0].message;
        EXPECT_EQ(dialogs.messages[0].explanation, "The picture on the clipboard was not pasted.");
        EXPECT_EQ(dialogs.beeps, 1);
    }
    PictureOpener::setAllocationLimit(1024);
    // Refused pastes must restore the pointer too: no override cursor is left once all cases have
    // run.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Turning a camera photo and pasting one hold the program for a moment: the
// pointer says so while they work, and is itself again afterwards.
TEST_F(PageDisplayCommandsTest, RotationsAndPasteShowTheWaitCursor)
{
    view->rotateRight(frame);
    view->rotateLeft(frame);
    view->rotate180(frame);
    auto* mime = new QMimeData;
    mime->setImageData(TestSupport::quadrantImage(400, 300));
    QGuiApplication::clipboard()->setMimeData(mime);
    view->editPasteAction(same);
    // Three rotations and one paste make four records, and each was made under the wait cursor.
    EXPECT_EQ(host.cursorsAtRecord, QList<Qt::CursorShape>(4, Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PageDisplayCommandsTest, PhotoCommandsRecordTheirNames)
{
    struct Case {
        void (PageDisplay::*command)(const PictureFramePtr&);
        const char* name;
    };
    const Case cases[] = {
        {&PageDisplay::rotateRight, "Rotate Right"}, {&PageDisplay::rotateLeft, "Rotate Left"},
        {&PageDisplay::rotate180, "Rotate 180"},     {&PageDisplay::imageReset, "Image Reset"},
        {&PageDisplay::editDeleteAction, "Delete"},
    };
    for (const Case& c : cases) {
        // A fresh photo is set for each case, since Delete empties the frame and the rotations
        // swap width and height.
        frame->setPicture(photo(800, 500), true);
        const QSize size = frame->getPicture()->size();
        // Cleared per case, so that each command's single dirty mark is checked on its own.
        dirty.clear();
        (view.get()->*c.command)(frame);
        EXPECT_EQ(host.undoName(), c.name);
        EXPECT_EQ(dirty, QList<bool>({true})) << c.name;
        host.undoAction();
        ASSERT_TRUE(frame->hasPhoto()) << c.name;
        // Undo must restore a photo of the size it had before the command.
        EXPECT_EQ(frame->getPicture()->size(), size) << c.name;
    }
    // Rotating directly after the loop turns 800 by 500 into 500 by 800. This shows that the undos
    // left the photo in its original orientation.
    frame->rotateRight();
    EXPECT_EQ(frame->getPicture()->size(), QSize(500, 800));
}

TEST_F(PageDisplayCommandsTest, ArrangeCommandsRecordWithoutDirty)
{
    struct Case {
        void (PageDisplay::*command)();
        const char* name;
        int index; // of the frame afterwards
    };
    // Index 0 is the top of the three frames. Send To Back moves the frame to 2, Bring Forward
    // lifts it to 1, and Bring To Front lifts it to 0. Send Backward then drops it to 1.
    const Case cases[] = {
        {&PageDisplay::handleSendToBack, "Send To Back", 2},
        {&PageDisplay::handleBringForward, "Bring Forward", 1},
        {&PageDisplay::handleBringToFront, "Bring To Front", 0},
        {&PageDisplay::handleBringToFront, "Bring To Front", 0}, // already on top: recorded all the same
        {&PageDisplay::handleSendBackward, "Send Backward", 1},
    };
    for (const Case& c : cases) {
        view->selectFrame(frame);
        (view.get()->*c.command)();
        EXPECT_EQ(page->frames.indexOf(frame), c.index) << c.name;
        EXPECT_EQ(host.undoName(), c.name);
    }
    // Reordering frames records an undo step but never marks the document dirty.
    EXPECT_TRUE(dirty.isEmpty());
    const qsizetype before = page->frames.size();
    // The undo puts back clones of the frames, not the objects themselves. The page keeps its
    // count, and its top frame equals the old frame by data only.
    host.undoAction(); // back to frame on top, as clones
    EXPECT_EQ(page->frames.size(), before);
    EXPECT_EQ(page->frames[0]->data, frame->data);
    // The frame object itself left the document: it is no longer the target.
    EXPECT_EQ(view->getTargetFrame(), nullptr);
    EXPECT_EQ(app()->targetFrame, nullptr);
    // Redo brings it back without a highlight that no command would reach.
    host.redoAction();
    EXPECT_TRUE(page->frames.contains(frame));
    EXPECT_FALSE(frame->isSelected());
}

TEST_F(PageDisplayCommandsTest, DeleteFrameForgetsTheFrameAndUndoPutsItBack)
{
    PagePtr freeForm = addFreeFormPage();
    // The frames are inserted at index 0, so upper ends up on top of lower.
    const PictureFramePtr lower = freeForm->insertFreeFormFrame(0, 1, 1, 2, 2);
    const PictureFramePtr upper = freeForm->insertFreeFormFrame(0, 1.5, 1.5, 2, 2);
    lower->setPicture(photo(), true);
    view->scrollToPage(1);
    // At 72 per inch, 80 page pixels is about 1.11 inches. That lies inside lower, which spans 1
    // to 3, but before upper, which starts at 1.5.
    contextClick(at(1, 80, 80), "Delete Frame"); // where only the lower frame lies
    // The deleted frame is also cleared as the target, both in the view and in the application.
    EXPECT_EQ(freeForm->frames, QList<PictureFramePtr>({upper}));
    EXPECT_EQ(host.undoName(), "Delete Frame");
    EXPECT_EQ(view->getTargetFrame(), nullptr);
    EXPECT_EQ(app()->targetFrame, nullptr);
    // Deleting a frame records an undo step but marks no change, even though the frame held a
    // photo.
    EXPECT_TRUE(dirty.isEmpty());
    // A later command has no invisible frame to act on, so the record stays.
    view->editCutAction(app()->targetFrame);
    EXPECT_EQ(host.undoName(), "Delete Frame");
    host.undoAction();
    // Undo puts lower back at index 1, under upper, where it was.
    EXPECT_EQ(freeForm->frames, QList<PictureFramePtr>({upper, lower}));
    host.redoAction();
    EXPECT_EQ(view->getTargetFrame(), nullptr);
    EXPECT_EQ(app()->targetFrame, nullptr);
}

TEST_F(PageDisplayCommandsTest, DeletePageRenumbersAndUndoes)
{
    addTemplatePage({});
    addTemplatePage({});
    // The middle page of three is kept so that undo can be shown to restore the very same object.
    const PagePtr second = view->getPages()[1];
    contextClick(at(1, 300, 300), "Delete Page");
    ASSERT_EQ(view->getPageCount(), 2);
    // Page numbers count from 1, so the former third page becomes number 2.
    EXPECT_EQ(view->getPages()[1]->pageNumber, 2);
    EXPECT_EQ(host.undoName(), "Delete Page");
    EXPECT_EQ(dirty, QList<bool>({true}));
    host.undoAction();
    ASSERT_EQ(view->getPageCount(), 3);
    EXPECT_EQ(view->getPages()[1], second);
    EXPECT_EQ(second->pageNumber, 2);
    EXPECT_EQ(view->getPages()[2]->pageNumber, 3);
    host.redoAction();
    EXPECT_EQ(view->getPageCount(), 2);
}

TEST_F(PageDisplayCommandsTest, DeletePageWithPhotosAsks)
{
    const QPoint onPage = at(0, 500, 700);
    dialogs.answers = {"Cancel"};
    // With Cancel as the answer, the question is asked and the page stays. No undo record is
    // added.
    contextClick(onPage, "Delete Page");
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].message, "This page has photos on it.");
    EXPECT_EQ(dialogs.messages[0].explanation, "Do you wish to delete this page?");
    EXPECT_EQ(view->getPageCount(), 1);
    EXPECT_EQ(host.added, 0);
    EXPECT_EQ(dirty, QList<bool>({true}));

    // The only page goes, with its photos: the window stays changed, since undo can bring them back.
    dialogs.answers = {"Delete"};
    dirty.clear();
    contextClick(onPage, "Delete Page");
    EXPECT_EQ(view->getPageCount(), 0);
    EXPECT_EQ(dirty, QList<bool>({true}));
    EXPECT_EQ(app()->targetFrame, nullptr);
    EXPECT_EQ(view->getTargetFrame(), nullptr);

    // An empty only page: nothing left worth keeping.
    addTemplatePage({});
    dirty.clear();
    contextClick(onPage, "Delete Page");
    EXPECT_EQ(view->getPageCount(), 0);
    // Deleting an empty only page reports the window as unchanged.
    EXPECT_EQ(dirty, QList<bool>({false}));
}

TEST_F(PageDisplayCommandsTest, ContextualMenusItemForItem)
{
    // The empty part of a template page, no undo records.
    contextClick(at(0, 500, 700));
    EXPECT_EQ(shown, QStringList({"Delete Page"}));
    // Even a dismissed menu counts as one change.
    EXPECT_EQ(changes, 1); // dismissed, still a Change

    // An empty frame of a template page, empty clipboard.
    QGuiApplication::clipboard()->clear();
    contextClick(centreOf(0, small));
    EXPECT_EQ(shown, QStringList({"Arrange", "-", "Delete Page"}));
    // The submenu texts say "Send", while the records they make say "Bring" (see
    // ContextualCommandsActOnTheClickedFrame).
    EXPECT_EQ(submenus["Arrange"],
              QStringList({"Send Forward", "Send To Front", "-", "Send Backward", "Send To Back"}));
    // A right click on a frame also selects that frame.
    EXPECT_TRUE(small->isSelected());

    // A free-form page.
    PagePtr freeForm = addFreeFormPage();
    view->scrollToPage(1);
    contextClick(at(1, 500, 700));
    EXPECT_EQ(shown, QStringList({"Create Frame", "-", "Delete Page"}));
    EXPECT_EQ(submenus["Create Frame"].size(), 5); // the five built-in sizes, no custom ones
    EXPECT_FALSE(submenus["Create Frame"].contains("-"));

    // A frame with a photo on a free-form page, an undo record named "Rotate Right", a picture on the clipboard.
    const PictureFramePtr placed = freeForm->insertFreeFormFrame(0, 1, 1, 3, 2);
    placed->setPicture(photo(), true);
    view->rotateRight(placed);
    view->editCopyAction(placed);
    contextClick(centreOf(1, placed));
    EXPECT_EQ(shown,
              QStringList({"Undo Rotate Right", "-", "Cut", "Copy", "Paste", "Delete", "-", "Frame Size", "Rotate",
                           "Arrange", "-", "Reset Image", "-", "Create Frame", "Delete Frame", "-", "Delete Page"}));
    EXPECT_EQ(submenus["Rotate"], QStringList({"Rotate Right", "Rotate Left", "Rotate 180"}));
    EXPECT_TRUE(submenus["Frame Size"].contains("Full Size"));
    EXPECT_EQ(submenus["Frame Size"].last(), "Invert Size");

    // An empty frame on a free-form page: no "Full Size".
    const PictureFramePtr blank = freeForm->insertFreeFormFrame(0, 5, 5, 2, 2);
    contextClick(centreOf(1, blank));
    EXPECT_FALSE(submenus["Frame Size"].contains("Full Size"));
    EXPECT_TRUE(submenus["Frame Size"].contains("Invert Size"));

    // Beside the page column: no menu at all.
    shown = {"untouched"};
    choice.clear();
    press(QPoint(2, 100), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(shown, QStringList({"untouched"}));
}

TEST_F(PageDisplayCommandsTest, SeparatorsShowAsLinesNotAsText)
{
    // A separator with text is drawn as a heading showing that text.
    app()->frameSizeList.prepend({2.5, 3.5, true});
    PagePtr freeForm = addFreeFormPage();
    view->scrollToPage(1);
    const PictureFramePtr placed = freeForm->insertFreeFormFrame(0, 1, 1, 3, 2);
    placed->setPicture(photo(), true);
    view->rotateRight(placed);
    contextClick(centreOf(1, placed));
    // In the root menu's items, the five "-" entries sit after Undo, after Delete, after Arrange,
    // after Reset Image and after Delete Frame.
    ASSERT_EQ(shown.count("-"), 5);
    EXPECT_GE(separatorTexts.size(), 7); // the root's, Arrange's and both size submenus'
    for (const QString& text : separatorTexts)
        EXPECT_TRUE(text.isEmpty()) << text;
}

// A click beside every frame leaves the highlighted frame the one that the
// menu bar's commands reach.
TEST_F(PageDisplayCommandsTest, ContextualClickBesideEveryFrameKeepsTheSelectedFrameTargeted)
{
    // A left click selects the frame and makes it the target.
    press(centreOf(0, frame));
    release(centreOf(0, frame));
    ASSERT_EQ(view->getTargetFrame(), frame);
    // Both a dismissed menu and a Delete Page that is then cancelled must leave the selection and
    // the target as they were.
    for (const QString& pick : {QString(), QStringLiteral("Delete Page")}) {
        dialogs.answers = {"Cancel"};
        contextClick(at(0, 500, 700), pick);
        EXPECT_TRUE(frame->isSelected());
        EXPECT_EQ(view->getTargetFrame(), frame);
        EXPECT_EQ(app()->targetFrame, frame);
        EXPECT_EQ(view->getTargetPage(), nullptr);
    }
    // Rotating the target proves that it still reaches the selected frame.
    view->rotateRight(view->getTargetFrame());
    EXPECT_EQ(host.undoName(), "Rotate Right");

    // With nothing selected, a click beside the frames targets nothing.
    press(at(0, 500, 700));
    release(at(0, 500, 700));
    contextClick(at(0, 500, 700));
    EXPECT_EQ(view->getTargetFrame(), nullptr);
    EXPECT_FALSE(frame->isSelected());
}

TEST_F(PageDisplayCommandsTest, ContextualCommandsActOnTheClickedFrame)
{
    struct Case {
        QString choice;
        QString record;
    };
    const Case cases[] = {
        {"Rotate/Rotate Left", "Rotate Left"},
        {"Arrange/Send Forward", "Bring Forward"},
        {"Arrange/Send To Front", "Bring To Front"},
        {"Arrange/Send Backward", "Send Backward"},
        {"Arrange/Send To Back", "Send To Back"},
        {"Reset Image", "Image Reset"},
        {"Copy", ""},
        {"Paste", "Paste"},
        {"Cut", "Cut"},
    };
    for (const Case& c : cases) {
        if (!frame->hasPhoto())
            frame->setPicture(photo(), true);
        // The record is cleared before each case, so Copy, which records nothing, is expected to
        // leave an empty name.
        host.undoItem = nullptr;
        contextClick(centreOf(0, frame), c.choice);
        EXPECT_EQ(host.undoName(), c.record) << c.choice.toStdString();
        if (!page->frames.contains(frame)) { // arranged: the clone is the frame now
            // When the frame has been replaced, the test goes on with whichever frame now lies on
            // top.
            frame = page->frames[0];
        }
    }
}

TEST_F(PageDisplayCommandsTest, FrameSizeItemsOfTheContextualMenuCarryTheirOwnAction)
{
    PagePtr freeForm = addFreeFormPage();
    view->scrollToPage(1);
    const PictureFramePtr placed = freeForm->insertFreeFormFrame(0, 1, 1, 3, 2);
    placed->setPicture(photo(), true);
    contextClick(centreOf(1, placed), "Frame Size/Invert Size");
    // Invert Size swaps the 3 by 2 frame to 2 by 3.
    EXPECT_DOUBLE_EQ(placed->data.width, 2);
    EXPECT_DOUBLE_EQ(placed->data.height, 3);
    EXPECT_EQ(host.undoName(), "Frame Size");
    EXPECT_EQ(changes, 1);

    // At 72 per inch, the click at 360, 432 page pixels is 5, 6 inches. The new frame takes its
    // top-left there, at index 0, the top.
    contextClick(at(1, 360, 432), "Create Frame/" + submenus["Create Frame"].first());
    ASSERT_EQ(freeForm->frames.size(), 2);
    EXPECT_DOUBLE_EQ(freeForm->frames[0]->data.x, 5);
    EXPECT_DOUBLE_EQ(freeForm->frames[0]->data.y, 6);
    EXPECT_EQ(host.undoName(), "Add Frame");
}

// Items are told by name: accelerator marks a platform theme adds to every
// visible text change nothing of what they do.
TEST_F(PageDisplayCommandsTest, ContextualCommandsActWithAcceleratorMarksInTheirTexts)
{
    PagePtr freeForm = addFreeFormPage();
    view->scrollToPage(1);
    // From here on, every menu item gets an accelerator mark before it is looked up.
    accelerated = true;
    struct Case {
        QString choice;
        QString record;
    };
    const Case cases[] = {
        {"Rotate/Rotate Right", "Rotate Right"},
        {"Rotate/Rotate 180", "Rotate 180"},
        {"Arrange/Send To Back", "Send To Back"},
        {"Reset Image", "Image Reset"},
        {"Copy", ""},
        {"Paste", "Paste"},
        {"Delete", "Delete"},
        {"Frame Size/Invert Size", "Frame Size"},
        {"Frame Size/Full Size", "Frame Size"},
        {"Delete Frame", "Delete Frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.toStdString());
        // Delete Frame, the last case, empties the page. The earlier cases keep working on the one
        // frame.
        if (freeForm->frames.isEmpty())
            freeForm->insertFreeFormFrame(0, 1, 1, 3, 2);
        const PictureFramePtr placed = freeForm->frames[0];
        if (!placed->hasPhoto())
            placed->setPicture(photo(400, 300), true);
        // The frame's size is reset each time, since Invert Size and Full Size change it.
        placed->setDimensions(1, 1, 3, 2);
        host.undoItem = nullptr;
        contextClick(centreOf(1, placed), c.choice);
        EXPECT_EQ(host.undoName(), c.record);
        if (c.choice == "Frame Size/Invert Size") {
            EXPECT_EQ(QSizeF(placed->data.width, placed->data.height), QSizeF(2, 3));
        } else if (c.choice == "Frame Size/Full Size") {
            // At 72 per inch, the 400 by 300 photo gives about 5.56 by 4.17 inches.
            EXPECT_EQ(QSizeF(placed->data.width, placed->data.height), QSizeF(400 / 72.0, 300 / 72.0));
        }
    }
    EXPECT_TRUE(freeForm->frames.isEmpty());

    contextClick(at(1, 300, 300), "Delete Page");
    EXPECT_EQ(host.undoName(), "Delete Page");
    // Only the template page from SetUp is left.
    EXPECT_EQ(view->getPageCount(), 1);
}

TEST_F(PageDisplayCommandsTest, ContextualUndoAndRedoActAsTheEditMenu)
{
    view->rotateRight(frame);
    const QSize turned = frame->getPicture()->size();
    // The menu's Undo item acts like the Edit menu's: it turns the photo back and leaves a redo
    // named after the rotation.
    contextClick(centreOf(0, frame), "Undo Rotate Right");
    EXPECT_NE(frame->getPicture()->size(), turned);
    EXPECT_EQ(host.redoName(), "Rotate Right");
    contextClick(centreOf(0, frame), "Redo Rotate Right");
    // shown is recorded at the second click, before the choice is made, so the redo item heads the
    // menu.
    EXPECT_EQ(shown.first(), "Redo Rotate Right");
    EXPECT_EQ(frame->getPicture()->size(), turned);
}

} // namespace
