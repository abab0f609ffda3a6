#pragma once

#include <QVariantMap>

namespace platform {

// One location fix as the location service reports it. Negative accuracies,
// course or speed mean "not available". `associatedValues` lets the app attach
// its own values to a fix; they travel with every copy of it.
struct Location
{
    double latitude = 0;           // degrees
    double longitude = 0;          // degrees
    double altitude = 0;           // metres
    double horizontalAccuracy = 0; // metres
    double verticalAccuracy = 0;   // metres
    double course = 0;             // degrees from true north
    double speed = 0;              // metres per second
    double timestamp = 0;          // seconds since 1970-01-01 UTC
    QVariantMap associatedValues;

    // Latitude within ±90 and longitude within ±180 degrees; NaN is neither.
    bool hasValidCoordinate() const;

    // Distance in metres to `other` along the WGS-84 ellipsoid.
    double distanceFromLocation(const Location &other) const;
};

bool isValidCoordinate(double latitude, double longitude);

// Metres between two coordinates (degrees) on the WGS-84 ellipsoid by
// Vincenty's inverse formula; where that does not converge (nearly antipodal
// points) the great-circle distance on a sphere of the mean Earth radius.
double geodesicDistance(double latitude1, double longitude1, double latitude2, double longitude2);

} // namespace platform
