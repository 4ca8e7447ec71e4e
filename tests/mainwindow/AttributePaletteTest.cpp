// The attributes palette on a frame of a real main window, in inches and in
// centimetres: what it shows, what Apply does, and what it refuses.
#include "MainWindowFixture.h"

#include "core/MeasurementField.h"
#include "filters/FiltersWindow.h"
#include "mainwindow/FrameAttributeWindow.h"
#include "model/FrameHost.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <array>
#include <functional>

namespace {

class AttributePaletteTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window->addPageFromRow(1);
        target = frame(0, 0);
        target->setDimensions(1, 0.5, 4, 6);
        palette = std::make_unique<FrameAttributeWindow>();
    }
    void TearDown() override
    {
        palette.reset();
        target.reset();
        MainWindowFixture::TearDown();
    }

    QStringList fields() const
    {
        return {palette->LeftField()->text(), palette->TopField()->text(), palette->WidthField()->text(),
                palette->HeightField()->text()};
    }

    PictureFramePtr target;
    std::unique_ptr<FrameAttributeWindow> palette;
};

TEST_F(AttributePaletteTest, ShowsTheFrameInTheCurrentUnitWithApplyOff)
{
    struct Case {
        bool inches;
        QStringList shown;
        QString firstSize; // row 2 of the size list, the 5 x 3 size
    };
    const Case cases[] = {
        {true, {"1.00", "0.50", "4.00", "6.00"}, "5 x 3 in"},
        {false, {"2.54", "1.27", "10.16", "15.24"}, "12.70 x 7.62 cm"},
    };
    for (const Case& c : cases) {
        app->useInches = c.inches;
        palette->populateDimensions();
        palette->setTargetFrame(target);
        EXPECT_EQ(fields(), c.shown);
        EXPECT_FALSE(palette->ApplyButton()->isEnabled());
        EXPECT_TRUE(palette->WidthField()->isEnabled());
        EXPECT_TRUE(palette->DimensionPopup()->isEnabled());
        EXPECT_EQ(palette->DimensionPopup()->itemText(0), QStringLiteral("Select Size"));
        EXPECT_EQ(palette->DimensionPopup()->itemText(2), c.firstSize);
        EXPECT_EQ(palette->DimensionPopup()->count(), 2 + app->frameSizeList.size());
    }
}

TEST_F(AttributePaletteTest, NoFrameEmptiesAndDisablesTheFields)
{
    palette->setTargetFrame(target);
    palette->setTargetFrame(nullptr);
    EXPECT_EQ(fields(), QStringList({"", "", "", ""}));
    EXPECT_FALSE(palette->LeftField()->isEnabled());
    EXPECT_FALSE(palette->HeightField()->isEnabled());
    EXPECT_FALSE(palette->DimensionPopup()->isEnabled());
    EXPECT_FALSE(palette->ApplyButton()->isEnabled());
}

TEST_F(AttributePaletteTest, TypingEnablesApplyWhichMovesAndSizesTheFrame)
{
    const bool wasDirty = window->isDirty();
    palette->setTargetFrame(target);
    palette->LeftField()->selectAll();
    QTest::keyClicks(palette->LeftField(), "2");
    EXPECT_TRUE(palette->ApplyButton()->isEnabled());
    palette->WidthField()->setText(QStringLiteral("3.5"));
    palette->ApplyButton_Action();
    EXPECT_EQ(target->data.x, 2);
    EXPECT_EQ(target->data.y, 0.5);
    EXPECT_EQ(target->data.width, 3.5);
    EXPECT_EQ(target->data.height, 6);
    EXPECT_TRUE(palette->ApplyButton()->isEnabled());
    // No undo step, no change of the changed flag.
    EXPECT_EQ(window->undoName(), QStringLiteral("Add Page"));
    EXPECT_EQ(window->isDirty(), wasDirty);
    // The page shows the frame at its new place: its left edge moved to 2 inches.
    page(0)->update();
    EXPECT_EQ(page(0)->findFrame(int(2 * 72 + 5), int(0.5 * 72 + 5)), 0);
    EXPECT_EQ(page(0)->findFrame(int(1 * 72 + 5), int(0.5 * 72 + 5)), -1);
}

