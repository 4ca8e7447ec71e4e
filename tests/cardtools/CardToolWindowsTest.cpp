/*
 * Drives the photo-conversion window and the dot-file deletion window end to end on real temporary
 * folders. A ScriptedDialogPresenter gives queued answers to folder choosers and message boxes. It
 * also records each request, message and beep, so a test queues answers before the click that asks
 * and reads the records after. The work runs on worker threads reached through worker(). Tests
 * therefore poll running() or worker() with waitFor, which keeps the event loop turning so reports
 * queued by those threads reach the window. CardToolThread::endAll is called where a window has
 * let a worker run on in the background.
 */
#include "CardToolsTestSupport.h"
#include "app/App.h"
#include "cardtools/ConvertThread.h"
#include "cardtools/DeleteDotFilesWindow.h"
#include "cardtools/DeleteThread.h"
#include "cardtools/PhotoConvertWindow.h"
#include "common/ScriptedDialogPresenter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace CardToolsTest;

namespace {

// Text of the question a converting window asks when it is closed mid-run.
const QString kStopQuestion = QStringLiteral("Do you wish to stop converting files?");

// Waits, taking events, until the condition holds; false after the time is up.
template <typename F>
bool waitFor(F condition, int milliseconds = 60000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so a condition that already holds returns true at
    // once.
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        // Each turn takes events for at most 5 ms so signals queued from worker threads are
        // delivered; the 1 ms sleep keeps the loop from spinning when nothing is pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Each test gets fresh source and target folders under a new temporary folder, and a new window.
class ConvertWindowTest : public ::testing::Test {
protected:
    // Declared first, so it is built before window and destroyed after it.
    ScriptedDialogPresenter presenter;
    QTemporaryDir dir;
    // In-class initializers run in declaration order, so dir must stay declared above src and
    // target.
    QString src = dir.filePath("source");
    QString target = dir.filePath("target");
    PhotoConvertWindow window;

    // Both folders are made here, after the window has been constructed.
    void SetUp() override
    {
        QDir().mkpath(src);
        QDir().mkpath(target);
    }
    // count photos of 1200 x 900 in one colour, p00.jpg, p01.jpg, ... in the photo folder.
    void writePhotos(int count, QColor colour)
    {
        QImage photo(1200, 900, QImage::Format_RGB32);
        photo.fill(colour);
        // Encoded once; every copy gets the same bytes.
        const QByteArray bytes = jpegBytes(photo);
        // Names are padded to two digits, so i = 7 gives p07.jpg.
        for (int i = 0; i < count; ++i)
            writeFile(QString("%1/p%2.jpg").arg(src).arg(i, 2, 10, QLatin1Char('0')), bytes);
    }
    // Chooses both folders and types the frame size.
    void fillIn(const QString& width = "16", const QString& height = "12")
    {
        // Answers are used in request order: the photo button takes src and the target button
        // takes target.
        presenter.fileAnswers = {src, target};
        window.SelectPhotoButton()->click();
        window.SelectTargetButton()->click();
        window.WidthField()->setText(width);
        window.HeightField()->setText(height);
    }
    // Idle means no run, the button back to "Convert", the label "Idle", a count of 0, a bar at 0
    // in 0..100, and the inputs usable again.
    bool isIdle() const
    {
        return !window.running() && window.ConvertButton()->text() == "Convert"
            && window.ProgressLabel()->text() == "Idle" && window.NumberField()->text() == "0"
            && window.FileProgressbar()->minimum() == 0 && window.FileProgressbar()->maximum() == 100
            && window.FileProgressbar()->value() == 0 && window.WidthField()->isEnabled()
            && window.BestFitRadioButton()->isEnabled() && window.SelectPhotoButton()->isEnabled();
    }
};

} // namespace

TEST_F(ConvertWindowTest, ANewWindowIsIdleAndConvertWaitsForBothFoldersAndSizes)
{
    EXPECT_EQ(window.windowTitle(), "Convert Photos");
    // Exact size and child positions pin the fixed layout; each child's origin is mapped through
    // global coordinates into the window's own.
    EXPECT_EQ(window.size(), QSize(463, 469));
    EXPECT_TRUE(window.HorizontalRadioButton()->isChecked());
    EXPECT_TRUE(isIdle());
    EXPECT_FALSE(window.ConvertButton()->isEnabled());
    EXPECT_EQ(window.PhotoDirectoryGroupbox()->title(), "Photo Directory (Input)");
    EXPECT_EQ(window.mapFromGlobal(window.SelectTargetButton()->mapToGlobal(QPoint())), QPoint(351, 229));
    EXPECT_EQ(window.mapFromGlobal(window.BestFitRadioButton()->mapToGlobal(QPoint())), QPoint(285, 358));

    presenter.fileAnswers = {src};
    window.SelectPhotoButton()->click();
    ASSERT_EQ(presenter.fileRequests.size(), 1);
    EXPECT_EQ(presenter.fileRequests[0].title, "Select Pictures Folder");
    EXPECT_EQ(presenter.fileRequests[0].prompt,
              "Please select the folder containing the pictures you want to convert.");
    EXPECT_EQ(presenter.fileRequests[0].acceptLabel, "Select");
    EXPECT_EQ(window.PhotoPathField()->text(), src);
    // Leading zeros are accepted as typed; with no target folder chosen yet, Convert stays off.
    window.WidthField()->setText("0012");
    window.HeightField()->setText("9");
    EXPECT_FALSE(window.ConvertButton()->isEnabled());

    // A cancelled dialog keeps the earlier choice.
    presenter.fileAnswers = {""};
    window.SelectPhotoButton()->click();
    EXPECT_EQ(window.PhotoPathField()->text(), src);
    presenter.fileAnswers = {src}; // the same folder both ways is the converter's to refuse
    window.SelectTargetButton()->click();
    EXPECT_EQ(presenter.fileRequests.last().title, "Select Converted Pictures Folder");
    EXPECT_EQ(presenter.fileRequests.last().prompt, "Please select a folder for the converted pictures.");
    // Both folders and two nonzero sizes enable Convert.
    EXPECT_TRUE(window.ConvertButton()->isEnabled());
    window.HeightField()->setText("0");
    // A height of "0" and an empty height each disable it.
    EXPECT_FALSE(window.ConvertButton()->isEnabled());
    window.HeightField()->clear();
    EXPECT_FALSE(window.ConvertButton()->isEnabled());
    // Digits only, four at most.
    QTest::keyClicks(window.HeightField(), "1x23456");
    // The field drops the letter and stops at four digits, so "1x23456" ends as "1234".
    EXPECT_EQ(window.HeightField()->text(), "1234");
    EXPECT_TRUE(window.ConvertButton()->isEnabled());
}

TEST_F(ConvertWindowTest, FilesThatCannotBeOpenedAreToldWithTheSystemsReasons)
{
    for (int i = 0; i < 2; ++i)
        writeFile(QString("%1/p%2.jpg").arg(src).arg(i), solidJpeg(32, 24, Qt::red));
    writeFile(src + "/notes.txt", "text");
    // Links to themselves: opening one goes round in a circle.
    ASSERT_TRUE(QFile::link("loop-a.jpg", src + "/loop-a.jpg"));
    ASSERT_TRUE(QFile::link("loop-b.jpg", src + "/loop-b.jpg"));
    fillIn();
    window.ConvertButton()->click();
    ASSERT_TRUE(waitFor([&] { return !window.running(); }));
    EXPECT_TRUE(isIdle());
    // A run that skipped files ends with one message.
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message, "Not every file could be converted.");
    // Two pictures written, notes.txt not readable as a picture, both loops not openable; each
    // count picks its own singular or plural wording.
    EXPECT_EQ(presenter.messages[0].explanation,
              "2 pictures were written. 1 file could not be read as a picture and was skipped. 2 files could not "
              "be opened and were skipped: Too many levels of symbolic links.");

