#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

namespace platform {

// A scheduled callback. The clock keeps the timer alive while it is valid;
// callers keep the handle only to invalidate it. All callbacks run on Qt's
// main thread.
class Timer
{
public:
    virtual ~Timer() = default;
    // Stops the timer for good; safe to call more than once and from inside
    // its own callback.
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    virtual double interval() const = 0;
    virtual bool repeats() const = 0;
};

// Time and timers of the app. Code reads the time and schedules through
// Clock::current() instead of QDateTime/QTimer, so tests can swap in a
// ManualClock and run a 30-minute workout in milliseconds.
class Clock
{
public:
    virtual ~Clock() = default;

    // Seconds since 1970-01-01 UTC.
    virtual double now() const = 0;
    QDateTime currentDateTime() const;

    // Fires `fire` after `interval` seconds; a repeating timer fires again
    // every `interval` seconds until invalidated. Schedule from the main
    // thread.
    virtual std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats,
                                                 std::function<void()> fire) = 0;

    // The process-wide clock: the system clock unless a test set another.
    static Clock &current();
    // Installs `clock` (not owned) as the current clock; nullptr restores the
    // system clock.
    static void setCurrent(Clock *clock);
};

// Wall-clock time and QTimer-based timers on the main thread.
class SystemClock final : public Clock
{
public:
    double now() const override;
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats,
                                         std::function<void()> fire) override;
};

} // namespace platform
