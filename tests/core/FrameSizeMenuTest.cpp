// The frame-size submenus built from the frame-size list, and what their items do.
#include "app/App.h"
#include "app/CorvanoMenuBar.h"
#include "common/ScriptedDialogPresenter.h"
#include "core/CreateFrameSizeMenuItem.h"
#include "core/FrameSizeMenuItem.h"
#include "core/FrameSizeMenus.h"
#include "model/FreeFormLayout.h"
#include "model/FreeFormPage.h"
#include "model/ModelTestHost.h"
#include "model/ModelTestSupport.h"
#include "model/Page.h"
#include "model/UndoAddFrame.h"
#include "model/UndoFrameSettings.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

using Sizes = QList<Globals::FrameDimension>;

// Built-in sizes are stored as width and height with the third field false. The expected labels
// put the shorter side first, so {5, 3} reads 3 x 5 in while {8, 10} reads 8 x 10 in.
const Sizes kBuiltIn = {{5, 3, false}, {4, 4, false}, {6, 4, false}, {7, 5, false}, {8, 10, false}};

QStringList texts(const QMenu& menu)
{
    QStringList result;
    // Separators are listed as "-" so an expected list shows where they fall.
    for (QAction* action : menu.actions())
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

template <typename Item>
Item* item(const QMenu& menu, const QString& text, int occurrence = 0)
{
    for (QAction* action : menu.actions())
        if (action->text() == text && occurrence-- == 0)
            return dynamic_cast<Item*>(action);
    return nullptr;
}

class FrameSizeMenuTest : public ::testing::Test {
protected:
    ModelTestHost host;
    QMenu menu;
    PagePtr freeForm;
    PagePtr templated;

    // The host holds both pages: the free-form page is 8.5 by 11 in, and the templated page
    // carries one 3 by 2 in frame at (1, 1), used to show that frames off a free-form page disable
    // the items.
    void SetUp() override
    {
        // The application object is shared by every test in the program, so units and the target
        // frame are set here and reset in TearDown.
        App::instance()->useInches = true;
        freeForm = std::make_shared<FreeFormPage>(&host, FreeFormLayout(8.5, 11));
        host.addPage(freeForm);
        Layout layout;
        layout.pageWidth = 8.5;
        layout.pageHeight = 11;
        layout.addFrame(1, 1, 3, 2);
        templated = std::make_shared<Page>(&host, layout);
        host.addPage(templated);
    }

    void TearDown() override
    {
        App::instance()->setFrame(nullptr);
        App::instance()->useInches = true;
    }

    // A frame on the free-form page, selected as the application's target.
    PictureFramePtr targetFreeFormFrame(double w, double h, double x = 1, double y = 2)
    {
        PictureFramePtr frame = freeForm->insertFreeFormFrame(0, x, y, w, h);
        host.selectFrame(frame);
        return frame;
    }

    void choose(const QString& text, int occurrence = 0)
    {
        // Items update their enabling and sizes on aboutToShow, so it is emitted before each
        // choice as an opening menu would; a failed ASSERT here ends only this helper, not the
        // calling test.
        emit menu.aboutToShow();
        FrameSizeMenuItem* entry = item<FrameSizeMenuItem>(menu, text, occurrence);
        ASSERT_TRUE(entry) << text.toStdString();
        ASSERT_TRUE(entry->isEnabled()) << text.toStdString();
        entry->trigger();
    }
};

} // namespace

