#include "platform/network/internal/RequestTimeouts.h"

#include "platform/dispatch/Clock.h"
#include "platform/network/internal/HttpTaskPrivate.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace platform::detail::RequestTimeouts {

namespace {

// Idle time within this much of the time-out counts as the whole of it, so
// rounding in the clock's arithmetic never postpones a time-out by a timer.
constexpr double kSlack = 1e-6;

struct Watched
{
    HttpTaskPrivate *task;
    std::weak_ptr<HttpTask> self; // `task` is touched only while this locks
    const Clock *clock;           // compared, never called
};

struct Watch
{
    std::vector<Watched> tasks;
    std::shared_ptr<Timer> timer;
    const Clock *timerClock = nullptr; // compared, never called
    double timerDue = 0.0;
};

// Never destroyed: a timer still set at exit may belong to a clock that is
// already gone.
Watch &watchState()
{
    static Watch *const state = new Watch;
    return *state;
}

double dueTime(const HttpTaskPrivate &task)
{
    return task.lastActivity + task.timeoutSeconds;
}

void fire();

// Sets the timer for `due` on the current clock unless one already set there
// fires no later.
void armFor(double due)
{
    Watch &state = watchState();
    Clock &clock = Clock::current();
    if (state.timer && state.timer->isValid() && state.timerClock == &clock && state.timerDue <= due)
        return;
    if (state.timer)
        state.timer->invalidate();
    state.timer = clock.scheduleTimer(std::max(0.0, due - clock.now()), false, fire);
    state.timerClock = &clock;
    state.timerDue = due;
}

void fire()
{
    Watch &state = watchState();
    state.timer.reset(); // spent
    const Clock *clock = &Clock::current();
    const double now = clock->now();

    // Each with its task, which keeps the state alive through the abort.
    std::vector<std::pair<std::shared_ptr<HttpTask>, HttpTaskPrivate *>> expired;
    double next = std::numeric_limits<double>::infinity();
    for (auto it = state.tasks.begin(); it != state.tasks.end();) {
        std::shared_ptr<HttpTask> alive = it->self.lock();
        if (!alive) {
            it = state.tasks.erase(it);
            continue;
        }
        if (it->clock == clock) {
            const double due = dueTime(*it->task);
            if (now + kSlack >= due)
                expired.emplace_back(std::move(alive), it->task);
            else
                next = std::min(next, due);
        }
        ++it;
    }
    if (next != std::numeric_limits<double>::infinity())
        armFor(next);
    // Aborting finishes the reply at once, which ends the watch of the task
    // (and may start and watch others): the list is not walked any more.
    for (const auto &[alive, task] : expired)
        task->timeOut();
}

} // namespace

void watch(HttpTaskPrivate *task, const std::weak_ptr<HttpTask> &self)
{
    Watch &state = watchState();
    state.tasks.push_back({task, self, &Clock::current()});
    armFor(dueTime(*task));
}

void unwatch(const HttpTaskPrivate *task)
{
    // Also drops an entry left by a task that died unfinished at this address.
    std::erase_if(watchState().tasks, [task](const Watched &w) { return w.task == task; });
}

std::size_t runningCount()
{
    return std::size_t(std::count_if(watchState().tasks.cbegin(), watchState().tasks.cend(),
                                     [](const Watched &w) { return !w.self.expired(); }));
}

} // namespace platform::detail::RequestTimeouts
