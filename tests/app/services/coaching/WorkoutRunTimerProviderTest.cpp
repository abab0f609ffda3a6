/*
 * Checks the countdown timer that paces a workout step, using a manual clock so that half an hour
 * passes in no time. Each test makes a provider, starts it and advances the clock; the recording
 * delegate keeps the updates and completions in one list, with the virtual time of each. The tests
 * cover starting, pausing, stopping and rearming, and also what happens when the delegate or the
 * provider goes away during the count.
 */
#include "app/services/coaching/WorkoutRunTimerProvider.h"
#include "platform/dispatch/ManualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records what the timer reports, with the virtual time of each call.
class RecordingDelegate : public WorkoutRunTimerProviderDelegate
{
public:
    // Updates and completions share one type so that their order relative to each other is kept.
    struct Call
    {
        bool completed;
        std::int64_t left; // -1 for completions
        std::uint64_t total;
        double at;
    };

    explicit RecordingDelegate(const platform::ManualClock &clock) : m_clock(clock) {}

    void didTimerUpdate(std::int64_t left, std::uint64_t total) override
    {
        calls.push_back({false, left, total, m_clock.now()});
    }
    void didCompletedTotalTimeSecond(std::uint64_t total) override
    {
        calls.push_back({true, -1, total, m_clock.now()});
        // Runs after the call is stored, so a callback that destroys the provider still leaves the
        // completion on record.
        if (onCompleted)
            onCompleted();
    }

    std::vector<std::int64_t> updates() const
    {
        std::vector<std::int64_t> lefts;
        for (const Call &call : calls)
            if (!call.completed)
                lefts.push_back(call.left);
        return lefts;
    }
    int completions() const
    {
        int count = 0;
        for (const Call &call : calls)
            count += call.completed ? 1 : 0;
        return count;
    }

    std::vector<Call> calls;
    std::function<void()> onCompleted;

private:
    // Held by reference, so the clock must outlive the delegate.
    const platform::ManualClock &m_clock;
};

class WorkoutRunTimerProviderTest : public ::testing::Test
{
protected:
    // Must stay the first member: the clock reference, t0 and the delegate are initialised from
    // it, and it is destroyed after them.
    platform::ScopedManualClock scoped;
    platform::ManualClock &clock = scoped.clock;
    const double t0 = clock.now();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(clock);

    std::unique_ptr<WorkoutRunTimerProvider> makeProvider(std::uint64_t total)
    {
        auto provider = std::make_unique<WorkoutRunTimerProvider>(total);
        // The provider doesn't keep the delegate alive; the fixture's shared pointer does.
        provider->setDelgate(delegate);
        return provider;
    }
};

