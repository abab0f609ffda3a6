#pragma once

#include "app/services/coaching/WorkoutRunTimerProviderDelegate.h"
#include "platform/dispatch/Clock.h"

#include <cstdint>
#include <memory>

// Counts one workout step down in whole seconds on a 1 s repeating timer of
// Clock::current() and reports every second and the end to its delegate.
// The run engine owns one for the whole workout and re-arms it per step.
//
// The delegate is held weakly: the provider never keeps it alive and never
// calls one that has been destroyed (a delegate owned by a shared_ptr that
// has gone away is simply not told). A delegate call may destroy the
// provider itself; the provider touches nothing of its own after a call.
// Main thread only.
class WorkoutRunTimerProvider
{
public:
    explicit WorkoutRunTimerProvider(std::uint64_t totalTime = 0); // initWithTotalTime
    ~WorkoutRunTimerProvider();
    WorkoutRunTimerProvider(const WorkoutRunTimerProvider &) = delete;
    WorkoutRunTimerProvider &operator=(const WorkoutRunTimerProvider &) = delete;

    // total = left = `seconds`; counting is not affected.
    void setTotalTimeSecond(std::uint64_t seconds);
    // Stops counting, sets the total and the seconds left; a `left` of 0 or
    // less reports the completion at once. Never starts counting.
    void setupTimerWithTotalTimeSecond(std::uint64_t total, std::int64_t left);

    // Starts counting; does nothing when already counting.
    void start();
    // Stops counting and puts left back to the total.
    void stop();
    // Stops counting; left is kept.
    void pause();
    // Restarts counting; the first tick comes one full second later.
    void resume();

    // left = total - `secondsRun`, then reports it as an update.
    void setRunningTimeSecond(std::int64_t secondsRun);
    void setIncrementNumber(std::uint64_t secondsPerTick) { m_incrementNumber = secondsPerTick; }

    std::uint64_t totalTimeSecond() const { return m_totalTimeSecond; }
    std::int64_t leftTimeSecond() const { return m_leftTimeSecond; }
    std::uint64_t incrementNumber() const { return m_incrementNumber; }
    bool isCounting() const { return m_stepTimer != nullptr; }

    std::weak_ptr<WorkoutRunTimerProviderDelegate> delgate() const { return m_delgate; }
    void setDelgate(std::weak_ptr<WorkoutRunTimerProviderDelegate> delegate)
    {
        m_delgate = std::move(delegate);
    }

private:
    void setupTimer();
    void invalidateTimer();
    void timerExpiredEvent();

    std::shared_ptr<platform::Timer> m_stepTimer; // present only while counting
    std::uint64_t m_incrementNumber = 1;
    std::uint64_t m_totalTimeSecond = 0;
    std::int64_t m_leftTimeSecond = 0;
    std::weak_ptr<WorkoutRunTimerProviderDelegate> m_delgate;
};