    // The second run keeps one loop only, so the wording turns singular: "1 file could not be
    // opened and was skipped".
    QFile::remove(src + "/notes.txt");
    QFile::remove(src + "/loop-b.jpg");
    window.ConvertButton()->click();
    ASSERT_TRUE(waitFor([&] { return !window.running(); }));
    ASSERT_EQ(presenter.messages.size(), 2);
    EXPECT_EQ(presenter.messages[1].explanation,
              "2 pictures were written. 1 file could not be opened and was skipped: Too many levels of symbolic "
              "links.");
}

TEST_F(ConvertWindowTest, ARunShowsItsProgressAndEndsIdleWithOneBeep)
{
    for (int i = 0; i < 5; ++i)
        writeFile(QString("%1/p%2.jpg").arg(src).arg(i), solidJpeg(32, 24, Qt::red));
    fillIn();
    // Vertical cropping is chosen here and checked below in the worker's settings.
    window.VerticalRadioButton()->setChecked(true);
    window.ConvertButton()->click();
    ASSERT_NE(window.worker(), nullptr);
    // The worker's settings carry the window's choices as they were at the click.
    EXPECT_EQ(window.worker()->settings().cropping, FrameCrop::Vertically);
    EXPECT_EQ(window.worker()->settings().picWidth, 16);
    EXPECT_EQ(window.worker()->settings().picHeight, 12);
    // While running, only the button, now reading "Stop", stays usable.
    EXPECT_TRUE(window.running());
    EXPECT_EQ(window.ConvertButton()->text(), "Stop");
    EXPECT_TRUE(window.ConvertButton()->isEnabled());
    EXPECT_FALSE(window.WidthField()->isEnabled());
    EXPECT_FALSE(window.SelectTargetButton()->isEnabled());
    EXPECT_FALSE(window.VerticalRadioButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !window.running(); }));
    EXPECT_TRUE(isIdle());
    // The window lets go of its worker once the run ends.
    EXPECT_EQ(window.worker(), nullptr);
    EXPECT_TRUE(window.ConvertButton()->isEnabled());
    // A clean run beeps once and shows no message.
    EXPECT_EQ(presenter.beeps, 1);
    EXPECT_TRUE(presenter.messages.isEmpty());
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 5);

    // Files that are not pictures are told at the end, with the run's own sound.
    writeFile(src + "/notes.txt", "text");
    window.ConvertButton()->click();
    ASSERT_TRUE(waitFor([&] { return !window.running(); }));
    // The run's own end sound comes with the message, giving a second beep.
    EXPECT_EQ(presenter.beeps, 2);
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].explanation,
              "5 pictures were written. 1 file could not be read as a picture and was skipped.");

    // A refused target is a failed run: said, and nothing written.
    presenter.fileAnswers = {src + "/"};
    // The target is the photo folder itself with a trailing slash, which the converter must treat
    // as inside the photo folder.
    window.SelectTargetButton()->click();
    // Taken so the refused run can be shown to leave the photo folder untouched.
    const auto before = snapshot(src);
    window.ConvertButton()->click();
    ASSERT_TRUE(waitFor([&] { return !window.running(); }));
    ASSERT_EQ(presenter.messages.size(), 2);
    EXPECT_EQ(presenter.messages[1].message, "The target folder is inside the photo folder.");
    EXPECT_EQ(presenter.beeps, 3);
    EXPECT_EQ(snapshot(src), before);
}

