#include "DialogsFixture.h"

#include "core/SplashScreen.h"
#include "dialogs/AboutWindow.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

using AboutWindowTest = DialogsFixture;

TEST_F(AboutWindowTest, ShowsTheVersionAndYearsOverTheSplashPicture)
{
    // A null picture means the splash resource could not be loaded; the message names the resource
    // file.
    const PicturePtr splash = SplashScreen();
    ASSERT_NE(splash, nullptr) << "Resources/Splash Screen.png";
    EXPECT_EQ(splash->size(), QSize(448, 300));

    AboutWindow window(false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("About Corvano"));
    EXPECT_EQ(window.size(), splash->size());
    EXPECT_EQ(window.VersionLabel()->text(), QStringLiteral("Version " CORVANO_VERSION));
    // Geometry values are checked to the pixel, so moving either label on the picture means
    // changing these numbers.
    EXPECT_EQ(window.VersionLabel()->geometry(), QRect(288, 102, 146, 20));
    EXPECT_EQ(window.InfoLabel()->geometry(), QRect(12, 259, 424, 32));
    // The info text is kInfoText with its single '%' replaced by this year's range.
    EXPECT_EQ(window.InfoLabel()->text(), AboutWindow::fillYears(AboutWindow::kInfoText, QDate::currentDate().year()));
    EXPECT_TRUE(
        window.InfoLabel()->text().contains(QStringLiteral("2009-") + QString::number(QDate::currentDate().year())));
    EXPECT_EQ(AboutWindow::kInfoText.count(QLatin1Char('%')), 1);
    // A window made with false does not close by itself, so its timer never starts.
    EXPECT_FALSE(window.CloseTimer()->isActive());

    // The picture is the backdrop; the version is written on it in dark blue.
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Away from the labels the window's pixels match the picture's, so nothing is painted over the
    // backdrop there.
    EXPECT_EQ(shot.pixelColor(5, 5), splash->pixelColor(5, 5));
    EXPECT_EQ(shot.pixelColor(150, 150), splash->pixelColor(150, 150));
    int blue = 0;
    // Scans the version label's rectangle (x 288 to 433, y 102 to 121) for dark-blue pixels: blue
    // above 100 with red and green below 60.
    for (int y = 102; y < 122; ++y) {
        for (int x = 288; x < 434; ++x) {
            const QColor c = shot.pixelColor(x, y);
            blue += c.blue() > 100 && c.red() < 60 && c.green() < 60;
        }
    }
    EXPECT_GT(blue, 20);
}

TEST_F(AboutWindowTest, YearTextRule)
{
    const struct {
        int year;
        const char* text;
    } cases[] = {
        {1999, "2009"}, {2009, "2009"}, {2010, "2009-2010"}, {2012, "2009-2012"}, {2031, "2009-2031"},
    };
    // Any year up to and including 2009 gives "2009" alone; any later year gives "2009-" followed
    // by that year.
    for (const auto& c : cases)
        EXPECT_EQ(AboutWindow::yearText(c.year), QString::fromLatin1(c.text)) << c.year;
    // Only the first '%' is replaced; text without one comes back unchanged.
    EXPECT_EQ(AboutWindow::fillYears(QStringLiteral("(c) % and %"), 2012), QStringLiteral("(c) 2009-2012 and %"));
    EXPECT_EQ(AboutWindow::fillYears(QStringLiteral("no years"), 2012), QStringLiteral("no years"));
}

TEST_F(AboutWindowTest, ClosesOnAClickAndNotOnKeys)
{
    // One point on the version label, one on the info label, and one on the bare picture.
    for (const QPoint& at : {QPoint(300, 110), QPoint(40, 270), QPoint(200, 200)}) {
        AboutWindow window(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space})
            QTest::keyClick(&window, key);
        EXPECT_TRUE(window.isVisible());
        // Over either label too: a press anywhere reaches the window.
        QWidget* target = window.childAt(at) ? window.childAt(at) : &window;
        // The point is mapped into the target's own coordinates so the click lands on the same
        // spot of the window.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, at));
        EXPECT_FALSE(window.isVisible()) << at.x() << "," << at.y();
        // The window was made with true, so its timer ran; closing by click stops it.
        EXPECT_FALSE(window.CloseTimer()->isActive()); // closed once, the timer with it
    }
}

// The About command waits for the window; opened to close by itself it comes back after 3 seconds.
TEST_F(AboutWindowTest, ClosesByItselfAfterThreeSeconds)
{
    QPointer<AboutWindow> shown;
    // A zero-delay single shot runs once the modal loop inside the command is running, so it can
    // catch the window while it is shown.
    QTimer::singleShot(0, [&shown] { shown = qobject_cast<AboutWindow*>(QApplication::activeModalWidget()); });
    QElapsedTimer clock;
    clock.start();
    // The call blocks until the window closes by itself.
    app->aboutWindowAction(true);
    const qint64 elapsed = clock.elapsed();
    // The lower bound allows for timer granularity just under 3,000 ms, and the upper one for a
    // slow machine.
    EXPECT_GE(elapsed, 2990);
    EXPECT_LT(elapsed, 6000);
    // A null QPointer means the window was deleted when the command returned.
    EXPECT_TRUE(shown.isNull()); // made for the command and gone with it
}

TEST_F(AboutWindowTest, TheAboutCommandReturnsAtTheFirstClick)
{
    bool wasAbout = false;
    bool timerOff = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<AboutWindow*>(QApplication::activeModalWidget());
        wasAbout = window != nullptr;
        if (!window)
            return;
        // The menu command opens the window without its closing timer, so only the click below
        // closes it.
        timerOff = !window->CloseTimer()->isActive();
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, 10));
    });
    QElapsedTimer clock;
    clock.start();
    app->menuAction(QStringLiteral("HelpAboutCorvano"));
    EXPECT_TRUE(wasAbout);
    EXPECT_TRUE(timerOff);
    // Well under three seconds, so the command returned at the click, not at any timer.
    EXPECT_LT(clock.elapsed(), 2500);
}

} // namespace
