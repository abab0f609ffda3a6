#include "platform/dispatch/ManualClock.h"
#include "platform/dispatch/TimerInterval.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

// Lives in the clock's queue exactly while it is valid (a one-shot timer
// leaves it, already invalid, just before its callback runs).
class ManualClock::ManualTimer final : public Timer
{
public:
    ManualTimer(ManualClock *clock, std::uint64_t order, double start, double interval,
                bool repeats, std::function<void()> fire)
        : m_clock(clock)
        , m_order(order)
        , m_start(start)
        , m_interval(detail::effectiveTimerInterval(interval, repeats))
        , m_repeats(repeats)
        , m_fire(std::move(fire))
    {
    }

    void invalidate() override
    {
        if (!m_valid)
            return;
        m_valid = false;
        // The extracted node keeps this timer alive until the end of the call
        // even when the queue held the last reference.
        decltype(m_clock->m_queue)::node_type node;
        if (m_clock && m_key)
            node = m_clock->m_queue.extract(*m_key);
        m_key.reset();
        std::function<void()> released = std::move(m_fire);
        m_fire = nullptr;
    }

    bool isValid() const override { return m_valid; }
    double interval() const override { return m_interval; }
    bool repeats() const override { return m_repeats; }

    // Due time of the n-th firing, counted from the scheduling moment rather
    // than added up, so long runs of short intervals do not drift.
    double dueTime(std::uint64_t firing) const { return m_start + double(firing) * m_interval; }

    ManualClock *m_clock; // null once the clock is gone
    // Scheduling order; it breaks ties between equal due times for good, so
    // a repeating timer keeps its place among timers scheduled after it.
    const std::uint64_t m_order;
    const double m_start;
    const double m_interval;
    const bool m_repeats;
    std::function<void()> m_fire;
    bool m_valid = true;
    std::uint64_t m_firings = 0;
    std::optional<Key> m_key; // position in the clock's queue
};

ManualClock::ManualClock(double startSeconds)
    : m_now(startSeconds)
{
}

ManualClock::~ManualClock()
{
    if (&Clock::current() == this)
        Clock::setCurrent(nullptr);

    // Detach every timer first, so callbacks' captures that invalidate other
    // timers while being destroyed find them already finished.
    auto queue = std::move(m_queue);
    m_queue.clear();
    std::vector<std::function<void()>> released;
    released.reserve(queue.size());
    for (auto &[key, timer] : queue) {
        timer->m_clock = nullptr;
        timer->m_valid = false;
        timer->m_key.reset();
        released.push_back(std::move(timer->m_fire));
        timer->m_fire = nullptr;
    }
}

std::shared_ptr<Timer> ManualClock::scheduleTimer(double interval, bool repeats,
                                                  std::function<void()> fire)
{
    auto timer = std::make_shared<ManualTimer>(this, m_sequence++, m_now, interval, repeats, std::move(fire));
    enqueue(timer, timer->dueTime(1));
    return timer;
}

void ManualClock::enqueue(const std::shared_ptr<ManualTimer> &timer, double due)
{
    const Key key{due, timer->m_order};
    timer->m_key = key;
    m_queue.emplace(key, timer);
}

void ManualClock::setNow(double seconds)
{
    m_now = seconds;
}

bool ManualClock::fireNext(double limit)
{
    if (m_queue.empty() || m_queue.begin()->first.first > limit)
        return false;

    auto node = m_queue.extract(m_queue.begin());
    const std::shared_ptr<ManualTimer> timer = node.mapped();
    timer->m_key.reset();
    // After setNow() jumped past a due time the clock does not run backwards.
    m_now = std::max(m_now, node.key().first);

    std::function<void()> fire;
    if (timer->m_repeats) {
        // Re-queued before the callback, so the callback may invalidate it.
        enqueue(timer, timer->dueTime(++timer->m_firings + 1));
        fire = timer->m_fire; // survives the callback invalidating its timer
    } else {
        timer->m_valid = false;
        fire = std::move(timer->m_fire);
        timer->m_fire = nullptr;
    }
    if (fire)
        fire();
    return true;
}

int ManualClock::advance(double seconds)
{
    const double target = m_now + (seconds > 0.0 ? seconds : 0.0);
    int fired = 0;
    while (fireNext(target))
        ++fired;
    m_now = std::max(m_now, target);
    return fired;
}

bool ManualClock::advanceToNextTimer()
{
    if (m_queue.empty())
        return false;
    return fireNext(m_queue.begin()->first.first);
}

int ManualClock::pendingTimerCount() const
{
    return static_cast<int>(m_queue.size());
}

} // namespace platform
