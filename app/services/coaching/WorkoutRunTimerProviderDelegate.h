#pragma once

#include <cstdint>

// The step timer's listener, in practice the run engine. The timer calls
// both operations on every occasion (no "does it implement" check), so both
// have do-nothing defaults.
class WorkoutRunTimerProviderDelegate
{
public:
    virtual ~WorkoutRunTimerProviderDelegate() = default;

    // After a tick that left time on the step: `leftTimeSecond` >= 1.
    virtual void didTimerUpdate(std::int64_t leftTimeSecond, std::uint64_t totalTimeSecond) {}
    // The step's time is used up; the timer has already stopped counting.
    virtual void didCompletedTotalTimeSecond(std::uint64_t totalTimeSecond) {}
};
