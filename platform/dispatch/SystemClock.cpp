#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/TimerInterval.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>

namespace platform {

namespace {

// Runs `work` on the main thread: at once when already there, otherwise
// queued behind earlier calls from the same thread, so a timer's start is
// always handled before its invalidation.
void onMainThread(std::function<void()> work)
{
    if (Dispatch::isMainThread())
        work();
    else
        Dispatch::runOnMainThread(std::move(work));
}

int toTimerMilliseconds(double seconds, bool repeats)
{
    // Rounded up so a timer never fires early; a repeating QTimer of 0 ms
    // would spin the event loop.
    const double ms = std::ceil(seconds * 1000.0 - 1e-6);
    const int minimum = repeats ? 1 : 0;
    if (!(ms > minimum))
        return minimum;
    return ms >= double(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

// A timer backed by a QTimer that lives on the main thread. While it runs,
// the QTimer's slot owns the SystemTimer (the clock keeps valid timers
// alive); invalidation or the single firing deletes the QTimer, which
// releases the SystemTimer and, through it, whatever the callback captured.
class SystemTimer final : public Timer, public std::enable_shared_from_this<SystemTimer>
{
public:
    SystemTimer(double interval, bool repeats, std::function<void()> fire)
        : m_interval(detail::effectiveTimerInterval(interval, repeats))
        , m_repeats(repeats)
        , m_fire(std::move(fire))
    {
    }

    // Main thread only.
    void start()
    {
        if (!m_valid.load()) {
            tearDown();
            return;
        }
        auto *timer = new QTimer(QCoreApplication::instance());
        timer->setTimerType(Qt::PreciseTimer);
        timer->setSingleShot(!m_repeats);
        timer->setInterval(toTimerMilliseconds(m_interval, m_repeats));
        QObject::connect(timer, &QTimer::timeout, timer,
                         [self = shared_from_this()] { self->onTimeout(); });
        m_qtimer = timer;
        timer->start();
    }

    void invalidate() override
    {
        if (!m_valid.exchange(false))
            return;
        onMainThread([self = shared_from_this()] { self->tearDown(); });
    }

    bool isValid() const override { return m_valid.load(); }
    double interval() const override { return m_interval; }
    bool repeats() const override { return m_repeats; }

private:
    // Main thread only.
    void onTimeout()
    {
        if (!m_valid.load())
            return; // invalidated on another thread; the tear-down is queued
        if (!m_repeats) {
            m_valid.store(false);
            std::function<void()> fire = std::move(m_fire);
            tearDown();
            if (fire)
                fire();
            return;
        }
        // A copy, so the callback survives invalidating its own timer.
        std::function<void()> fire = m_fire;
        if (fire)
            fire();
    }

    // Main thread only. Safe inside the QTimer's own timeout (deleteLater).
    void tearDown()
    {
        if (QTimer *timer = m_qtimer.data()) {
            timer->stop();
            timer->deleteLater();
        }
        m_qtimer.clear();
        // Captures are destroyed after the member is empty, so a destructor
        // that reaches back into this timer finds it finished.
        std::function<void()> released = std::move(m_fire);
        m_fire = nullptr;
    }

    const double m_interval;
    const bool m_repeats;
    std::atomic<bool> m_valid{true};
    // Touched on the main thread only (after construction).
    std::function<void()> m_fire;
    QPointer<QTimer> m_qtimer;
};

} // namespace

double SystemClock::now() const
{
    using namespace std::chrono;
    // system_clock counts from the Unix epoch (C++20).
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<Timer> SystemClock::scheduleTimer(double interval, bool repeats,
                                                  std::function<void()> fire)
{
    auto timer = std::make_shared<SystemTimer>(interval, repeats, std::move(fire));
    onMainThread([timer] { timer->start(); });
    return timer;
}

} // namespace platform
