#include "platform/dispatch/Clock.h"

#include "platform/dispatch/ScaledClock.h"

#include <atomic>
#include <cmath>

namespace platform {

namespace {

std::atomic<Clock *> g_currentClock{nullptr};

// The wall clock, or the faster one the test hook asks for.
Clock &processClock()
{
    static SystemClock wall;
    static const double rate = ScaledClock::rateFromEnvironment();
    if (rate == 1.0)
        return wall;
    static ScaledClock scaled(rate);
    return scaled;
}

} // namespace

QDateTime Clock::currentDateTime() const
{
    // Local time, like QDateTime::currentDateTime(); the instant is the clock's.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(now() * 1000.0)));
}

Clock &Clock::current()
{
    Clock *installed = g_currentClock.load(std::memory_order_acquire);
    return installed ? *installed : processClock();
}

void Clock::setCurrent(Clock *clock)
{
    g_currentClock.store(clock, std::memory_order_release);
}

} // namespace platform
