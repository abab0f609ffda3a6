// The system clock's timers run on real time; intervals stay at a few
// milliseconds and waits end as soon as the expected state is reached. That a
// timer fires no more is shown by a later timer of the same clock firing.
#include "platform/dispatch/Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using platform::SystemClock;
using platform::Timer;

namespace {

constexpr double kTick = 0.002;

// The clock's QTimers are children of the application object.
qsizetype liveQTimers()
{
    return QCoreApplication::instance()->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size();
}

// Runs the loop until a timer scheduled now, ten ticks out, has fired. Timers
// fire in the order of their deadlines, so by then every firing a timer of
// one tick was still due has happened too.
bool runPastFurtherFirings(SystemClock &clock)
{
    bool sentinelFired = false;
    const auto sentinel = clock.scheduleTimer(10 * kTick, false, [&] { sentinelFired = true; });
    return QTest::qWaitFor([&] { return sentinelFired; });
}

TEST(SystemClockTest, NowIsWallClockSeconds)
{
    SystemClock clock;
    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    const double now = clock.now();
    const double after = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    EXPECT_GE(now, before - 0.001);
    EXPECT_LE(now, after + 0.001);
    EXPECT_NEAR(clock.currentDateTime().toMSecsSinceEpoch() / 1000.0, clock.now(), 1.0);
}

TEST(SystemClockTest, OneShotTimerFiresOnceOnTheMainThreadAndCleansUp)
{
    SystemClock clock;
    const qsizetype baseline = liveQTimers();
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> captured = sentinel;
    int fired = 0;
    bool onMainThread = false;
    auto timer = clock.scheduleTimer(kTick, false, [&, sentinel] {
        ++fired;
        onMainThread = QThread::currentThread() == qApp->thread();
    });
    sentinel.reset();
    EXPECT_TRUE(timer->isValid());
    EXPECT_FALSE(timer->repeats());
    EXPECT_EQ(timer->interval(), kTick);

    ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }));
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(captured.expired());
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveQTimers() == baseline; }));
    ASSERT_TRUE(runPastFurtherFirings(clock));
    EXPECT_EQ(fired, 1);
}

TEST(SystemClockTest, RepeatingTimerStopsWhenItsCallbackInvalidatesIt)
{
    SystemClock clock;
    const qsizetype baseline = liveQTimers();
    int fired = 0;
    std::shared_ptr<Timer> timer;
    timer = clock.scheduleTimer(kTick, true, [&] {
        if (++fired == 3)
            timer->invalidate();
    });
    EXPECT_TRUE(timer->repeats());

    ASSERT_TRUE(QTest::qWaitFor([&] { return fired >= 3; }));
    EXPECT_FALSE(timer->isValid());
    ASSERT_TRUE(runPastFurtherFirings(clock));
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(liveQTimers(), baseline);
}

TEST(SystemClockTest, TimerInvalidatedBeforeItsTimeNeverFires)
{
    SystemClock clock;
    bool fired = false;
    auto timer = clock.scheduleTimer(kTick, false, [&] { fired = true; });
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    ASSERT_TRUE(runPastFurtherFirings(clock));
    EXPECT_FALSE(fired);
}

TEST(SystemClockTest, TimerScheduledOnAWorkerThreadRunsOnTheMainThread)
{
    SystemClock clock;
    std::atomic<bool> fired = false;
    std::atomic<bool> onMainThread = false;
    std::shared_ptr<Timer> timer;
    std::thread worker([&] {
        timer = clock.scheduleTimer(kTick, false, [&] {
            onMainThread = QThread::currentThread() == qApp->thread();
            fired = true;
        });
    });
    worker.join();

    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.load(); }));
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(timer->isValid());
}

TEST(SystemClockTest, TimerInvalidatedFromAWorkerThreadIsTornDown)
{
    SystemClock clock;
    const qsizetype baseline = liveQTimers();
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> captured = sentinel;
    bool fired = false;
    auto timer = clock.scheduleTimer(60.0, true, [&fired, sentinel] { fired = true; });
    sentinel.reset();
    EXPECT_EQ(liveQTimers(), baseline + 1);

    std::thread worker([timer] { timer->invalidate(); });
    worker.join();

    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(QTest::qWaitFor([&] { return liveQTimers() == baseline && captured.expired(); }));
    EXPECT_FALSE(fired);
}

} // namespace
