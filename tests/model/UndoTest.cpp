// Every undo record undone, redone and undone again, with the document compared
// to its state before and after the change each time.
#include "ModelTestHost.h"
#include "ModelTestSupport.h"
#include "model/FreeFormLayout.h"
#include "model/FreeFormPage.h"
#include "model/Layout.h"
#include "model/Page.h"
#include "model/UndoAddFrame.h"
#include "model/UndoAddPage.h"
#include "model/UndoDeleteFrame.h"
#include "model/UndoDeletePage.h"
#include "model/UndoFilter.h"
#include "model/UndoFrameSettings.h"
#include "model/UndoFreeFormFrameSet.h"
#include "model/UndoImageReset.h"
#include "model/UndoRotate.h"
#include "model/UndoSetPicture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// What the user can see of the document: pages in order with their numbers,
// and per frame its placement record, working picture and reset picture.
struct FrameState {
    PictureFrame::FrameData data;
    QImage picture;
    QImage original;
    // The defaulted comparison checks placement, working picture and reset picture in that order,
    // so a state differs from another as soon as any one of them does, and FrameData must have an
    // equality of its own for this to compile.
    bool operator==(const FrameState&) const = default;
};

struct PageState {
    // Set by the page's dynamic type in snapshot, so an undo that rebuilds a page of the wrong
    // kind fails even when its frames match.
    bool freeForm = false;
    QSize size;
    // Kept so that a record which puts a page back without renumbering is caught, as the
    // delete-page test relies on.
    int number = 0;
    QList<FrameState> frames;
    bool operator==(const PageState&) const = default;
};

using Document = QList<PageState>;

// Found by gtest for failure output, including each element when a whole Document is printed; it
// uses a PrintTo overload for FrameData and marks whether each frame has a photo and a reset
// picture rather than dumping pixels.
void PrintTo(const PageState& page, std::ostream* os)
{
    *os << (page.freeForm ? "free-form" : "template") << " page " << page.number << " with " << page.frames.size()
        << " frames";
    for (const FrameState& f : page.frames) {
        *os << "\n    ";
        PrintTo(f.data, os);
        *os << (f.picture.isNull() ? " empty" : " photo") << (f.original.isNull() ? "" : " +reset");
    }
}

// Walks pages and frames in their list order, so reordering, adding or removing either shows up as
// a difference; a frame with no picture or no reset picture leaves that QImage null.
Document snapshot(const ModelTestHost& host)
{
    Document document;
    for (const PagePtr& page : host.pages) {
        PageState state;
        state.freeForm = dynamic_cast<FreeFormPage*>(page.get()) != nullptr;
        state.size = QSize(page->getWidth(), page->getHeight());
        state.number = page->pageNumber;
        for (const PictureFramePtr& frame : page->frames) {
            FrameState f;
            f.data = frame->data;
            if (frame->getPicture())
                f.picture = frame->getPicture()->copy();
            if (frame->getOriginalPicture())
                f.original = frame->getOriginalPicture()->copy();
            state.frames.append(f);
        }
        document.append(state);
    }
    return document;
}

// The document starts with two pages: index 0 is the template page and index 1 the free-form page,
// which is why expected states below are edited at [0] and [1].
class UndoTest : public ::testing::Test {
protected:
    ModelTestHost host;
    LayoutPtr templateLayout = std::make_shared<Layout>();
    LayoutPtr freeFormLayout = std::make_shared<FreeFormLayout>(8.5, 11);
    PagePtr page;     // a template page with a photo in frame 0
    PagePtr freeForm; // a free-form page with two photos

    void SetUp() override
    {
        templateLayout->pageWidth = 8.5;
        templateLayout->pageHeight = 11;
        // Two frames on the template: the one at index 0 gets a photo in SetUp, the one at index 1
        // stays empty for the drop tests.
        templateLayout->addFrame(1, 1, 3, 2);
        templateLayout->addFrame(5, 1, 2, 2);
        page = std::make_shared<Page>(&host, *templateLayout);
        host.addPage(page);
        freeForm = std::make_shared<FreeFormPage>(&host, *freeFormLayout);
        host.addPage(freeForm);
        // Passing true makes the photo the frame's reset picture as well, which the cut and filter
        // tests read back.
        photoFrame()->setPicture(ModelTest::bandPhoto(600, 300, 50), true);
        auto* ff = static_cast<FreeFormPage*>(freeForm.get());
        ff->insertPicture(&host, 0, 1, 1, ModelTest::quadrantPhoto(144, 216));
        ff->insertPicture(&host, 0, 4, 4, ModelTest::bandPhoto(216, 144, 20));
    }