TEST_F(ConvertWindowTest, StopOneSecondIntoManyLargePicturesLeavesAGapFreePrefixOfPictures)
{
    // 200 large photos, 24 megapixels with camera-like noise: one made, the rest hard links to it.
    QImage photo(6000, 4000, QImage::Format_RGB32);
    // Fixed seed, so every run builds the same picture.
    quint32 noise = 1;
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // One linear congruential step on a 32-bit unsigned value; overflow wraps modulo 2^32.
            noise = noise * 1664525u + 1013904223u;
            // The top five bits give n in 0..31, added to each channel as noise.
            const int n = int(noise >> 27);
            // Gradients plus noise, wrapped to 0..255, give every pixel varied content, so the
            // photo encodes like a camera picture rather than a flat colour.
            line[x] = qRgb((x / 20 + n) % 256, (y / 16 + n) % 256, ((x + y) / 30 + n) % 256);
        }
    }
    writeFile(src + "/p000.jpg", jpegBytes(photo, 92));
    // ::link makes hard links, so 199 more names cost no more image data; 0 means success.
    for (int i = 1; i < 200; ++i)
        ASSERT_EQ(::link(QFile::encodeName(src + "/p000.jpg").constData(),
                         QFile::encodeName(QString("%1/p%2.jpg").arg(src).arg(i, 3, 10, QLatin1Char('0'))).constData()),
                  0);

    fillIn("800", "600");
    window.ConvertButton()->click();
    // qWait keeps taking events for one second while the workers convert.
    QTest::qWait(1000);
    // If all 200 finished inside the second, the stop could not be timed.
    ASSERT_TRUE(window.running()) << "the run ended before the stop";
    QElapsedTimer timer;
    timer.start();
    // This second click is Stop.
    window.ConvertButton()->click();
    // One picture's time in this run, on this machine, as each worker sees it.
    const int done = int(QDir(target).entryList(QDir::Files).size());
    // Workers run side by side, so one worker's time per picture is the second times the thread
    // count over pictures done: 8 threads and 16 pictures give 1000 * 8 / 16 = 500 ms; std::max
    // avoids dividing by zero when none are done.
    const qint64 onePicture = 1000 * QThread::idealThreadCount() / std::max(done, 1);
    ASSERT_TRUE(waitFor([&] { return !window.running(); }));
    const qint64 toIdle = timer.elapsed();
    RecordProperty("idle_ms", int(toIdle));
    RecordProperty("picture_ms", int(onePicture));
    // Reaching idle may take the pictures in hand to finish, but not many more: with 500 ms per
    // picture the limit is 1500 ms.
    EXPECT_LT(toIdle, 2 * onePicture + 500) << done << " pictures in the first second";
    EXPECT_TRUE(isIdle());
    EXPECT_EQ(presenter.beeps, 1);
    EXPECT_TRUE(presenter.messages.isEmpty());

    // Sorted by name so index n lines up with outputName(n).
    const QStringList written = QDir(target).entryList(QDir::Files, QDir::Name);
    ASSERT_GT(written.size(), 0);
    EXPECT_LT(written.size(), 200);
    for (int n = 0; n < written.size(); ++n) {
        // The n-th file must be outputName(n), so no picture is missing between the written ones.
        ASSERT_EQ(written[n], PhotoConverter::outputName(n));
        QImage out;
        ASSERT_TRUE(out.load(target + "/" + written[n], "jpeg")) << n;
        // Every output is scaled to the 800 x 600 frame.
        EXPECT_EQ(out.size(), QSize(800, 600));
    }
}

