/*
 * Turns a repeating one-second platform timer into a countdown: each tick lowers the seconds left,
 * and the delegate hears either the new value or, once less than one second remains, the
 * completion. Whether m_stepTimer exists is the whole counting state, so starting, pausing and
 * stopping differ only in creating or dropping it and in whether the seconds left survive. A step
 * armed with setupTimerWithTotalTimeSecond still needs start or resume before it runs.
 */
#include "app/services/coaching/WorkoutRunTimerProvider.h"

namespace {
constexpr double kTickInterval = 1.0;
} // namespace

WorkoutRunTimerProvider::WorkoutRunTimerProvider(std::uint64_t totalTime)
    : m_totalTimeSecond(totalTime)
    , m_leftTimeSecond(static_cast<std::int64_t>(totalTime))
{
}

WorkoutRunTimerProvider::~WorkoutRunTimerProvider()
{
    invalidateTimer();
}

void WorkoutRunTimerProvider::setTotalTimeSecond(std::uint64_t seconds)
{
    m_totalTimeSecond = seconds;
    m_leftTimeSecond = static_cast<std::int64_t>(seconds);
}

void WorkoutRunTimerProvider::setupTimerWithTotalTimeSecond(std::uint64_t total, std::int64_t left)
{
    // The order matters: stop and setTotalTimeSecond both overwrite the seconds left, so the
    // caller's value goes in last. With total 90 and left 30, left is briefly 90 and ends at 30.
    stop();
    setTotalTimeSecond(total);
    m_leftTimeSecond = left;
    if (left <= 0) {
        if (auto delegate = m_delgate.lock())
            delegate->didCompletedTotalTimeSecond(total);
    }
}

void WorkoutRunTimerProvider::start()
{
    setupTimer();
}

void WorkoutRunTimerProvider::stop()
{
    invalidateTimer();
    m_leftTimeSecond = static_cast<std::int64_t>(m_totalTimeSecond);
}

void WorkoutRunTimerProvider::pause()
{
    invalidateTimer();
}

void WorkoutRunTimerProvider::resume()
{
    // setupTimer keeps a timer that already exists, so the old one must go first for a full new
    // interval to begin.
    invalidateTimer();
    setupTimer();
}

void WorkoutRunTimerProvider::setRunningTimeSecond(std::int64_t secondsRun)
{
    m_leftTimeSecond = static_cast<std::int64_t>(m_totalTimeSecond) - secondsRun;
    if (auto delegate = m_delgate.lock())
        delegate->didTimerUpdate(m_leftTimeSecond, m_totalTimeSecond);
}

void WorkoutRunTimerProvider::setupTimer()
{
    if (m_stepTimer)
        return;
    // The timer holds a plain pointer back: the destructor invalidates the
    // timer, so the callback never outlives the provider.
    m_stepTimer = platform::Clock::current().scheduleTimer(kTickInterval, true,
                                                           [this] { timerExpiredEvent(); });
}

void WorkoutRunTimerProvider::invalidateTimer()
{
    if (!m_stepTimer)
        return;
    m_stepTimer->invalidate();
    m_stepTimer.reset();
}

void WorkoutRunTimerProvider::timerExpiredEvent()
{
    m_leftTimeSecond -= static_cast<std::int64_t>(m_incrementNumber);
    const std::int64_t left = m_leftTimeSecond;
    const std::uint64_t total = m_totalTimeSecond;
    // Keep the delegate alive for the call even if the call drops the last
    // other owner; the provider itself may be gone when the call returns.
    const auto delegate = m_delgate.lock();
    if (left < 1) {
        // Dropped before the delegate is told, so a timer the delegate starts for the next step
        // during the call survives.
        invalidateTimer();
        if (delegate)
            delegate->didCompletedTotalTimeSecond(total);
    } else if (delegate) {
        delegate->didTimerUpdate(left, total);
    }
}