// Typed values not yet applied survive the frame targeted again as it was (its
// window coming to front); a frame that moved, another unit, another frame or none
// show the frame anew.
TEST_F(AttributePaletteTest, TypedValuesSurviveTheSameFrameTargetedAgain)
{
    palette->setTargetFrame(target);
    palette->WidthField()->setText(QStringLiteral("3.25"));
    palette->setTargetFrame(target);
    EXPECT_EQ(fields(), QStringList({"1.00", "0.50", "3.25", "6.00"}));
    EXPECT_TRUE(palette->ApplyButton()->isEnabled());

    const PictureFramePtr other = frame(0, 1);
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList shown;
    };
    const Case cases[] = {
        {"frame moved", [&] { target->setDimensions(2, 0.5, 4, 6); }, {"2.00", "0.50", "4.00", "6.00"}},
        {"unit changed", [&] { app->useInches = false; }, {"5.08", "1.27", "10.16", "15.24"}},
        {"another frame and back", [&] { palette->setTargetFrame(other); }, {"5.08", "1.27", "10.16", "15.24"}},
        {"no frame and back", [&] { palette->setTargetFrame(nullptr); }, {"5.08", "1.27", "10.16", "15.24"}},
    };
    for (const Case& c : cases) {
        palette->WidthField()->setText(QStringLiteral("3.25"));
        c.change();
        palette->setTargetFrame(target);
        EXPECT_EQ(fields(), c.shown) << c.name;
        EXPECT_FALSE(palette->ApplyButton()->isEnabled()) << c.name;
    }
}

