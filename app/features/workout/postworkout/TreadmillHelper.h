#pragma once

// Whether a finished workout's GPS distance is too short to trust.
class TreadmillHelper
{
public:
    // Below 0.1 km: the single-precision value of 0.06213712 miles.
    static constexpr double kNoGpsMiles = 0.062137119472026825;

    // Distance in miles; true when GPS did not measure the run (a treadmill,
    // indoors, GPS off).
    static bool isGPSNotWorking(double miles) { return miles < kNoGpsMiles; }
};
