/*
 * Pins down the rules of a clock that moves only when a test moves it. Each test schedules timers,
 * advances the clock and compares the firings with exact times, since nothing depends on real
 * time. Callbacks read the clock's time while they run, which shows that it stands at the timer's
 * due time and not at the end of the advance. The later tests cover ownership: when a callback is
 * released, what a timer may do after its clock is gone, and which clock is current.
 */
#include "platform/dispatch/ManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::Clock;
using platform::ManualClock;
using platform::ScopedManualClock;
using platform::SystemClock;
using platform::Timer;

namespace {

// A large, realistic time in seconds. At this size doubles are 2^-22 s apart, so whole and half
// seconds are still exact and can be compared with EXPECT_EQ.
constexpr double kStart = 1'700'000'000.0;

// A 30-minute workout ticked by a 1 s repeating timer, whatever steps the
// test takes through it.
struct AdvancePlan
{
    const char *name;
    int steps;
    double stepSeconds;
};

// Each plan's steps times stepSeconds must come to 1800 s, because the test expects 1800 firings
// whatever the plan.
class ManualClockWorkoutTest : public testing::TestWithParam<AdvancePlan>
{
};

// The step size must not show in the firings. With 1.5 s steps the first advance fires at 1 s and
// the second at 2 s and 3 s, each seeing its own due time and not the 1.5 s or 3 s where the step
// ends.
TEST_P(ManualClockWorkoutTest, OneSecondTimerFiresOncePerSecondAtItsDueTime)
{
    ManualClock clock(kStart);
    std::vector<double> firedAt;
    auto timer = clock.scheduleTimer(1.0, true, [&] { firedAt.push_back(clock.now()); });

    // advance() returns the number of callbacks it ran, so the sum over all steps must match the
    // recorded firings.
    int reported = 0;
    for (int i = 0; i < GetParam().steps; ++i)
        reported += clock.advance(GetParam().stepSeconds);

    ASSERT_EQ(firedAt.size(), 1800u);
    EXPECT_EQ(reported, 1800);
    for (size_t i = 0; i < firedAt.size(); ++i)
        ASSERT_EQ(firedAt[i], kStart + double(i + 1)) << "firing " << i;
    EXPECT_EQ(clock.now(), kStart + 1800.0);
    EXPECT_TRUE(timer->isValid());
    // A repeating timer counts as one pending timer however often it has fired.
    EXPECT_EQ(clock.pendingTimerCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(ThirtyMinutes, ManualClockWorkoutTest,
                         testing::Values(AdvancePlan{"OneAdvance", 1, 1800.0},
                                         AdvancePlan{"SecondBySecond", 1800, 1.0},
                                         AdvancePlan{"HalfSeconds", 3600, 0.5},
                                         AdvancePlan{"StepsAcrossTicks", 1200, 1.5}),
                         [](const auto &info) { return std::string(info.param.name); });

// Ties go by the order of the scheduleTimer calls. The repeating timer keeps its first place when
// it is due again: R fires before B at 2 s, although B was already waiting when R fired at 1 s.
TEST(ManualClockTest, EqualDueTimesFireInSchedulingOrder)
{
    ManualClock clock(kStart);
    std::vector<std::string> log;
    auto note = [&](const char *name) {
        // The name is copied because the returned callback outlives this call's parameter; log and
        // clock are locals of the test and can be held by reference.
        return [&, name] { log.push_back(std::string(name) + "@" + std::to_string(int(clock.now() - kStart))); };
    };
    auto repeating = clock.scheduleTimer(1.0, true, note("R"));
    auto late = clock.scheduleTimer(2.0, false, note("B"));
    auto early = clock.scheduleTimer(1.0, false, note("A"));
    auto later = clock.scheduleTimer(2.0, false, note("C"));

    EXPECT_EQ(clock.advance(2.0), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"R@1", "A@1", "R@2", "B@2", "C@2"}));
}

TEST(ManualClockTest, CallbackInvalidatesItselfAndAnotherTimer)
{
    ManualClock clock(kStart);
    int firstCount = 0;
    int secondCount = 0;
    // Both handles are declared before the callbacks, which capture them by reference and read
    // them only when they fire, after the assignments below.
    std::shared_ptr<Timer> first;
    std::shared_ptr<Timer> second;
    first = clock.scheduleTimer(1.0, true, [&] {
        if (++firstCount == 3) {
            first->invalidate();
            second->invalidate();
            first->invalidate(); // twice is harmless
        }
    });
    second = clock.scheduleTimer(1.0, true, [&] { ++secondCount; });

    // Both timers fire at 1 s and 2 s, which makes four; at 3 s the first fires and cancels the
    // second before its turn, which makes five.
    EXPECT_EQ(clock.advance(10.0), 5);
    EXPECT_EQ(firstCount, 3);
    EXPECT_EQ(secondCount, 2); // its third firing, due at the same time, is gone
    EXPECT_FALSE(first->isValid());
    EXPECT_FALSE(second->isValid());
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST(ManualClockTest, TimersScheduledInsideACallbackFireInTheSameAdvance)
{
    ManualClock clock(kStart);
    std::vector<double> firedAt;
    std::shared_ptr<Timer> later;
    // Delays given inside the callback count from its due time, kStart + 1, not from the end of
    // the advance. The three inner timers are therefore due at 1.5, 1.0 and 6.0 s; the first two
    // fall within the two seconds and fire in order of due time, not of scheduling.
    auto outer = clock.scheduleTimer(1.0, false, [&] {
        firedAt.push_back(clock.now());
        // The returned handle is dropped here and on the next line, yet both timers fire: the
        // clock itself keeps a pending timer alive.
        clock.scheduleTimer(0.5, false, [&] { firedAt.push_back(clock.now()); });
        clock.scheduleTimer(0.0, false, [&] { firedAt.push_back(clock.now()); });
        later = clock.scheduleTimer(5.0, false, [&] { firedAt.push_back(clock.now()); });
    });

    EXPECT_EQ(clock.advance(2.0), 3);
    EXPECT_EQ(firedAt, (std::vector<double>{kStart + 1.0, kStart + 1.0, kStart + 1.5}));
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->isValid());
    EXPECT_EQ(clock.pendingTimerCount(), 1);
}

TEST(ManualClockTest, OneShotTimerIsFinishedWhenItsCallbackRuns)
{
    ManualClock clock(kStart);
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> captured = sentinel;
    std::shared_ptr<Timer> timer;
    bool validInside = true;
    // The callback holds its own copy of sentinel. Once the local one is reset, the weak pointer
    // expires exactly when the clock destroys the callback.
    timer = clock.scheduleTimer(3.0, false, [&, sentinel] { validInside = timer->isValid(); });
    sentinel.reset();

    EXPECT_EQ(clock.advance(2.999), 0);
    EXPECT_TRUE(timer->isValid());
    // The two steps add up to the due time, and a timer due exactly at the end of an advance still
    // fires.
    EXPECT_EQ(clock.advance(0.001), 1);
    // A one-shot timer is already invalid while its own callback runs, so code in the callback
    // can't take it for pending.
    EXPECT_FALSE(validInside);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(captured.expired()) << "a fired one-shot timer must let go of its callback";
    EXPECT_EQ(clock.advance(100.0), 0);
}

TEST(ManualClockTest, InvalidatedTimersLeaveTheQueueAndReleaseTheirCallback)
{
    ManualClock clock(kStart);
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> captured = sentinel;
    bool fired = false;
    auto timer = clock.scheduleTimer(1.0, true, [&fired, sentinel] { fired = true; });
    auto other = clock.scheduleTimer(1.0, false, [] {});
    sentinel.reset();
    ASSERT_EQ(clock.pendingTimerCount(), 2);

    // Invalidating takes effect at once: the count drops and the callback is destroyed without
    // waiting for the next advance.
    timer->invalidate();
    EXPECT_EQ(clock.pendingTimerCount(), 1);
    EXPECT_TRUE(captured.expired());
    // Only the one-shot timer is left to fire; the invalidated one would have fired five times.
    EXPECT_EQ(clock.advance(5.0), 1);
    EXPECT_FALSE(fired);
}

// Goes by due time, so the 2 s timer comes first although it was scheduled second. With nothing
// pending the call returns false and leaves the time as it is.
TEST(ManualClockTest, AdvanceToNextTimerJumpsToEachDueTime)
{
    ManualClock clock(kStart);
    std::vector<double> firedAt;
    auto record = [&] { firedAt.push_back(clock.now()); };
    auto five = clock.scheduleTimer(5.0, false, record);
    auto two = clock.scheduleTimer(2.0, false, record);

    EXPECT_TRUE(clock.advanceToNextTimer());
    EXPECT_EQ(clock.now(), kStart + 2.0);
    EXPECT_TRUE(clock.advanceToNextTimer());
    EXPECT_EQ(clock.now(), kStart + 5.0);
    EXPECT_FALSE(clock.advanceToNextTimer());
    EXPECT_EQ(clock.now(), kStart + 5.0);
    EXPECT_EQ(firedAt, (std::vector<double>{kStart + 2.0, kStart + 5.0}));
}

TEST(ManualClockTest, TimersFireOnlyWhenTheClockIsMoved)
{
    ManualClock clock(kStart);
    bool fired = false;
    auto timer = clock.scheduleTimer(0.0, false, [&] { fired = true; });
    // setNow() moves the time without firing anything, which leaves this timer 60 s overdue.
    clock.setNow(kStart + 60.0);
    EXPECT_FALSE(fired);

    // Advancing by zero still fires whatever is already due.
    EXPECT_EQ(clock.advance(0.0), 1);
    EXPECT_TRUE(fired);
    EXPECT_EQ(clock.now(), kStart + 60.0) << "an overdue timer must not turn the clock back";
}

// A repeating timer due again at the same instant would keep advance() from ever ending, so the
// clock substitutes a small positive interval.
TEST(ManualClockTest, RepeatingTimerWithoutAPositiveIntervalDoesNotSpinForever)
{
    for (double interval : {0.0, -1.0}) {
        ManualClock clock(0.0);
        int count = 0;
        auto timer = clock.scheduleTimer(interval, true, [&] { ++count; });
        EXPECT_GT(timer->interval(), 0.0);

        // About 10,000 firings in one second mean an interval of 0.0001 s. The tolerance of one
        // allows for rounding as the due times add up.
        EXPECT_NEAR(clock.advance(1.0), 10'000, 1) << "interval " << interval;
        EXPECT_NEAR(count, 10'000, 1);
        EXPECT_TRUE(timer->isValid());
    }
}

// The handle may outlive the clock. Destroying the clock invalidates the timer and releases its
// callback, and a later invalidate() does nothing.
TEST(ManualClockTest, DestroyingTheClockInvalidatesItsTimers)
{
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> captured = sentinel;
    std::shared_ptr<Timer> timer;
    {
        ManualClock clock(kStart);
        timer = clock.scheduleTimer(1.0, true, [sentinel] {});
        sentinel.reset();
    }
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(captured.expired());
    timer->invalidate(); // must not touch the dead clock
}

TEST(ManualClockTest, ScopedManualClockIsCurrentOnlyInsideItsScope)
{
    {
        ScopedManualClock scoped(kStart);
        EXPECT_EQ(&Clock::current(), &scoped.clock);
        EXPECT_EQ(Clock::current().now(), kStart);
        EXPECT_EQ(Clock::current().currentDateTime().toSecsSinceEpoch(), qint64(kStart));
        scoped.clock.advance(90.5);
        // 90.5 s is 90,500 ms, so the date keeps the fraction of a second.
        EXPECT_EQ(Clock::current().currentDateTime().toMSecsSinceEpoch(), qint64(kStart) * 1000 + 90'500);
    }
    // Leaving the scope puts the system clock back as the current one.
    EXPECT_NE(dynamic_cast<SystemClock *>(&Clock::current()), nullptr);
    EXPECT_NEAR(Clock::current().now(), QDateTime::currentMSecsSinceEpoch() / 1000.0, 5.0);
}

} // namespace
