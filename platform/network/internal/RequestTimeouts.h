#pragma once

#include <cstddef>
#include <memory>

namespace platform {
class HttpTask;
}

namespace platform::detail {

struct HttpTaskPrivate;

// The idle time-outs of all running tasks, kept by one timer on the current
// clock rather than one timer per request.
//
// The timer is set for the earliest moment a watched task could time out.
// When it fires, every task of that clock idle for its whole time-out
// (HttpTaskPrivate::timeoutSeconds since lastActivity) is aborted with
// TimedOut, and the timer is set again for the next task that could. A task
// that finishes only leaves the watch: a task added later that is due no
// sooner reuses the timer already set, and a timer that finds nothing left
// to watch stays off. Tasks watched under a clock that is no longer current
// time out only once that clock is current again. Main thread only.
namespace RequestTimeouts {

void watch(HttpTaskPrivate *task, const std::weak_ptr<HttpTask> &self);
void unwatch(const HttpTaskPrivate *task);
// Watched tasks still alive: the requests sent and not yet finished.
std::size_t runningCount();

} // namespace RequestTimeouts

} // namespace platform::detail