TEST_F(WorkoutRunTimerProviderTest, NewProviderIsIdleWithTheWholeStepLeft)
{
    auto provider = makeProvider(90);
    EXPECT_EQ(provider->totalTimeSecond(), 90u);
    EXPECT_EQ(provider->leftTimeSecond(), 90);
    EXPECT_EQ(provider->incrementNumber(), 1u);
    EXPECT_FALSE(provider->isCounting());
    // The result is the number of timer ticks fired, so 0 means that no timer was set up.
    EXPECT_EQ(clock.advance(5), 0);
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(WorkoutRunTimerProviderTest, StepOfThreeSecondsUpdatesTwiceThenCompletesOnTheThirdSecond)
{
    auto provider = makeProvider(3);
    provider->start();
    // Runs far past the end to show that the timer stops itself. The third tick reports the
    // completion in place of an update with 0 left.
    clock.advance(10);

    ASSERT_EQ(delegate->calls.size(), 3u);
    EXPECT_EQ(delegate->updates(), (std::vector<std::int64_t>{2, 1}));
    EXPECT_DOUBLE_EQ(delegate->calls[0].at, t0 + 1);
    EXPECT_DOUBLE_EQ(delegate->calls[1].at, t0 + 2);
    EXPECT_TRUE(delegate->calls[2].completed);
    EXPECT_EQ(delegate->calls[2].total, 3u);
    EXPECT_DOUBLE_EQ(delegate->calls[2].at, t0 + 3);
    EXPECT_FALSE(provider->isCounting());
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(WorkoutRunTimerProviderTest, ThirtyMinuteStepTicksEverySecondForThirtyVirtualMinutes)
{
    auto provider = makeProvider(1800);
    provider->start();

    // 1800 ticks make 1799 updates, from 1799 down to 1, and one completion.
    EXPECT_EQ(clock.advance(30 * 60), 1800);
    EXPECT_EQ(delegate->updates().size(), 1799u);
    EXPECT_EQ(delegate->updates().front(), 1799);
    EXPECT_EQ(delegate->updates().back(), 1);
    EXPECT_EQ(delegate->completions(), 1);
    EXPECT_DOUBLE_EQ(delegate->calls.back().at, t0 + 1800);
    EXPECT_EQ(clock.advance(60), 0);
}

TEST_F(WorkoutRunTimerProviderTest, PauseKeepsLeftAndResumeTicksOneFullSecondLater)
{
    auto provider = makeProvider(10);
    provider->start();
    // One tick has fired, and the 0.6 seconds after it are lost by the pause: resuming waits a
    // full second again.
    clock.advance(1.6);
    provider->pause();
    EXPECT_EQ(provider->leftTimeSecond(), 9);
    EXPECT_FALSE(provider->isCounting());

    clock.advance(30);
    EXPECT_EQ(provider->leftTimeSecond(), 9);
    EXPECT_EQ(delegate->updates(), (std::vector<std::int64_t>{9}));

    const double resumedAt = clock.now();
    provider->resume();
    clock.advance(0.99);
    EXPECT_EQ(delegate->calls.size(), 1u);
    clock.advance(0.01);
    ASSERT_EQ(delegate->calls.size(), 2u);
    EXPECT_EQ(delegate->calls[1].left, 8);
    EXPECT_DOUBLE_EQ(delegate->calls[1].at, resumedAt + 1);
}

TEST_F(WorkoutRunTimerProviderTest, ResumeWhileCountingRestartsTheSecond)
{
    auto provider = makeProvider(10);
    provider->start();
    clock.advance(0.5);
    // Moves the next tick from 1.0 to 1.5 seconds, so nothing has fired at 1.4.
    provider->resume();
    clock.advance(0.9);
    EXPECT_TRUE(delegate->calls.empty());
    clock.advance(0.1);
    EXPECT_EQ(delegate->updates(), (std::vector<std::int64_t>{9}));
    EXPECT_EQ(clock.pendingTimerCount(), 1);
}

TEST_F(WorkoutRunTimerProviderTest, StartingTwiceRunsOneTimer)
{
    auto provider = makeProvider(10);
    provider->start();
    clock.advance(0.5);
    // Unlike resume(), a second start leaves the running second alone: ticks still come at 1, 2, 3
    // and 4 seconds, which gives four updates.
    provider->start();
    EXPECT_EQ(clock.pendingTimerCount(), 1);
    clock.advance(3.5);
    EXPECT_EQ(delegate->updates(), (std::vector<std::int64_t>{9, 8, 7, 6}));
}

TEST_F(WorkoutRunTimerProviderTest, StopPutsLeftBackToTotalAndEndsCounting)
{
    auto provider = makeProvider(10);
    provider->start();
    clock.advance(4);
    EXPECT_EQ(provider->leftTimeSecond(), 6);
    provider->stop();
    // Stopping rewinds to the full length, where pausing would have kept the 6 seconds.
    EXPECT_EQ(provider->leftTimeSecond(), 10);
    EXPECT_FALSE(provider->isCounting());
    EXPECT_EQ(clock.advance(5), 0);

    provider->stop(); // stopping when idle is harmless
    provider->start();
    clock.advance(1);
    EXPECT_EQ(delegate->calls.back().left, 9);
}

TEST_F(WorkoutRunTimerProviderTest, SetupWithNothingLeftCompletesAtOnceAndStaysIdle)
{
    auto provider = makeProvider(10);
    provider->start();
    clock.advance(2);
    delegate->calls.clear();

    // With nothing left, the completion is reported from inside this call, without a start or a
    // tick, and it already carries the new total of 30.
    provider->setupTimerWithTotalTimeSecond(30, 0);
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_TRUE(delegate->calls[0].completed);
    EXPECT_EQ(delegate->calls[0].total, 30u);
    EXPECT_DOUBLE_EQ(delegate->calls[0].at, clock.now());
    EXPECT_FALSE(provider->isCounting());
    EXPECT_EQ(clock.advance(5), 0);
    EXPECT_EQ(provider->totalTimeSecond(), 30u);
}

TEST_F(WorkoutRunTimerProviderTest, SetupWithTimeLeftStopsAndWaitsForStart)
{
    auto provider = makeProvider(10);
    provider->start();
    clock.advance(2);
    delegate->calls.clear();

    // The running countdown is dropped here, and the new one stands at 45 until it is started.
    provider->setupTimerWithTotalTimeSecond(60, 45);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_FALSE(provider->isCounting());
    EXPECT_EQ(provider->totalTimeSecond(), 60u);
    EXPECT_EQ(provider->leftTimeSecond(), 45);

    provider->start();
    clock.advance(1);
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].left, 44);
    EXPECT_EQ(delegate->calls[0].total, 60u);
}

