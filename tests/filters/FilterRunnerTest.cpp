// The worker of the filters palette: a newer request stops the running one, the
// requests in between never start, and only the latest result comes back.
#include "filters/FilterRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

PicturePtr tagged(int tag)
{
    PicturePtr picture = Picture::create(1, 1);
    picture->setPixel(0, 0, qRgb(tag, 0, 0));
    return picture;
}

// A step that gives a one-pixel picture holding its tag, counting its runs.
FilterStep counting(int tag, std::atomic<int>& runs)
{
    FilterStep step;
    step.whole = [tag, &runs](const PicturePtr&, const EffectSupport::Cancel&) {
        ++runs;
        return tagged(tag);
    };
    return step;
}

TEST(FilterRunner, ANewerRequestStopsTheRunningOneAndOnlyTheLatestStarts)
{
    FilterRunner runner;
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    FilterStep slow;
    slow.whole = [&](const PicturePtr&, const EffectSupport::Cancel& cancel) {
        started = true;
        while (!cancel.load())
            std::this_thread::yield();
        sawStop = true;
        return tagged(1);
    };
    std::atomic<int> middleRuns{0}, lastRuns{0};
    QSignalSpy delivered(&runner, &FilterRunner::ready);
    const PicturePtr base = tagged(0);
    runner.start(base, slow);
    while (!started)
        std::this_thread::yield();
    runner.start(base, counting(2, middleRuns));
    runner.start(base, counting(3, lastRuns));
    EXPECT_TRUE(runner.busy());
    const std::optional<PicturePtr> result = runner.finish();
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(qRed((*result)->pixel(0, 0)), 3);
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(middleRuns, 0);
    EXPECT_EQ(lastRuns, 1);
    EXPECT_FALSE(runner.busy());
    // finish() took the result: nothing is delivered afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered.count(), 0);
    EXPECT_EQ(runner.finish(), std::nullopt);
}

TEST(FilterRunner, DeliversTheLatestResultOnTheMainThreadAndNothingAfterCancel)
{
    FilterRunner runner;
    std::atomic<int> runs{0};
    QSignalSpy delivered(&runner, &FilterRunner::ready);
    runner.start(tagged(0), counting(7, runs));
    ASSERT_TRUE(delivered.wait(5000));
    ASSERT_EQ(delivered.count(), 1);
    EXPECT_EQ(qRed(delivered.at(0).at(0).value<PicturePtr>()->pixel(0, 0)), 7);

    runner.start(tagged(0), counting(8, runs));
    runner.cancel();
    EXPECT_FALSE(runner.busy());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 200)
        QCoreApplication::processEvents();
    EXPECT_EQ(delivered.count(), 1);
}

} // namespace