TEST_F(ConvertWindowTest, ClosingWhileConvertingAsksAndStopsOnlyWhenTold)
{
    writePhotos(60, Qt::green);
    window.show();
    // Closing while idle asks nothing.
    window.close();
    // Closing while idle asks nothing and hides the window.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(presenter.messages.isEmpty());

    window.show();
    fillIn("40", "30");
    window.ConvertButton()->click();
    // "Cancel": the window stays and the run goes on to its end.
    presenter.messageAnswers = {1};
    // The queued answer 1 picks "Cancel" for the stop question, so the close is refused.
    window.close();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_EQ(presenter.messages[0].message, kStopQuestion);
    EXPECT_EQ(presenter.messages[0].buttons, (QStringList{"Stop Converting", "Cancel"}));
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(waitFor([&] { return !window.running(); }));
    // All 60 are written, because the run went on.
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 60);
    const int beeps = presenter.beeps;

    // "Stop Converting": the window is idle, has beeped once, and only then closes.
    window.ConvertButton()->click();
    // Answer 0 picks "Stop Converting".
    presenter.messageAnswers = {0};
    // The window is expected to be idle with its worker gone as soon as close returns.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(isIdle());
    EXPECT_EQ(window.worker(), nullptr);
    EXPECT_EQ(presenter.beeps, beeps + 2); // the question's alert, then the run's end
    // Waiting 50 ms shows no late report from the stopped run beeps again.
    QTest::qWait(50);
    EXPECT_EQ(presenter.beeps, beeps + 2);
}

