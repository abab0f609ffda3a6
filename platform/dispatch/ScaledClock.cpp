#include "platform/dispatch/ScaledClock.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool usableRate(double rate)
{
    return rate > 0.0 && std::isfinite(rate);
}

// A wall-clock timer that reports the interval it was asked for.
class ScaledTimer final : public Timer
{
public:
    ScaledTimer(std::shared_ptr<Timer> wallTimer, double interval)
        : m_wallTimer(std::move(wallTimer))
        , m_interval(interval)
    {
    }
    void invalidate() override { m_wallTimer->invalidate(); }
    bool isValid() const override { return m_wallTimer->isValid(); }
    double interval() const override { return m_interval; }
    bool repeats() const override { return m_wallTimer->repeats(); }

private:
    const std::shared_ptr<Timer> m_wallTimer;
    const double m_interval;
};

} // namespace

ScaledClock::ScaledClock(double rate)
    : m_rate(usableRate(rate) ? rate : 1.0)
    , m_startSeconds(m_wall.now())
{
}

double ScaledClock::now() const
{
    return m_startSeconds + (m_wall.now() - m_startSeconds) * m_rate;
}

std::shared_ptr<Timer> ScaledClock::scheduleTimer(double interval, bool repeats, std::function<void()> fire)
{
    // A timer's callback may drop the last handle to it; the wall timer then
    // still runs on its own, as the system clock's timers do.
    return std::make_shared<ScaledTimer>(m_wall.scheduleTimer(wallInterval(interval, repeats), repeats, std::move(fire)),
                                         interval);
}

double ScaledClock::wallInterval(double interval, bool repeats) const
{
    const double scaled = interval / m_rate;
    if (!repeats)
        return scaled;
    // A repeating timer is a frame, a spinner's step or a tick: sped up, it
    // fires no faster than the screen shows frames (nor slower than asked),
    // as frames nobody sees would only burn the processor. Animations take
    // their progress from now(), so they still end on the faster clock.
    return std::max(scaled, std::min(interval, kShortestRepeatSeconds));
}

double ScaledClock::rateFromText(const QByteArray &text)
{
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    return ok && usableRate(rate) ? rate : 1.0;
}

double ScaledClock::rateFromEnvironment()
{
    return rateFromText(qgetenv("KOVA_TEST_CLOCK_SCALE"));
}

} // namespace platform
