// How the main window and the palettes lie on the screen: the content's size
// below the menu bar, a paper popup wide enough for its names, palettes that
// open beside the front window's menu bar and stay above that window.
#include "MainWindowFixture.h"
#include "core/BaseFloatingWindow.h"
#include "mainwindow/FrameAttributeWindow.h"

#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

namespace {

class WindowLayoutTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        app->useInches = true;
        Globals::loadPaperSizes();
    }
};

// The width the closed popup gives its text.
int popupTextWidth(QComboBox* popup)
{
    QStyleOptionComboBox option;
    option.initFrom(popup);
    option.editable = false;
    return popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup).width();
}

QRect globalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

} // namespace

TEST_F(WindowLayoutTest, ContentBelowTheMenuBarHoldsThePageViewAtItsSize)
{
    const QRect content = window->contentBounds();
    EXPECT_EQ(content.height(), 682);
    EXPECT_EQ(window->Display()->size(), QSize(650, 648));
    EXPECT_EQ(globalRect(window->Display()).topLeft(), content.topLeft() + QPoint(20, 14));
    // The menu bar lies wholly above the content.
    EXPECT_LE(globalRect(window->menuBar()).bottom(), content.top() - 1);
}

TEST_F(WindowLayoutTest, PaperPopupShowsEveryNameWhole)
{
    for (const bool inches : {true, false}) {
        app->useInches = inches;
        Globals::loadPaperSizes();
        CorvanoWindow fresh;
        fresh.show();
        QComboBox* popup = fresh.PageSizePopup();
        ASSERT_GT(popup->count(), 10);
        const QFontMetrics metrics(popup->font());
        int longest = 0;
        for (int row = 0; row < popup->count(); ++row)
            longest = std::max(longest, metrics.horizontalAdvance(popup->itemText(row)));
        EXPECT_GE(popupTextWidth(popup), longest) << (inches ? "inches" : "centimetres");
        // The right-hand column widened with it; the page view kept its size and its gap.
        EXPECT_EQ(fresh.LayoutsListbox()->width(), popup->width());
        EXPECT_EQ(fresh.Display()->size(), QSize(650, 648));
        EXPECT_EQ(popup->x() - (fresh.Display()->geometry().right() + 1), 12);
        fresh.close();
    }
}

TEST_F(WindowLayoutTest, PalettesOpenBesideTheMenuBarAndStayAboveTheFrontWindow)
{
    const QRect screen = window->screen()->availableGeometry();
    const struct {
        const char* label;
        QRect contentBounds;
        bool besideTheWindow;
    } cases[] = {
        {"room on the right", QRect(screen.left() + 10, screen.top() + 40, 500, 320), true},
        {"window filling the screen", screen.adjusted(0, window->menuBarHeight(), 0, 0), false},
    };
    for (const auto& c : cases) {
        window->setContentBounds(c.contentBounds);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        FrameAttributeWindow palette;
        palette.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
        ASSERT_NE(palette.windowHandle(), nullptr);
        EXPECT_EQ(palette.windowHandle()->transientParent(), window->windowHandle()) << c.label;
        const QRect placed = palette.frameGeometry();
        EXPECT_FALSE(placed.intersects(globalRect(window->menuBar()))) << c.label;
        EXPECT_GE(placed.top(), window->contentBounds().top()) << c.label;
        EXPECT_EQ(placed.left() > window->frameGeometry().right(), c.besideTheWindow) << c.label;
        EXPECT_TRUE(screen.contains(placed)) << c.label;
        // Over the window it hides none of its controls: it lies on the page
        // view, below its top, clear of its scroll bars.
        for (const QWidget* control :
             {static_cast<const QWidget*>(window->PageSizePopup()),
              static_cast<const QWidget*>(window->LayoutsListbox()), static_cast<const QWidget*>(window->PrintButton()),
              static_cast<const QWidget*>(window->Display()->vScrollbar()),
              static_cast<const QWidget*>(window->Display()->hScrollbar())})
            EXPECT_FALSE(placed.intersects(globalRect(control)))
                << c.label << " " << control->objectName().toStdString();
        if (!c.besideTheWindow) {
            EXPECT_TRUE(globalRect(window->Display()).contains(placed)) << c.label;
            EXPECT_GT(placed.top(), globalRect(window->Display()).top()) << c.label;
        }
    }
}

TEST(PalettePlacement, BelowThePalettesAlreadyThere)
{
    const QRect screen(0, 0, 1600, 1000);
    const QRect window(100, 100, 800, 600), content(100, 120, 800, 580);
    const QRect room(120, 134, 630, 530);
    const QRect first = BaseFloatingWindow::placeBeside(window, content, room, QSize(229, 155), screen, {});
    EXPECT_EQ(first.topLeft(), QPoint(908, 120));
    const QRect second = BaseFloatingWindow::placeBeside(window, content, room, QSize(300, 400), screen, {first});
    EXPECT_EQ(second.left(), 908);
    EXPECT_GT(second.top(), first.bottom());
    // No room on the right: over the window, inside the room's right and top
    // edges, so the controls right of it and above it stay clear.
    const QRect wide(0, 0, 1600, 1000), wideContent(0, 20, 1600, 980), wideRoom(20, 34, 1400, 900);
    const QRect inside = BaseFloatingWindow::placeBeside(wide, wideContent, wideRoom, QSize(229, 155), screen, {});
    EXPECT_EQ(inside.top(), 34 + 8);
    EXPECT_EQ(inside.right(), 20 + 1400 - 1 - 8);
    const QRect below = BaseFloatingWindow::placeBeside(wide, wideContent, wideRoom, QSize(300, 400), screen, {inside});
    EXPECT_EQ(below.right(), inside.right());
    EXPECT_EQ(below.top(), inside.bottom() + 1 + 8);
    // A palette taller than the room's rest of the screen keeps below the room's top.
    const QRect low = BaseFloatingWindow::placeBeside(wide, wideContent, wideRoom, QSize(300, 990), screen, {});
    EXPECT_EQ(low.top(), 34);
}

TEST_F(WindowLayoutTest, OpenPalettesFollowTheWindowInFront)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    FrameAttributeWindow palette;
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    const QRect placed = palette.geometry();

    CorvanoWindow second;
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    EXPECT_TRUE(palette.isVisible());
    EXPECT_EQ(palette.windowHandle()->transientParent(), second.windowHandle());
    EXPECT_EQ(palette.geometry(), placed); // it stays where it stood
    // (Whether the focus stays is the window manager's part: the offscreen platform activates every window it shows.)

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(palette.windowHandle()->transientParent(), window->windowHandle());
    EXPECT_EQ(palette.geometry(), placed);
    second.close();
}