TEST_F(FrameSizeMenuTest, FrameSizeMenuInInchesAndCentimetres)
{
    Globals::buildFrameSizeMenu(kBuiltIn, &menu, true);
    EXPECT_EQ(
        texts(menu),
        QStringList({"3 x 5 in", "4 x 4 in", "4 x 6 in", "5 x 7 in", "8 x 10 in", "-", "Full Size", "Invert Size"}));
    App::instance()->useInches = false;
    // Built with false, Full Size is left out; labels convert inches at 2.54 cm each, so 3 in
    // reads 7.62 and 5 in reads 12.70.
    Globals::buildFrameSizeMenu(kBuiltIn, &menu, false);
    EXPECT_EQ(texts(menu),
              QStringList({"7.62 x 12.70 cm", "10.16 x 10.16 cm", "10.16 x 15.24 cm", "12.70 x 17.78 cm",
                           "20.32 x 25.40 cm", "-", "Invert Size"}));
    const auto* first = item<FrameSizeMenuItem>(menu, "7.62 x 12.70 cm");
    ASSERT_TRUE(first);
    // The item still holds the size in stored units, width 5 and height 3, whatever the labels
    // show.
    EXPECT_EQ(first->width, 5);
    EXPECT_EQ(first->height, 3);
}

TEST_F(FrameSizeMenuTest, CustomSizesComeFirstBehindASeparator)
{
    Sizes sizes = kBuiltIn;
    sizes.append({4, 6, true});
    sizes.append({2.5, 3.5, true});
    Globals::addMenuItem(&menu, "stale entry");
    // Rebuilding clears the stale entry; custom sizes lead, and the custom 4 x 6 stays apart from
    // the built-in entry of the same label.
    Globals::buildFrameSizeMenu(sizes, &menu, true);
    EXPECT_EQ(texts(menu),
              QStringList({"4 x 6 in", "2.50 x 3.50 in", "-", "3 x 5 in", "4 x 4 in", "4 x 6 in", "5 x 7 in",
                           "8 x 10 in", "-", "Full Size", "Invert Size"}));

    QMenu create;
    Globals::addMenuItem(&create, "stale entry");
    // The create menu gets no special entries, and each item carries the page and the position at
    // which to place the new frame.
    Globals::buildCreateFrameSizeMenu(sizes, &create, freeForm, 1, 2);
    EXPECT_EQ(
        texts(create),
        QStringList({"4 x 6 in", "2.50 x 3.50 in", "-", "3 x 5 in", "4 x 4 in", "4 x 6 in", "5 x 7 in", "8 x 10 in"}));
    const auto* custom = item<CreateFrameSizeMenuItem>(create, "4 x 6 in");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->p, freeForm);
    EXPECT_EQ(custom->x, 1);
    EXPECT_EQ(custom->y, 2);
    EXPECT_EQ(custom->width, 4);
    EXPECT_EQ(custom->height, 6);
}

TEST_F(FrameSizeMenuTest, EmptyListGivesOnlyTheSpecialEntries)
{
    // Even with no sizes, the separator before the special entries remains, while the create menu
    // is left empty.
    Globals::buildFrameSizeMenu({}, &menu, true);
    EXPECT_EQ(texts(menu), QStringList({"-", "Full Size", "Invert Size"}));
    Globals::buildFrameSizeMenu({}, &menu, false);
    EXPECT_EQ(texts(menu), QStringList({"-", "Invert Size"}));
    QMenu create;
    Globals::buildCreateFrameSizeMenu({}, &create, freeForm, 0, 0);
    EXPECT_TRUE(create.actions().isEmpty());
}

TEST_F(FrameSizeMenuTest, AddMenuItemMakesEntriesSeparatorsAndSubmenus)
{
    QAction* entry = Globals::addMenuItem(&menu, "Copy");
    QAction* separator = Globals::addMenuItem(&menu, "-");
    QMenu* sub = Globals::addSubMenu(&menu, "Frame Size");
    EXPECT_EQ(entry->text(), "Copy");
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_TRUE(separator->text().isEmpty());
    EXPECT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions().last()->menu(), sub);
    EXPECT_EQ(sub->title(), "Frame Size");
}

