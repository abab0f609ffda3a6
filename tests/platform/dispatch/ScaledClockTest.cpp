// The faster wall clock of the test hook that journeys through the running
// program use. Its timers run on real time, a thousand times faster.
#include "platform/dispatch/ScaledClock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

using platform::ScaledClock;

TEST(ScaledClockTest, RateFromTextTakesOnlyPositiveNumbers)
{
    const struct
    {
        QByteArray text;
        double rate;
    } cases[] = {{"60", 60.0}, {" 2.5 ", 2.5}, {"", 1.0}, {"0", 1.0}, {"-3", 1.0}, {"fast", 1.0}, {"inf", 1.0}, {"nan", 1.0}};
    for (const auto &c : cases)
        EXPECT_EQ(ScaledClock::rateFromText(c.text), c.rate) << c.text.constData();
}

TEST(ScaledClockTest, StartsAtWallTimeAndRunsItsTimersAtItsRate)
{
    ScaledClock clock(1000.0);
    const double wallStart = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    const double start = clock.now();
    EXPECT_NEAR(start, wallStart, 0.5);

    // Two clock seconds are two wall milliseconds; the timer reports the
    // interval it was asked for and fires once.
    int fired = 0;
    const auto timer = clock.scheduleTimer(2.0, false, [&] { ++fired; });
    EXPECT_EQ(timer->interval(), 2.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 1000));
    EXPECT_GE(clock.now() - start, 2.0);
    EXPECT_FALSE(timer->isValid());

    // A repeating timer stops when invalidated: a later one-shot of five
    // of its intervals fires with no tick in between.
    int ticks = 0;
    const auto repeating = clock.scheduleTimer(1.0, true, [&] { ++ticks; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 1000));
    repeating->invalidate();
    const int stoppedAt = ticks;
    bool sentinelFired = false;
    const auto sentinel = clock.scheduleTimer(5.0, false, [&] { sentinelFired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentinelFired; }, 1000));
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(ScaledClockTest, RepeatingTimersFireNoFasterThanTheScreenShowsFrames)
{
    // An animation's frame timer (1/60 s) at rate 60 would fire every
    // 0.3 wall milliseconds, redrawing frames no screen shows; it fires at
    // the screen's pace instead. A timer of a clock second, the pace of a
    // running workout's clock, keeps its full rate: 1/60 of a wall second.
    ScaledClock clock(60.0);
    int frames = 0;
    int seconds = 0;
    const auto frameTimer = clock.scheduleTimer(1.0 / 60.0, true, [&] { ++frames; });
    const auto secondTimer = clock.scheduleTimer(1.0, true, [&] { ++seconds; });
    EXPECT_EQ(frameTimer->interval(), 1.0 / 60.0);
    // An event loop of its own: qWait() sleeps between its rounds of events.
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    frameTimer->invalidate();
    secondTimer->invalidate();
    // The wall timers go with the next deferred delete; leave none behind
    // for a later case that counts the application's timers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // 300 ms hold 18 frames at 60 a second; a loaded machine fires fewer.
    EXPECT_LE(frames, 20);
    EXPECT_GE(seconds, 3);
    EXPECT_LE(seconds, 20);
}