TEST_F(WorkoutRunTimerProviderTest, SetTotalTimeRearmsLeftForTheNextStep)
{
    auto provider = makeProvider(3);
    provider->start();
    clock.advance(3);
    EXPECT_EQ(delegate->completions(), 1);

    provider->setTotalTimeSecond(2);
    EXPECT_EQ(provider->leftTimeSecond(), 2);
    provider->start();
    clock.advance(2);
    // The first two updates belong to the three-second step and the last to the two-second one, as
    // each step's final tick is a completion.
    EXPECT_EQ(delegate->updates(), (std::vector<std::int64_t>{2, 1, 1}));
    EXPECT_EQ(delegate->completions(), 2);
    EXPECT_EQ(delegate->calls.back().total, 2u);
}

TEST_F(WorkoutRunTimerProviderTest, RunningTimeAndIncrementAdjustTheCount)
{
    auto provider = makeProvider(100);
    // Changing the running time reports the new remainder at once, even though the timer isn't
    // counting.
    provider->setRunningTimeSecond(30);
    EXPECT_EQ(provider->leftTimeSecond(), 70);
    ASSERT_EQ(delegate->calls.size(), 1u);
    EXPECT_EQ(delegate->calls[0].left, 70);
    EXPECT_EQ(delegate->calls[0].total, 100u);

    // Larger steps per tick end the count once less than one second is left.
    provider->setIncrementNumber(25);
    provider->start();
    clock.advance(3);
    // The first entry is the report from setRunningTimeSecond(), followed by two ticks of 25. The
    // third tick goes from 20 to -5, which is below one second and so completes; the remainder
    // isn't raised to 0.
    EXPECT_EQ(delegate->updates(), (std::vector<std::int64_t>{70, 45, 20}));
    EXPECT_EQ(delegate->completions(), 1);
    EXPECT_EQ(provider->leftTimeSecond(), -5);
}

TEST_F(WorkoutRunTimerProviderTest, DestroyedDelegateIsNeverCalled)
{
    auto provider = makeProvider(5);
    provider->start();
    clock.advance(1);
    // Shows that the fixture held the last owning pointer, so the provider has no more than a weak
    // hold on its delegate.
    std::weak_ptr<RecordingDelegate> watch = delegate;
    delegate.reset();
    EXPECT_TRUE(watch.expired());

    clock.advance(10); // ticks on, with nobody to tell
    EXPECT_FALSE(provider->isCounting());
    EXPECT_LE(provider->leftTimeSecond(), 0);
}

TEST_F(WorkoutRunTimerProviderTest, DelegateMayDestroyTheProviderWhenTheStepEnds)
{
    auto provider = makeProvider(2);
    // The provider disappears in the middle of its own tick, so it must not touch its members once
    // it has called the delegate.
    delegate->onCompleted = [&] { provider.reset(); };
    provider->start();
    clock.advance(5);
    EXPECT_EQ(provider, nullptr);
    EXPECT_EQ(delegate->completions(), 1);
    EXPECT_EQ(clock.pendingTimerCount(), 0);
}

TEST_F(WorkoutRunTimerProviderTest, DestroyingTheProviderStopsItsTimer)
{
    auto provider = makeProvider(10);
    provider->start();
    // The timer has to go with its provider; a tick left behind would reach a destroyed object.
    provider.reset();
    EXPECT_EQ(clock.advance(5), 0);
    EXPECT_TRUE(delegate->calls.empty());
}

} // namespace