    PictureFramePtr photoFrame() const { return page->frames[0]; }
    PictureFramePtr emptyFrame() const { return page->frames[1]; }

    // Runs the window's protocol: undo, finish; redo, finish; undo, finish,
    // comparing the document with the states before and after the change.
    void cycle(UndoItem& record, const Document& before, const Document& after)
    {
        EXPECT_EQ(snapshot(host), after) << "the change itself";
        // Each step is followed by finish, as the window does; the snapshot holds no rendered
        // display, so what finish does is checked on its own in FinishRendersAndSelectsTheFrame.
        record.undo();
        record.finish();
        EXPECT_EQ(snapshot(host), before) << record.name.toStdString() << " undone";
        record.redo();
        record.finish();
        EXPECT_EQ(snapshot(host), after) << record.name.toStdString() << " redone";
        // A second undo after the redo catches a record whose undo works only once.
        record.undo();
        record.finish();
        EXPECT_EQ(snapshot(host), before) << record.name.toStdString() << " undone again";
    }
};

} // namespace

// The base record's undo, redo and finish leave the document as it was and keep the name it was
// given.
TEST_F(UndoTest, BaseRecordsDoNothing)
{
    const Document before = snapshot(host);
    UndoItem item(QStringLiteral("Nothing"));
    item.undo();
    item.redo();
    item.finish();
    EXPECT_EQ(item.name, QStringLiteral("Nothing"));
    EXPECT_EQ(snapshot(host), before);
}

