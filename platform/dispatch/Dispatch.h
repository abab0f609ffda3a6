#pragma once

#include "platform/dispatch/Clock.h"

#include <functional>
#include <memory>

namespace platform::Dispatch {

bool isMainThread();

// Queues `work` to run on the main thread's event loop, also when called
// from the main thread (never runs it inline).
void runOnMainThread(std::function<void()> work);

// Runs `work` on the main thread and returns when it has run; runs it inline
// when already on the main thread.
void runOnMainThreadAndWait(const std::function<void()> &work);

// Runs `work` on the main thread after `seconds` of the current clock.
std::shared_ptr<Timer> runAfterDelay(double seconds, std::function<void()> work);

} // namespace platform::Dispatch