TEST_F(ConvertWindowTest, StopConvertingClosesAtOnceWhileThePictureInHandIsFinishedInTheBackground)
{
    writePhotos(60, Qt::green);
    window.show();
    fillIn("40", "30");
    window.ConvertButton()->click();
    // QPointer turns null when the worker object is deleted, so the test can watch it without
    // owning it.
    QPointer<ConvertThread> worker = window.worker();
    ASSERT_TRUE(worker);
    // The worker is held inside its run, as a long decode holds it, until the test lets go.
    QSemaphore inside, release;
    // Only the first progress report holds the worker.
    std::atomic<bool> held{false};
    // Qt::DirectConnection runs the lambda in the emitting thread, inside the worker's run, so
    // blocking here stalls the worker.
    QObject::connect(
        worker, &CardToolThread::progressValue, worker,
        [&](int) {
            if (!held.exchange(true)) {
                inside.release();
                // Capped at 20 s so the worker cannot stay stuck if the test fails before
                // releasing it.
                release.tryAcquire(1, 20000);
            }
        },
        Qt::DirectConnection);
    // The main thread waits until the worker is held inside its report.
    ASSERT_TRUE(inside.tryAcquire(1, 20000));

    presenter.messageAnswers = {0}; // "Stop Converting"
    // Closing with "Stop Converting" returns without waiting for the held worker.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(isIdle());
    EXPECT_EQ(window.worker(), nullptr);
    ASSERT_TRUE(worker);
    // The worker is still held, so it must still be running.
    EXPECT_TRUE(worker->isRunning()) << "the window closed without waiting for the worker";
    QTest::qWait(20);
    EXPECT_TRUE(isIdle()); // reports the worker made before are not shown any more

    // Letting go lets the worker finish; endAll then waits for every background worker.
    release.release();
    CardToolThread::endAll();
    // By now the worker object has been deleted.
    EXPECT_FALSE(worker);
    const QStringList written = QDir(target).entryList(QDir::Files, QDir::Name);
    // The run was stopped, so fewer than 60 pictures exist, and those form a gap-free prefix.
    EXPECT_LT(written.size(), 60);
    for (int n = 0; n < written.size(); ++n)
        EXPECT_EQ(written[n], PhotoConverter::outputName(n));
}

TEST_F(ConvertWindowTest, DestroyingARunningWindowStopsItsWorkerWhichTheProgramWaitsFor)
{
    writePhotos(40, Qt::blue);
    // Made on the heap so it can be deleted mid-run.
    auto* other = new PhotoConvertWindow();
    presenter.fileAnswers = {src, target};
    other->SelectPhotoButton()->click();
    other->SelectTargetButton()->click();
    other->WidthField()->setText("40");
    other->HeightField()->setText("30");
    other->ConvertButton()->click();
    QPointer<ConvertThread> worker = other->worker();
    ASSERT_TRUE(worker);
    delete other; // as when the program quits with the window open
    // The worker ends in the background; the program waits for it before it ends.
    CardToolThread::endAll();
    // endAll has waited for the worker, which has then been deleted.
    EXPECT_FALSE(worker);
    const QStringList written = QDir(target).entryList(QDir::Files, QDir::Name);
    for (int n = 0; n < written.size(); ++n)
        EXPECT_EQ(written[n], PhotoConverter::outputName(n));
}

namespace {

// No window member: DeleteDotFilesWindow takes its folder at construction, so each test builds its
// own.
class DeleteWindowTest : public ::testing::Test {
protected:
    ScriptedDialogPresenter presenter;
    QTemporaryDir dir;
};

} // namespace

