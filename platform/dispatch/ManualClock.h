#pragma once

#include "platform/dispatch/Clock.h"

#include <cstdint>
#include <map>
#include <utility>

namespace platform {

// A clock that stands still until a test moves it. advance() fires every
// timer that falls due on the way, in order of due time (timers due at the
// same moment fire in the order they were scheduled), with now() set to each
// timer's due time while it runs. Callbacks may schedule and invalidate
// timers. A repeating timer with an interval of zero or less repeats every
// 0.1 ms of clock time. setNow() moves the time without firing anything;
// timers it jumped over fire at the next advance, without turning the clock
// back. Timers fire only through advance() and advanceToNextTimer();
// destroying the clock invalidates its timers. Use it from the main thread
// only.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(double startSeconds = 1'700'000'000.0);
    ~ManualClock() override;

    double now() const override { return m_now; }
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats,
                                         std::function<void()> fire) override;

    void setNow(double seconds);
    // Moves time forward by `seconds`, firing due timers; answers how many fired.
    int advance(double seconds);
    // Moves to the next due timer and fires it; false when none is scheduled.
    bool advanceToNextTimer();
    int pendingTimerCount() const;

private:
    class ManualTimer;
    using Key = std::pair<double, std::uint64_t>; // due time, scheduling order

    void enqueue(const std::shared_ptr<ManualTimer> &timer, double due);
    // Fires the earliest timer when it is due at or before `limit`.
    bool fireNext(double limit);

    double m_now;
    std::uint64_t m_sequence = 0;
    std::map<Key, std::shared_ptr<ManualTimer>> m_queue;
};

// Makes a ManualClock current for the lifetime of a test scope.
class ScopedManualClock
{
public:
    explicit ScopedManualClock(double startSeconds = 1'700'000'000.0)
        : clock(startSeconds) { Clock::setCurrent(&clock); }
    ~ScopedManualClock() { Clock::setCurrent(nullptr); }
    ScopedManualClock(const ScopedManualClock &) = delete;
    ScopedManualClock &operator=(const ScopedManualClock &) = delete;

    ManualClock clock;
};

} // namespace platform
