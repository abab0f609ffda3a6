/*
 * Checks coordinates for range and measures the metres between two points on the WGS-84 ellipsoid.
 * Degrees become radians first; an iteration then refines the longitude difference until it
 * settles, and a series turns the resulting angle into metres. If it has not settled after 200
 * rounds, a spherical formula answers instead. Nothing is kept between calls, and the distance
 * functions do not check their input's range.
 */
#include "platform/location/Location.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kSemiMajorAxis = 6378137.0;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kSemiMinorAxis = kSemiMajorAxis * (1 - kFlattening);
constexpr double kMeanRadius = 6371008.8;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Haversine formula, taking radians. The longitudes count only through the squared sine of half
// their difference, so 358 degrees apart gives the same as 2.
double greatCircleDistance(double phi1, double lambda1, double phi2, double lambda2)
{
    const double dPhi = phi2 - phi1;
    const double dLambda = lambda2 - lambda1;
    const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2)
                     + std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    return 2 * kMeanRadius * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

} // namespace

bool isValidCoordinate(double latitude, double longitude)
{
    // Both limits are inclusive. A comparison with NaN is false, so NaN fails without a test of
    // its own.
    return std::abs(latitude) <= 90.0 && std::abs(longitude) <= 180.0;
}

bool Location::hasValidCoordinate() const
{
    return isValidCoordinate(latitude, longitude);
}

double Location::distanceFromLocation(const Location &other) const
{
    return geodesicDistance(latitude, longitude, other.latitude, other.longitude);
}

double geodesicDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double phi1 = radians(latitude1);
    const double phi2 = radians(latitude2);
    // Not wrapped at the date line: 179 to -179 gives -358 degrees, but only sines and cosines of
    // it are used, which equal those of 2.
    const double L = radians(longitude2 - longitude1);
    const double U1 = std::atan((1 - kFlattening) * std::tan(phi1));
    const double U2 = std::atan((1 - kFlattening) * std::tan(phi2));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double sinSigma = std::sqrt((cosU2 * sinLambda) * (cosU2 * sinLambda)
                                          + (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda)
                                                * (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
        if (sinSigma == 0)
            return 0; // the same point
        const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        const double sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        const double cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // Along the equator cosSqAlpha is 0 and the division has no meaning; 0 does no harm there,
        // since C and B, which multiply this term, are 0 too.
        const double cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
        const double C = kFlattening / 16 * cosSqAlpha * (4 + kFlattening * (4 - 3 * cosSqAlpha));
        const double previous = lambda;
        lambda = L + (1 - C) * kFlattening * sinAlpha
                         * (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // On the equator, 1 degree apart, lambda settles at L / (1 - kFlattening), A is 1 and B is
        // 0, so the result is kSemiMajorAxis * L, about 111319.5 m.
        if (std::abs(lambda - previous) < 1e-12) {
            const double uSq = cosSqAlpha * (kSemiMajorAxis * kSemiMajorAxis - kSemiMinorAxis * kSemiMinorAxis)
                               / (kSemiMinorAxis * kSemiMinorAxis);
            const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
            const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
            const double deltaSigma =
                B * sinSigma
                * (cos2SigmaM + B / 4 * (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)
                                         - B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma)
                                               * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            return kSemiMinorAxis * A * (sigma - deltaSigma);
        }
    }
    return greatCircleDistance(phi1, radians(longitude1), phi2, radians(longitude2));
}

} // namespace platform
