#pragma once

#include "platform/dispatch/Clock.h"

#include <QByteArray>

namespace platform {

// The wall clock run `rate` times faster from the moment it is made: now()
// starts at the wall-clock time, and a timer of 60 s fires after 1 s at rate
// 60 (its interval() still says 60). A test hook: journeys through the
// running program set KOVA_TEST_CLOCK_SCALE, and the process clock becomes
// such a clock, so a 30-minute workout runs in half a minute. Repeating
// timers fire at most 60 times a wall second, the pace of a screen's frames.
class ScaledClock final : public Clock
{
public:
    explicit ScaledClock(double rate);

    double now() const override;
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, std::function<void()> fire) override;
    double rate() const { return m_rate; }

    // The rate KOVA_TEST_CLOCK_SCALE asks for: a number above 0, else 1.
    static double rateFromEnvironment();
    // The same for a given value of the variable.
    static double rateFromText(const QByteArray &text);

private:
    // A screen's frame: the shortest wall interval of a repeating timer.
    static constexpr double kShortestRepeatSeconds = 1.0 / 60.0;

    double wallInterval(double interval, bool repeats) const;

    SystemClock m_wall;
    double m_rate;
    double m_startSeconds;
};

} // namespace platform