TEST_F(UndoTest, FrameSettingsRestoreTheWholePlacement)
{
    const PictureFramePtr frame = photoFrame();
    struct Case {
        const char* name;
        std::function<void(PictureFrame&)> change;
    };
    const Case cases[] = {
        {"Image Move", [](PictureFrame& f) { f.movePicture(20, 0); }},
        {"Image Resize", [](PictureFrame& f) { f.scalePicture(-70); }},
        {"Move",
         [](PictureFrame& f) {
             f.data.x = 2.5;
             f.data.y = 3;
             f.update(true);
         }},
        {"Frame Size",
         [](PictureFrame& f) {
             f.scalePicture(-30);
             f.movePicture(5, 5);
             f.setDimensions(f.data.x, f.data.y, 4, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These changes pile up from case to case, so every case starts from a placement that is
        // neither fresh nor the previous case's start.
        frame->scalePicture(-20);
        frame->movePicture(-3, 0);
        const Document before = snapshot(host);
        const PictureFrame::FrameData start = frame->data;
        c.change(*frame);
        // Built after the change: the start is passed in and the end is read from the frame, as
        // the next two checks confirm.
        UndoFrameSettings record(c.name, frame, start);
        EXPECT_EQ(record.startData, start);
        EXPECT_EQ(record.endData, frame->data);
        // Deselected so that the check after the cycle shows finish selecting the frame again.
        frame->selectPicture(false);
        cycle(record, before, snapshot(host));
        EXPECT_TRUE(frame->isSelected());
    }
}

TEST_F(UndoTest, PictureDropOnAnEmptyFrame)
{
    const PictureFramePtr frame = emptyFrame();
    const Document before = snapshot(host);
    const PictureFrame::FrameData undoData = frame->data;
    frame->setPicture(ModelTest::quadrantPhoto(400, 300), true);
    // Arguments are the name, the frame, the picture and placement to undo to, then the picture
    // and placement to redo to; a null undo picture means the frame was empty.
    UndoSetPicture record("Picture Drop", frame, nullptr, undoData, frame->getPicture(), frame->data);
    const Document after = snapshot(host);
    record.undo();
    record.finish();
    EXPECT_EQ(snapshot(host), before);
    EXPECT_FALSE(frame->hasPhoto());
    EXPECT_EQ(frame->getOriginalPicture(), nullptr);
    record.redo();
    record.finish();
    EXPECT_EQ(snapshot(host), after);
}

TEST_F(UndoTest, PictureDropKeepsThePlacementOfTheDrop)
{
    // The record's redo state is a zoomed placement: redo shows it again.
    const PictureFramePtr frame = emptyFrame();
    const Document before = snapshot(host);
    const PictureFrame::FrameData undoData = frame->data;
    frame->setPicture(ModelTest::quadrantPhoto(400, 300), true);
    // Zoomed and panned after the drop so the redo placement differs from the one setPicture alone
    // would give.
    frame->scalePicture(-40);
    frame->movePicture(10, 10);
    UndoSetPicture record("Picture Drop", frame, nullptr, undoData, frame->getPicture(), frame->data);
    cycle(record, before, snapshot(host));
}

TEST_F(UndoTest, PasteUndoneKeepsThePastedResetPicture)
{
    const PictureFramePtr frame = photoFrame();
    // Zoomed first so the undo placement is not the fresh placement a picture gets on being set.
    frame->scalePicture(-25);
    const Document before = snapshot(host);
    const PicturePtr undoPicture = frame->getPicture();
    const PictureFrame::FrameData undoData = frame->data;
    // Held so the expected reset picture after undo can be built from it.
    const PicturePtr pasted = ModelTest::quadrantPhoto(500, 500);
    frame->setPicture(pasted, true);
    UndoSetPicture record("Paste", frame, undoPicture, undoData, frame->getPicture(), frame->data);
    const Document after = snapshot(host);

    record.undo();
    record.finish();
    Document expected = before;
    // Undo places pictures with keep false: the reset picture stays the pasted one.
    expected[0].frames[0].original = pasted->copy();
    EXPECT_EQ(snapshot(host), expected);
    record.redo();
    record.finish();
    EXPECT_EQ(snapshot(host), after);
}

TEST_F(UndoTest, CutUndoneMakesTheWorkingPictureTheResetPicture)
{
    const PictureFramePtr frame = photoFrame();
    // Turned before the cut so the working picture differs from the reset picture, which is what
    // the check after undo tells apart.
    frame->rotateRight();
    frame->scalePicture(-40);
    frame->movePicture(0, 12);
    const Document before = snapshot(host);
    const PicturePtr undoPicture = frame->getPicture();
    const PictureFrame::FrameData undoData = frame->data;
    frame->setPicture(nullptr, false);
    UndoSetPicture record("Cut", frame, undoPicture, undoData, nullptr, frame->data);
    const Document after = snapshot(host);

    record.undo();
    record.finish();
    Document expected = before;
    expected[0].frames[0].original = expected[0].frames[0].picture; // the turned photo
    EXPECT_EQ(snapshot(host), expected);
    // Also in the snapshot comparison; checked alone so a failure names the zoom.
    EXPECT_EQ(frame->data.zoom, before[0].frames[0].data.zoom);
    record.redo();
    record.finish();
    EXPECT_EQ(snapshot(host), after);
    EXPECT_FALSE(frame->hasPhoto());
}

TEST_F(UndoTest, RotationsAreUndoneByTheOppositeTurn)
{
    const PictureFramePtr frame = photoFrame();
    struct Case {
        const char* name;
        double rotation;
        void (PictureFrame::*turn)();
    };
    const Case cases[] = {{"Rotate Right", 90, &PictureFrame::rotateRight},
                          {"Rotate Left", -90, &PictureFrame::rotateLeft},
                          {"Rotate 180", 180, &PictureFrame::rotate180}};
    // A picture twice as wide as high, so each quarter turn changes its dimensions and a missed or
    // doubled turn is visible.
    frame->setPicture(ModelTest::quadrantPhoto(600, 300), true);
    for (const Case& c : cases) {
        const Document before = snapshot(host);
        (frame.get()->*c.turn)();
        UndoRotate record(c.name, frame, c.rotation);
        cycle(record, before, snapshot(host));
        // The cycle ends undone; this redo leaves the turn in place, so the next case starts from
        // a turned picture.
        record.redo();
    }
    // Any other angle does nothing.
    const Document now = snapshot(host);
    // 45 is none of 90, -90 or 180, so neither undo nor redo turns the picture.
    UndoRotate odd("Rotate", frame, 45);
    odd.undo();
    odd.redo();
    EXPECT_EQ(snapshot(host), now);
}

TEST_F(UndoTest, ImageResetRestoresTurnsFiltersZoomAndPan)
{
    const PictureFramePtr frame = photoFrame();
    frame->rotateLeft();
    auto filter = std::make_shared<QImage>(100, 100, QImage::Format_RGB32);
    filter->fill(Qt::black);
    frame->setFilteredPicture(filter);
    frame->scalePicture(-60);
    frame->movePicture(4, 9);
    const Document before = snapshot(host);
    // Made before imageReset so it captures the turned, filtered, zoomed and panned frame as its
    // undo state.
    UndoImageReset record("Image Reset", frame);
    frame->imageReset();
    cycle(record, before, snapshot(host));
    // The redo state is kept in a separate frame object, whose id differs from the page's frame.
    EXPECT_NE(record.redoFrame->id, frame->id);
}

TEST_F(UndoTest, FilterExchangesTheWorkingPixelsAndKeepsTheResetPhoto)
{
    const PictureFramePtr frame = photoFrame();
    frame->scalePicture(-40);
    frame->movePicture(3, 2);
    const Document before = snapshot(host);
    const QImage reset = *frame->getOriginalPicture();
    auto filtered = std::make_shared<QImage>(*frame->getPicture());
    filtered->invertPixels();
    // Takes the unfiltered pixels before the filter replaces them.
    UndoFilter record("Filter", frame, *frame->getPicture());
    frame->setFilteredPicture(filtered);
    EXPECT_EQ(*frame->getPicture(), *filtered);
    cycle(record, before, snapshot(host));
    // After the cycle the reset photo is still the one from before the filter.
    EXPECT_EQ(*frame->getOriginalPicture(), reset);
    // Pixels of another size (a photo replaced meanwhile) are left alone.
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    // 10 by 10 pixels against a 600 by 300 photo, so the sizes differ and undo must leave the
    // frame as it is.
    UndoFilter stray("Filter", frame, small);
    const Document now = snapshot(host);
    stray.undo();
    stray.finish();
    EXPECT_EQ(snapshot(host), now);
}

TEST_F(UndoTest, AddFrameTakesTheSameFrameOffAndBackOnTop)
{
    const Document before = snapshot(host);
    // Inserted at index 0, so the new frame is the first in the list.
    PictureFramePtr added = freeForm->insertFreeFormFrame(0, 2, 2, 3, 5);
    UndoAddFrame record("Add Frame", added);
    cycle(record, before, snapshot(host));
    // The cycle ends undone; redo must put back the very same object at index 0, not a copy.
    record.redo();
    EXPECT_EQ(freeForm->frames.first(), added);
    EXPECT_EQ(record.index, 0);
}

TEST_F(UndoTest, AddFrameRedoWithoutAPlaceDoesNothing)
{
    // Made for the free-form page but never inserted, so undo finds no place for it and leaves
    // index at -1.
    PictureFramePtr stray = std::make_shared<PictureFrame>(&host, freeForm.get(), 0, 0, 1, 1);
    UndoAddFrame record("Add Frame", stray);
    record.undo();
    EXPECT_EQ(record.index, -1);
    const Document before = snapshot(host);
    record.redo();
    EXPECT_EQ(snapshot(host), before);
    EXPECT_FALSE(freeForm->frames.contains(stray));
}

TEST_F(UndoTest, DeleteFramePutsItBackWhereItStood)
{
    const Document before = snapshot(host);
    const PictureFramePtr frame = freeForm->frames[1];
    UndoDeleteFrame record("Delete Frame", frame);
    // deleteFrame returns the index the frame stood at; the record needs it to put the frame back
    // there.
    record.index = freeForm->deleteFrame(frame);
    ASSERT_EQ(record.index, 1);
    cycle(record, before, [&] {
        auto copy = before;
        copy[1].frames.removeAt(1);
        return copy;
    }());
    EXPECT_EQ(freeForm->frames[1], frame);

    // An index beyond the list puts the frame at the bottom.
    record.redo();
    // With the frame deleted again, an index past the end of the list makes undo append it, so it
    // becomes the last frame.
    record.index = 50;
    record.undo();
    EXPECT_EQ(freeForm->frames.last(), frame);
}

TEST_F(UndoTest, ArrangeUndoneBringsCopiesRedoneTheMovedFrames)
{
    const Document before = snapshot(host);
    // Copies are taken before the move; after undo the list holds these very copies, so the first
    // frame's id is no longer the moved frame's id.
    const QList<PictureFramePtr> startFrames = freeForm->cloneFrames();
    const PictureFramePtr moved = freeForm->frames[0];
    freeForm->sendToBack(moved->id);
    UndoFreeFormFrameSet record("Send To Back", freeForm, startFrames, freeForm->frames);
    const QList<PictureFramePtr> endFrames = freeForm->frames;
    cycle(record, before, [&] {
        auto copy = before;
        // With two frames, sending the first to the back moves it from index 0 to index 1.
        copy[1].frames.move(0, 1);
        return copy;
    }());
    EXPECT_EQ(freeForm->frames, startFrames);
    EXPECT_NE(freeForm->frames[0]->id, moved->id);
    record.redo();
    EXPECT_EQ(freeForm->frames, endFrames);
    EXPECT_EQ(freeForm->frames.last(), moved);
    EXPECT_EQ(record.frame, nullptr);
}

TEST_F(UndoTest, AddPageRebuildsAnEmptyPageOfTheSameKind)
{
    // Runs once per layout kind; the page made is free-form when the layout is a FreeFormLayout
    // and a template page otherwise.
    for (const LayoutPtr& layout : {templateLayout, freeFormLayout}) {
        const Document before = snapshot(host);
        if (dynamic_cast<FreeFormLayout*>(layout.get()))
            host.addPage(std::make_shared<FreeFormPage>(&host, *layout));
        else
            host.addPage(std::make_shared<Page>(&host, *layout));
        UndoAddPage record("Add Page", &host, layout);
        cycle(record, before, snapshot(host));
        record.redo();
        // A redone page is numbered by its place: on the first pass it is the third page and gets
        // number 3.
        EXPECT_EQ(host.pages.last()->pageNumber, host.pages.size());
    }
    // Undo on an empty document removes nothing.
    host.pages.clear();
    UndoAddPage("Add Page", &host, templateLayout).undo();
    EXPECT_TRUE(host.pages.isEmpty());
}

TEST_F(UndoTest, DeletePagePutsTheSamePageBackAndRenumbers)
{
    // A third page, so deleting index 1 leaves a page after it whose number changes from 3 to 2
    // and must go back to 3 on undo.
    host.addPage(std::make_shared<Page>(&host, *templateLayout));
    const Document before = snapshot(host);
    const PagePtr removed = host.pages[1];
    host.deletePage(1);
    host.renumberPages();
    UndoDeletePage record("Delete Page", &host, removed, 1);
    cycle(record, before, snapshot(host));
    EXPECT_EQ(host.pages[1], removed);
    // Numbers must run 1, 2, 3 after the cycle, matching each page's place in the list.
    for (int i = 0; i < host.pages.size(); ++i)
        EXPECT_EQ(host.pages[i]->pageNumber, i + 1);
}

TEST_F(UndoTest, FinishRendersAndSelectsTheFrame)
{
    const PictureFramePtr frame = photoFrame();
    frame->selectPicture(false);
    const PictureFrame::FrameData start = frame->data;
    // The placement changes without a new rendering, so the display still shows the old one until
    // finish runs.
    frame->data.xOffset = 1; // changed without a rendering
    UndoFrameSettings record("Image Move", frame, start);
    // A copy of the display before finish, to show that finish renders it anew.
    const QImage stale = *frame->display;
    record.finish();
    EXPECT_TRUE(frame->isSelected());
    EXPECT_NE(*frame->display, stale);
}