TEST_F(DeleteWindowTest, CleaningRunsAtOnceAndEndsCompleteWithAFullBar)
{
    writeFile(dir.filePath("a.jpg"), "a");
    writeFile(dir.filePath("._a.jpg"), appleDouble());
    // Construction starts the cleaning at once, which is why the button already reads "Stop".
    DeleteDotFilesWindow window(dir.path());
    EXPECT_EQ(window.windowTitle(), "Delete Dot Files");
    EXPECT_EQ(window.size(), QSize(355, 80));
    EXPECT_EQ(window.DeleteButton()->text(), "Stop");
    // worker() turns nullptr when the run ends.
    ASSERT_TRUE(waitFor([&] { return window.worker() == nullptr; }));
    EXPECT_EQ(window.ProgressLabel()->text(), "Deletion complete");
    EXPECT_EQ(window.DeleteButton()->text(), "Close");
    // One companion: no range to fill while deleting, a full bar afterwards.
    EXPECT_EQ(window.FileProgressbar()->value(), window.FileProgressbar()->maximum());
    // A maximum above zero shows the bar was given a range and then filled.
    EXPECT_GT(window.FileProgressbar()->maximum(), 0);
    EXPECT_EQ(presenter.beeps, 1);
    // Only the "._" companion goes; a.jpg stays.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("._a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a.jpg")));

    window.show();
    // After the run the button reads "Close" and hides the window.
    window.DeleteButton()->click(); // "Close"
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DeleteWindowTest, CompanionsThatCannotBeDeletedAreCountedAndTold)
{
    writeFile(dir.filePath("._a.jpg"), appleDouble());
    writeFile(dir.filePath("stuck/._b.jpg"), appleDouble());
    writeFile(dir.filePath("stuck/._c.jpg"), appleDouble());
    // LockedFolder keeps the entries in stuck from being deleted where the system allows it.
    LockedFolder lock(dir.filePath("stuck"));
    // Where the lock cannot hold, the test is skipped rather than failed.
    if (!lock.locked())
        GTEST_SKIP() << "no way to keep a file from being deleted here";
    DeleteDotFilesWindow window(dir.path());
    ASSERT_TRUE(waitFor([&] { return window.worker() == nullptr; }));
    // ._a.jpg is deleted, and the two in stuck are counted on the label.
    EXPECT_EQ(window.ProgressLabel()->text(), "2 files could not be deleted");
    EXPECT_EQ(window.DeleteButton()->text(), "Close");
    EXPECT_EQ(presenter.beeps, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("._a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("stuck/._b.jpg")));
}

TEST_F(DeleteWindowTest, AFailedDeletionAndAFolderThatCannotBeSearchedAreBothTold)
{
    writeFile(dir.filePath("._a.jpg"), appleDouble());
    writeFile(dir.filePath("stuck/._b.jpg"), appleDouble());
    writeFile(dir.filePath("closed/._c.jpg"), appleDouble());
    OwnerPermissions owner; // the worker, started from here, meets the modes below even as root
    LockedFolder lock(dir.filePath("stuck"));
    // Mode 0 on closed, so its entries cannot be listed.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("closed")).constData(), 0), 0);
    // Probes whether the mode really blocks opening the folder; a privileged process may still
    // open it.
    const int probe = ::open(QFile::encodeName(dir.filePath("closed")).constData(), O_RDONLY | O_DIRECTORY);
    const bool closed = probe < 0;
    if (probe >= 0)
        ::close(probe);
    std::unique_ptr<DeleteDotFilesWindow> window;
    // The window is built only when both faults can be made; it runs to its end inside this block.
    if (lock.locked() && closed) {
        window = std::make_unique<DeleteDotFilesWindow>(dir.path());
        EXPECT_TRUE(waitFor([&] { return window->worker() == nullptr; }));
    }
    ::chmod(QFile::encodeName(dir.filePath("closed")).constData(), 0755);
    // The mode was restored before this, even on a skip, so the temporary folder can be listed and
    // removed later.
    if (!window)
        GTEST_SKIP() << "no way to keep a file from being deleted or a folder from being read here";

    // The two causes appear as two lines of one label.
    EXPECT_EQ(window->ProgressLabel()->text(), "1 file could not be deleted\n1 folder could not be searched");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("._a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("stuck/._b.jpg")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("closed/._c.jpg")));
    // Both lines are seen: inside the window, clear of the bar, each a band of ink.
    window->show();
    const QRect label = window->ProgressLabel()->geometry();
    EXPECT_TRUE(window->rect().contains(label));
    EXPECT_LT(label.bottom(), window->FileProgressbar()->geometry().top());
    // At least as tall as its size hint, so neither line is cut off.
    EXPECT_GE(label.height(), window->ProgressLabel()->sizeHint().height());
    // grab renders the window into an image so the label's pixels can be read.
    const QImage shot = window->grab().toImage();
    int bands = 0;
    bool inked = false;
    // A row counts as ink when any pixel across the label is darker than gray 100.
    for (int y = label.top(); y <= label.bottom(); ++y) {
        bool ink = false;
        for (int x = label.left(); x <= label.right() && !ink; ++x)
            ink = qGray(shot.pixel(x, y)) < 100;
        // Counts each change from a blank row to an inked one, so two text lines with blank rows
        // between them give 2.
        bands += ink && !inked;
        inked = ink;
    }
    EXPECT_EQ(bands, 2);
}

TEST_F(DeleteWindowTest, StopAbortsAndCloseRightAfterStopWaitsForTheWorker)
{
    // Enough folders that the scan is still running when Stop comes.
    for (int i = 0; i < 400; ++i)
        writeFile(QString("%1/f%2/._p.jpg").arg(dir.path()).arg(i), appleDouble());
    {
        DeleteDotFilesWindow window(dir.path());
        window.show();
        // Clicked straight after construction, while the scan of 400 folders still runs.
        window.DeleteButton()->click(); // "Stop"
        // The button turns to "Close" at once, before the worker has ended.
        EXPECT_EQ(window.DeleteButton()->text(), "Close");
        ASSERT_TRUE(waitFor([&] { return window.worker() == nullptr; }));
        EXPECT_EQ(window.ProgressLabel()->text(), "Delete aborted");
        // An aborted run resets the bar to 0 in 0..100, unlike the full bar of a complete run.
        EXPECT_EQ(window.FileProgressbar()->maximum(), 100);
        EXPECT_EQ(window.FileProgressbar()->value(), 0);
        EXPECT_EQ(presenter.beeps, 1);
    }
    {
        DeleteDotFilesWindow window(dir.path());
        window.show();
        window.DeleteButton()->click(); // "Stop"
        // Clicked before the worker ends; the window still hides with the worker gone and the
        // aborted label shown.
        window.DeleteButton()->click(); // "Close", before the worker has ended
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.worker(), nullptr);
        EXPECT_EQ(window.ProgressLabel()->text(), "Delete aborted");
        // One beep per run: two runs so far.
        EXPECT_EQ(presenter.beeps, 2);
    }
    // The close box while running stops too.
    {
        DeleteDotFilesWindow window(dir.path());
        window.show();
        // The close box while running stops the run too, giving the third beep.
        window.close();
        EXPECT_EQ(window.worker(), nullptr);
        EXPECT_EQ(presenter.beeps, 3);
    }
}

TEST_F(DeleteWindowTest, TheApplicationAsksForTheFolderAndOpensTheToolsModally)
{
    writeFile(dir.filePath("._a.jpg"), appleDouble());
    App* app = App::instance();
    // An empty answer is a cancelled chooser: menuAction still returns true, and nothing is
    // deleted.
    presenter.fileAnswers = {""};
    EXPECT_TRUE(app->menuAction("DigitalPictureFrameDeleteDotFiles"));
    ASSERT_EQ(presenter.fileRequests.size(), 1);
    EXPECT_EQ(presenter.fileRequests[0].title, "Select Folder for Cleaning");
    EXPECT_EQ(presenter.fileRequests[0].prompt, "Please select a root folder to scan for \"._*\" files for deletion.");
    EXPECT_EQ(presenter.fileRequests[0].acceptLabel, "Select");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("._a.jpg")));

    // With a folder: a modal window cleans it; the test closes it once it is done.
    QString label;
    bool modal = false;
    QTimer poll;
    // menuAction shows the window modally and returns only once it closes, so this timer polls for
    // it from inside that modal loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<DeleteDotFilesWindow*>(QApplication::activeModalWidget());
        // Waits for the worker to end before reading the label; clicking "Close" then ends the
        // modal loop.
        if (window && window->worker() == nullptr) {
            modal = window->isModal();
            label = window->ProgressLabel()->text();
            window->DeleteButton()->click();
        }
    });
    poll.start(10);
    presenter.fileAnswers = {dir.path()};
    app->menuAction("DigitalPictureFrameDeleteDotFiles");
    EXPECT_TRUE(modal);
    EXPECT_EQ(label, "Deletion complete");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("._a.jpg")));

    // Removes the delete-window slot so only the convert-window slot runs from here on.
    QObject::disconnect(&poll, nullptr, nullptr, nullptr);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<PhotoConvertWindow*>(QApplication::activeModalWidget())) {
            label = window->windowTitle();
            window->close();
        }
    });
    // No folder chooser comes first for Convert Photos; closing the idle window lets menuAction
    // return.
    EXPECT_TRUE(app->menuAction("DigitalPictureFrameConvertPhotos"));
    EXPECT_EQ(label, "Convert Photos");
}