TEST_F(FrameSizeMenuTest, ItemsEnableOnlyForAFrameOnAFreeFormPage)
{
    Globals::buildFrameSizeMenu(kBuiltIn, &menu, true);
    auto enabled = [&] {
        emit menu.aboutToShow();
        QStringList on;
        for (QAction* a : menu.actions())
            if (a->isEnabled() && !a->isSeparator())
                on.append(a->text());
        return on;
    };
    App::instance()->setFrame(nullptr);
    EXPECT_TRUE(enabled().isEmpty());
    // A frame on the templated page is not on a free-form page, so all items stay disabled.
    host.selectFrame(templated->frames[0]);
    EXPECT_TRUE(enabled().isEmpty());
    PictureFramePtr frame = targetFreeFormFrame(2, 2);
    EXPECT_EQ(enabled(), QStringList({"3 x 5 in", "4 x 4 in", "4 x 6 in", "5 x 7 in", "8 x 10 in", "Invert Size"}));
    // Full Size is enabled only once the frame has a photo.
    frame->setPicture(ModelTest::bandPhoto(100, 100, 10), true);
    EXPECT_TRUE(enabled().contains("Full Size"));
}

TEST_F(FrameSizeMenuTest, SameLabelResizesDifferentlyWithOneUndoEach)
{
    Sizes sizes = kBuiltIn;
    sizes.append({4, 6, true});
    Globals::buildFrameSizeMenu(sizes, &menu, true);
    PictureFramePtr frame = targetFreeFormFrame(2, 2);
    frame->setPicture(ModelTest::bandPhoto(300, 300, 30), true);
    frame->scalePicture(-50);
    frame->movePicture(20, 20);
    // The zoom and pan set just above are part of the frame data, so the undo record must hold
    // them in its start state.
    const PictureFrame::FrameData start = frame->data;

    choose("4 x 6 in", 0); // the custom size, listed first
    EXPECT_EQ(frame->data.width, 4);
    EXPECT_EQ(frame->data.height, 6);
    EXPECT_EQ(frame->data.x, 1);
    EXPECT_EQ(frame->data.y, 2);
    ASSERT_EQ(host.undoItems.size(), 1);
    auto* record = dynamic_cast<UndoFrameSettings*>(host.undoItems.last().get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Frame Size");
    EXPECT_EQ(record->startData, start);
    EXPECT_EQ(record->endData, frame->data);
    EXPECT_TRUE(frame->isSelected());

    // Occurrence 1 is the built-in entry stored as {6, 4}, so the frame becomes 6 wide by 4 high.
    choose("4 x 6 in", 1); // the built-in 6 by 4
    EXPECT_EQ(frame->data.width, 6);
    EXPECT_EQ(frame->data.height, 4);
    EXPECT_EQ(host.undoItems.size(), 2);

    // Undo of the first step brings back the zoom and pan of before.
    host.undoItems.first()->undo();
    EXPECT_EQ(frame->data, start);
}

TEST_F(FrameSizeMenuTest, InvertSizeSwapsAndSwapsBack)
{
    Globals::buildFrameSizeMenu(kBuiltIn, &menu, true);
    PictureFramePtr frame = targetFreeFormFrame(4, 6, 1, 2);
    choose("Invert Size");
    EXPECT_EQ(frame->data.width, 6);
    EXPECT_EQ(frame->data.height, 4);
    EXPECT_EQ(frame->data.x, 1);
    EXPECT_EQ(frame->data.y, 2);
    choose("Invert Size");
    EXPECT_EQ(frame->data.width, 4);
    EXPECT_EQ(frame->data.height, 6);
    // Each inversion is its own undo step.
    EXPECT_EQ(host.undoItems.size(), 2);
}

// A frame hanging off the page keeps its top-left corner as it is resized,
// unless the new size would leave no part of it on the page: then it is moved
// in onto the page.
TEST_F(FrameSizeMenuTest, ResizingKeepsPartOfTheFrameOnThePage)
{
    Globals::buildFrameSizeMenu(kBuiltIn, &menu, true);
    struct Case {
        QRectF frame; // inches
        QString item;
        QRectF result;
    };
    // The page is 8.5 by 11 in. First case: x -3.5 with width 4 ends at 0.5; inverted to width 2
    // it would end at -1.5, so it moves to x 0. Fourth case: as 4 by 2 it would end at y -1.5, so
    // it moves to y 0 and to x 4.5, where its right edge meets 8.5.
    const Case cases[] = {
        {{-3.5, 1, 4, 2}, "Invert Size", {0, 1, 2, 4}}, // would end at -1.5
        {{-3.5, 1, 4, 2}, "3 x 5 in", {-3.5, 1, 5, 3}}, // keeps a part: stays
        {{1, 10.5, 2, 4}, "Invert Size", {1, 10.5, 4, 2}},
        {{7, -3.5, 2, 4}, "Invert Size", {4.5, 0, 4, 2}}, // would end above the page: moved in wholly
        {{8, -7, 3, 8}, "4 x 4 in", {4.5, 0, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        PictureFramePtr frame = targetFreeFormFrame(c.frame.width(), c.frame.height(), c.frame.x(), c.frame.y());
        choose(c.item);
        EXPECT_EQ(QRectF(frame->data.x, frame->data.y, frame->data.width, frame->data.height), c.result);
        // One undo step brings the frame back where it was.
        ASSERT_FALSE(host.undoItems.isEmpty());
        // Each case adds one undo step to the same host, so the last one belongs to this case.
        host.undoItems.last()->undo();
        EXPECT_EQ(QRectF(frame->data.x, frame->data.y, frame->data.width, frame->data.height), c.frame);
    }
}

// The special items are told by name: a platform theme's accelerator marks in
// their texts change neither their enabling nor what they do.
TEST_F(FrameSizeMenuTest, SpecialItemsActWithAcceleratorMarksInTheirTexts)
{
    Globals::buildFrameSizeMenu(kBuiltIn, &menu, true);
    FrameSizeMenuItem* fullSize = item<FrameSizeMenuItem>(menu, "Full Size");
    FrameSizeMenuItem* invert = item<FrameSizeMenuItem>(menu, "Invert Size");
    ASSERT_TRUE(fullSize && invert);
    fullSize->setText("&Full Size");
    invert->setText("&Invert Size");
    // The presenter is installed to catch any message box; none is expected.
    ScriptedDialogPresenter dialogs;
    PictureFramePtr frame = targetFreeFormFrame(2, 3);
    emit menu.aboutToShow();
    EXPECT_FALSE(fullSize->isEnabled()); // no photo yet
    frame->setPicture(ModelTest::bandPhoto(288, 144, 48), true);
    emit menu.aboutToShow();
    ASSERT_TRUE(fullSize->isEnabled());
    invert->trigger();
    // Full Size then takes the photo's 288 by 144 pixels at 72 per inch, which is 4 by 2 in.
    EXPECT_EQ(QSizeF(frame->data.width, frame->data.height), QSizeF(3, 2));
    fullSize->trigger();
    EXPECT_EQ(QSizeF(frame->data.width, frame->data.height), QSizeF(4, 2));
    EXPECT_EQ(host.undoItems.size(), 2);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FrameSizeMenuTest, FullSizeUsesTheUnturnedResetPicture)
{
    Globals::buildFrameSizeMenu(kBuiltIn, &menu, true);
    PictureFramePtr frame = targetFreeFormFrame(2, 2);
    frame->setPicture(ModelTest::bandPhoto(1800, 1200, 100), true);
    frame->rotateLeft();
    choose("Full Size");
    // 1800 pixels at 72 per inch is 25 in; rotateLeft has turned the picture, but the size comes
    // from the unturned one, so the width stays the long side.
    EXPECT_DOUBLE_EQ(frame->data.width, 25);
    EXPECT_DOUBLE_EQ(frame->data.height, 1200 / 72.0);
    EXPECT_EQ(frame->data.x, 1);
    const auto* fullSize = item<FrameSizeMenuItem>(menu, "Full Size");
    // The item's own size is updated to the computed full size.
    EXPECT_DOUBLE_EQ(fullSize->width, 25);
}

TEST_F(FrameSizeMenuTest, FullSizeBeyondThePixelBudgetIsRefused)
{
    Globals::buildFrameSizeMenu(kBuiltIn, &menu, true);
    PictureFramePtr frame = targetFreeFormFrame(2, 2);
    // At 72 pixels per inch, Full Size would make this frame 112.5 by about 111.1 in.
    auto huge = std::make_shared<QImage>(8100, 8000, QImage::Format_RGB32);
    huge->fill(Qt::gray);
    frame->setPicture(huge, true);
    const PictureFrame::FrameData before = frame->data;
    ScriptedDialogPresenter dialogs;
    choose("Full Size");
    EXPECT_EQ(frame->data, before);
    EXPECT_TRUE(host.undoItems.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].message, "The frame is too large.");
    EXPECT_EQ(dialogs.messages[0].explanation, PictureFrame::pixelBudgetExplanation());
}

// A stored size whose frame would break the pixel budget creates nothing.
TEST_F(FrameSizeMenuTest, CreateFrameBeyondThePixelBudgetIsRefused)
{
    QMenu create;
    Globals::buildCreateFrameSizeMenu({{0.125, 50000, false}}, &create, freeForm, 1, 1);
    // A single stored size gives a create menu of one item with no separator.
    ASSERT_EQ(create.actions().size(), 1);
    ScriptedDialogPresenter dialogs;
    create.actions().first()->trigger();
    EXPECT_TRUE(freeForm->frames.isEmpty());
    EXPECT_TRUE(host.undoItems.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].message, PictureFrame::frameTooLargeMessage());
    EXPECT_EQ(dialogs.messages[0].explanation, "A frame may cover at most 64 megapixels at 72 pixels per inch.");
}

TEST_F(FrameSizeMenuTest, CreateFrameAddsAnEmptyFrameOnTopWithOneUndo)
{
    targetFreeFormFrame(2, 2);
    QMenu create;
    Globals::buildCreateFrameSizeMenu(kBuiltIn, &create, freeForm, 1.5, 2.5);
    auto* entry = item<CreateFrameSizeMenuItem>(create, "4 x 6 in");
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_EQ(freeForm->frames.size(), 2);
    // The new frame comes first in the page's frame list, ahead of the frame placed before it.
    const PictureFramePtr created = freeForm->frames.first();
    EXPECT_FALSE(created->hasPhoto());
    EXPECT_EQ(created->data.x, 1.5);
    EXPECT_EQ(created->data.y, 2.5);
    // The built-in 4 x 6 in entry is stored as {6, 4}, so the frame is 6 wide.
    EXPECT_EQ(created->data.width, 6);
    EXPECT_EQ(created->data.height, 4);
    EXPECT_TRUE(created->isSelected());
    EXPECT_EQ(App::instance()->targetFrame, created);
    ASSERT_EQ(host.undoItems.size(), 1);
    auto* record = dynamic_cast<UndoAddFrame*>(host.undoItems.last().get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Add Frame");
    // Undoing removes only the created frame; the earlier one remains.
    record->undo();
    EXPECT_EQ(freeForm->frames.size(), 1);
    EXPECT_FALSE(freeForm->frames.contains(created));
}

TEST_F(FrameSizeMenuTest, ApplicationFrameSizeSubmenuFollowsTheList)
{
    // Loading the frame-size list is expected to rebuild the ImageFrameSize submenu of the
    // application's menu bar.
    App::instance()->loadFrameSizes();
    QMenu* submenu = CorvanoMenuBar::instance().submenu(QStringLiteral("ImageFrameSize"));
    ASSERT_TRUE(submenu);
    EXPECT_EQ(
        texts(*submenu),
        QStringList({"3 x 5 in", "4 x 4 in", "4 x 6 in", "5 x 7 in", "8 x 10 in", "-", "Full Size", "Invert Size"}));
}
