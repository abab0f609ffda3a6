#pragma once

#include <cmath>

namespace platform::detail {

// A repeating timer with a zero, negative or NaN interval would fire without
// end; both clocks run such a timer every 0.1 ms instead. A one-shot timer
// with such an interval simply fires at the next opportunity.
inline constexpr double kMinimumRepeatInterval = 0.0001;

inline double effectiveTimerInterval(double interval, bool repeats)
{
    if (repeats)
        return interval > kMinimumRepeatInterval ? interval : kMinimumRepeatInterval;
    return interval > 0.0 ? interval : 0.0;
}

} // namespace platform::detail