// After an Apply the fields hold what was typed ("2"), which reads otherwise than
// the palette shows the same place ("2.00"). The document window coming to front
// again targets its frame anew: what was typed since the Apply stays, unless the
// frame moved or the unit changed meanwhile.
TEST_F(AttributePaletteTest, TypingAfterAnApplySurvivesTheDocumentWindowComingToFront)
{
    // The program's own palettes, so that activating the window reaches this one.
    FiltersWindow filters;
    struct ProgramPalettes {
        App* app;
        ProgramPalettes(App* a, FiltersWindow* f, FrameAttributeWindow* p) : app(a)
        {
            app->filters = f;
            app->faw = p;
        }
        ~ProgramPalettes()
        {
            app->filters = nullptr;
            app->faw = nullptr;
        }
    } programPalettes(app, &filters, palette.get());
    MeasurementField* const all[] = {palette->LeftField(), palette->TopField(), palette->WidthField(),
                                     palette->HeightField()};
    const auto type = [&all](int field, const QString& text) {
        all[field]->selectAll();
        QTest::keyClicks(all[field], text);
        ASSERT_EQ(all[field]->text(), text);
    };
    const auto place = [this] {
        return std::array<double, 4>{target->data.x, target->data.y, target->data.width, target->data.height};
    };
    // The palette in front, a field typed and applied, another field typed since.
    const auto applyThenType = [&](bool inches, int applied, const QString& appliedText, int typed,
                                   const QString& typedText) {
        app->useInches = inches;
        ASSERT_TRUE(target->setDimensions(1, 0.5, 4, 6));
        QApplication::setActiveWindow(window);
        window->Display()->selectFrame(target);
        ASSERT_EQ(palette->getTargetFrame(), target);
        palette->show();
        QApplication::setActiveWindow(palette.get());
        type(applied, appliedText);
        QTest::mouseClick(palette->ApplyButton(), Qt::LeftButton);
        const double unit = inches ? 1 : 2.54;
        ASSERT_DOUBLE_EQ(place()[applied], appliedText.toDouble() / unit);
        type(typed, typedText);
    };

    const struct {
        bool inches;
        int applied; // 0 left, 1 top, 2 width, 3 height
        QString appliedText;
        int typed;
        QString typedText;
        QStringList kept;
    } cases[] = {
        {true, 1, "2", 2, "6", {"1.00", "2", "6", "6.00"}},
        {false, 1, "2", 2, "6", {"2.54", "2", "6", "15.24"}},
        {true, 0, "-0.5", 3, "7", {"-0.5", "0.50", "4.00", "7"}},
        {false, 3, "12.7", 0, "3", {"3", "1.27", "10.16", "12.7"}},
        {true, 2, "5.5", 2, "6", {"1.00", "0.50", "6", "6.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.inches ? "in " : "cm ") << c.applied << " then " << c.typed);
        applyThenType(c.inches, c.applied, c.appliedText, c.typed, c.typedText);
        QApplication::setActiveWindow(window);
        ASSERT_EQ(palette->getTargetFrame(), target);
        EXPECT_EQ(fields(), c.kept);
        EXPECT_TRUE(palette->ApplyButton()->isEnabled());
        // Applied, what was typed moves the frame and the rest stays where it is.
        std::array<double, 4> expected = place();
        expected[c.typed] = c.typedText.toDouble() / (c.inches ? 1 : 2.54);
        QApplication::setActiveWindow(palette.get());
        QTest::mouseClick(palette->ApplyButton(), Qt::LeftButton);
        EXPECT_EQ(place(), expected);
    }

    const struct {
        const char* name;
        std::function<void()> change;
        QStringList shown;
    } refreshed[] = {
        {"frame moved", [&] { ASSERT_TRUE(target->setDimensions(3, 2, 4, 6)); }, {"3.00", "2.00", "4.00", "6.00"}},
        {"unit changed", [&] { app->useInches = false; }, {"2.54", "5.08", "10.16", "15.24"}},
    };
    for (const auto& r : refreshed) {
        SCOPED_TRACE(r.name);
        applyThenType(true, 1, QStringLiteral("2"), 2, QStringLiteral("6"));
        r.change();
        QApplication::setActiveWindow(window);
        EXPECT_EQ(fields(), r.shown);
        EXPECT_FALSE(palette->ApplyButton()->isEnabled());
    }
    palette->hide();
}

TEST_F(AttributePaletteTest, CentimetresAreConvertedBackToInches)
{
    app->useInches = false;
    palette->setTargetFrame(target);
    palette->WidthField()->setText(QStringLiteral("12.70"));
    palette->ApplyButton_Action();
    EXPECT_DOUBLE_EQ(target->data.width, 5);
    EXPECT_DOUBLE_EQ(target->data.x, 1);
    EXPECT_DOUBLE_EQ(target->data.y, 0.5);
    EXPECT_DOUBLE_EQ(target->data.height, 6);
}

TEST_F(AttributePaletteTest, AStoredSizeFillsWidthAndHeightOnly)
{
    palette->setTargetFrame(target);
    palette->DimensionPopup()->setCurrentIndex(2 + 3); // 7 x 5
    EXPECT_EQ(fields(), QStringList({"1.00", "0.50", "7.00", "5.00"}));
    EXPECT_EQ(palette->DimensionPopup()->currentIndex(), 0);
    EXPECT_TRUE(palette->ApplyButton()->isEnabled());
    EXPECT_EQ(target->data.width, 4); // unchanged until Apply
}

TEST_F(AttributePaletteTest, RefusesSizesThatCannotBeDrawn)
{
    struct Case {
        bool inches;
        QString width, height;
        QString message;
    };
    const Case cases[] = {
        {true, "0", "6", "The frame is too small."},     {true, "", "6", "The frame is too small."},
        {true, "4", "0.01", "The frame is too small."},  {false, "0.03", "6", "The frame is too small."},
        {true, "200", "200", "The frame is too large."}, {false, "999", "999", "The frame is too large."},
    };
    for (const Case& c : cases) {
        app->useInches = c.inches;
        palette->setTargetFrame(target);
        const PictureFrame::FrameData before = target->data;
        palette->WidthField()->setText(c.width);
        palette->HeightField()->setText(c.height);
        presenter->messages.clear();
        palette->ApplyButton_Action();
        ASSERT_EQ(presenter->messages.size(), 1) << c.width.toStdString();
        EXPECT_EQ(presenter->messages.at(0).message, c.message);
        EXPECT_FALSE(presenter->messages.at(0).explanation.isEmpty());
        // A frame too large reads as every other refusal of a frame size does.
        if (c.message == QStringLiteral("The frame is too large.")) {
            EXPECT_EQ(presenter->messages.at(0).explanation,
                      QStringLiteral("A frame may cover at most 64 megapixels at 72 pixels per inch."));
        }
        EXPECT_EQ(target->data, before) << c.width.toStdString();
    }
}

// Left 99999 would put the frame where it can never be clicked again, and the
// palette keeps no undo step: a place with no part of the frame on its page is
// refused; one pixel on the page is enough.
TEST_F(AttributePaletteTest, RefusesAPlaceWithNoPartOfTheFrameOnThePage)
{
    const QSizeF paper = page(0)->size();
    ASSERT_EQ(paper, QSizeF(8.5, 11));
    struct Case {
        bool inches;
        QString left, top, width, height;
        bool refused;
    };
    const Case cases[] = {
        {true, "99999", "0.5", "4", "6", true},   {true, "8.5", "0.5", "4", "6", true}, // starts on the page's far edge
        {true, "8.49", "0.5", "4", "6", false}, // its first column is the page's last
        {true, "1", "11", "4", "6", true},        {true, "1", "10.99", "4", "6", false},
        {false, "21.59", "1", "10", "10", true}, // 8.5 inches in centimetres
        {false, "21.57", "1", "10", "10", false}, {false, "999", "999", "10", "10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left.toStdString() << ", " << c.top.toStdString());
        app->useInches = c.inches;
        target->setDimensions(1, 0.5, 4, 6);
        palette->setTargetFrame(target);
        const PictureFrame::FrameData before = target->data;
        palette->LeftField()->setText(c.left);
        palette->TopField()->setText(c.top);
        palette->WidthField()->setText(c.width);
        palette->HeightField()->setText(c.height);
        presenter->messages.clear();
        palette->ApplyButton_Action();
        if (!c.refused) {
            EXPECT_TRUE(presenter->messages.isEmpty());
            EXPECT_NE(target->data, before);
            continue;
        }
        ASSERT_EQ(presenter->messages.size(), 1);
        EXPECT_EQ(presenter->messages.at(0).message, QStringLiteral("The frame would lie off the page."));
        EXPECT_EQ(presenter->messages.at(0).explanation,
                  c.inches ? QStringLiteral("At least part of it must lie on the page, which is 8.50 x 11 in.")
                           : QStringLiteral("At least part of it must lie on the page, which is 21.59 x 27.94 cm."));
        EXPECT_EQ(target->data, before);
    }
}

// A frame dragged partly off the page's left and top edges: the palette shows
// the signs, and Apply after a change of one field leaves the others where the
// frame has them, in inches and in centimetres alike.
TEST_F(AttributePaletteTest, NegativePositionsAreShownAndKept)
{
    const struct {
        bool inches;
        QStringList shown;
        int changed; // 0 left, 1 top, 2 width, 3 height
        QString typed;
    } cases[] = {
        {true, {"-8.34", "-1.50", "10.00", "6.00"}, 1, "1"},
        {true, {"-8.34", "-1.50", "10.00", "6.00"}, 2, "9.5"},
        {true, {"-8.34", "-1.50", "10.00", "6.00"}, 0, "-2.25"},
        {false, {"-21.18", "-3.81", "25.40", "15.24"}, 3, "10.16"},
        {false, {"-21.18", "-3.81", "25.40", "15.24"}, 0, "-5.08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.inches ? "in " : "cm ") << c.changed << " " << c.typed.toStdString());
        app->useInches = c.inches;
        ASSERT_TRUE(target->setDimensions(-8.34, -1.5, 10, 6));
        palette->setTargetFrame(target);
        EXPECT_EQ(fields(), c.shown);
        MeasurementField* const all[] = {palette->LeftField(), palette->TopField(), palette->WidthField(),
                                         palette->HeightField()};
        all[c.changed]->selectAll();
        QTest::keyClicks(all[c.changed], c.typed);
        ASSERT_EQ(all[c.changed]->text(), c.typed);
        ASSERT_TRUE(palette->ApplyButton()->isEnabled());
        presenter->messages.clear();
        palette->ApplyButton_Action();
        EXPECT_TRUE(presenter->messages.isEmpty());
        double expected[] = {-8.34, -1.5, 10, 6};
        expected[c.changed] = c.inches ? c.typed.toDouble() : c.typed.toDouble() / 2.54;
        EXPECT_DOUBLE_EQ(target->data.x, expected[0]);
        EXPECT_DOUBLE_EQ(target->data.y, expected[1]);
        EXPECT_DOUBLE_EQ(target->data.width, expected[2]);
        EXPECT_DOUBLE_EQ(target->data.height, expected[3]);
    }
}

// What the palette shows is rounded to two decimals of the unit; a field the
// user left alone keeps the frame's exact value rather than the rounded one.
TEST_F(AttributePaletteTest, UntouchedFieldsKeepTheFramesExactValues)
{
    app->useInches = false;
    ASSERT_TRUE(target->setDimensions(0.33, 0.5, 4.01, 6));
    palette->setTargetFrame(target);
    EXPECT_EQ(fields(), QStringList({"0.84", "1.27", "10.19", "15.24"}));
    palette->HeightField()->setText(QStringLiteral("12.70"));
    palette->ApplyButton_Action();
    EXPECT_EQ(target->data.x, 0.33);
    EXPECT_EQ(target->data.y, 0.5);
    EXPECT_EQ(target->data.width, 4.01);
    EXPECT_DOUBLE_EQ(target->data.height, 5);
}

TEST_F(AttributePaletteTest, CloseBoxOnlyHides)
{
    palette->show();
    palette->setTargetFrame(target);
    EXPECT_FALSE(palette->close());
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(fields(), QStringList({"1.00", "0.50", "4.00", "6.00"}));
}

// Apply renders the frame's photo anew, which takes a moment on a very large
// frame: the pointer says so while it works, and is itself again afterwards.
TEST_F(AttributePaletteTest, ApplyShowsTheWaitCursor)
{
    class CursorNotingHost : public FrameHost {
    public:
        QList<Qt::CursorShape> shapes;
        void updateView(bool) override
        {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapes.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        }
        void selectFrame(const PictureFramePtr&) override {}
        void addUndoItem(const UndoItemPtr&) override {}
        void addPage(const PagePtr&) override {}
        void deleteLastPage() override {}
        void deletePage(int) override {}
        void insertPage(const PagePtr&, int) override {}
        void renumberPages() override {}
    } noting;
    auto frame = std::make_shared<PictureFrame>(&noting, nullptr, 1, 0.5, 4, 6);
    auto photo = std::make_shared<QImage>(1200, 900, QImage::Format_RGB32);
    photo->fill(Qt::darkCyan);
    frame->setPicture(photo, true);
    palette->setTargetFrame(frame);
    palette->WidthField()->setText(QStringLiteral("3.5"));
    noting.shapes.clear();
    palette->ApplyButton_Action();
    EXPECT_EQ(frame->data.width, 3.5);
    ASSERT_FALSE(noting.shapes.isEmpty());
    EXPECT_EQ(noting.shapes.last(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    palette->setTargetFrame(nullptr);
}

TEST_F(AttributePaletteTest, ActivatingAPaletteKeepsTheTargetedFrame)
{
    QApplication::setActiveWindow(window);
    window->Display()->selectFrame(target);
    ASSERT_EQ(app->targetFrame, target);
    palette->show();
    QApplication::setActiveWindow(palette.get());
    EXPECT_EQ(app->targetFrame, target);
    // Coming back sets it again; another window of the program (a layout editor)
    // keeps it for the window's return; leaving the program clears it.
    QApplication::setActiveWindow(window);
    EXPECT_EQ(app->targetFrame, target);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_EQ(app->targetFrame, target);
    QApplication::setActiveWindow(window);
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(app->targetFrame, nullptr);
}

} // namespace
