#include "app/services/coaching/GpsSignalStatus.h"

namespace {

constexpr double kStrongLimit = 35;
constexpr double kMediumLimit = 100;
constexpr double kRouteLimit = 50;

} // namespace

GpsSignalStatus gpsSignalStatusForAccuracy(double horizontalAccuracy)
{
    // Written so that NaN, which no comparison holds for, grades as weak.
    if (!(horizontalAccuracy >= 0) || horizontalAccuracy > kMediumLimit)
        return GpsSignalStatusWeak;
    if (horizontalAccuracy > kStrongLimit)
        return GpsSignalStatusMedium;
    return GpsSignalStatusStrong;
}

bool isAccurateEnoughForRoute(double horizontalAccuracy)
{
    return horizontalAccuracy >= 0 && horizontalAccuracy < kRouteLimit;
}
