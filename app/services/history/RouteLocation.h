#pragma once

#include <cmath>

// The part of a platform location that route files keep: a coordinate with
// the fix's time, horizontal accuracy, course and speed. Negative accuracy,
// course or speed mean "invalid / unknown", as on the phone.
struct RouteLocation
{
    double latitude = 0;
    double longitude = 0;
    double timestamp = 0;            // seconds since 1970
    double horizontalAccuracy = 0;   // metres
    double course = -1;              // degrees
    double speed = -1;               // metres per second

    // A location from a coordinate only: the other values keep their defaults.
    static RouteLocation fromCoordinate(double latitude, double longitude)
    {
        RouteLocation location;
        location.latitude = latitude;
        location.longitude = longitude;
        return location;
    }
};

// A usable coordinate: latitude within ±90 and longitude within ±180 degrees
// (NaN is neither).
inline bool isValidCoordinate(double latitude, double longitude)
{
    return std::abs(latitude) <= 90.0 && std::abs(longitude) <= 180.0;
}
