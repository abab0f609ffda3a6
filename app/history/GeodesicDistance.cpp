/*
 * Works out the length in metres between two points given in degrees by iterating on an auxiliary
 * sphere until the longitude difference there settles. Identical points leave early with 0, and
 * the ellipsoid's series corrections are applied only in the round that converges. If 200 rounds
 * pass without that, the same points go to a haversine on a sphere instead. No state is kept
 * between calls.
 */
#include "app/history/GeodesicDistance.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kSemiMajorAxis = 6378137.0;         // a
constexpr double kFlattening = 1 / 298.257223563;    // f
constexpr double kSemiMinorAxis = kSemiMajorAxis * (1 - kFlattening);
constexpr double kMeanRadius = 6371008.8;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double haversine(double phi1, double lambda1, double phi2, double lambda2)
{
    const double dPhi = phi2 - phi1;
    const double dLambda = lambda2 - lambda1;
    const double h = std::sin(dPhi / 2) * std::sin(dPhi / 2)
        + std::cos(phi1) * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
    // For opposite points rounding can push the root just above 1, where asin gives NaN; the clamp
    // caps the result at half the circumference.
    return 2 * kMeanRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

} // namespace

double geodesicDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double phi1 = radians(latitude1);
    const double phi2 = radians(latitude2);
    // The difference is not wrapped: from 179 to -179 it is -358 degrees. That acts as 2 degrees,
    // because the formulas use lambda only through its sine and cosine.
    const double L = radians(longitude2 - longitude1);
    if (latitude1 == latitude2 && longitude1 == longitude2)
        return 0;

    // Reduced latitudes, which carry the points onto the auxiliary sphere: 45 degrees becomes
    // about 44.90.
    const double U1 = std::atan((1 - kFlattening) * std::tan(phi1));
    const double U2 = std::atan((1 - kFlattening) * std::tan(phi2));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double a = cosU2 * sinLambda;
        const double b = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(a * a + b * b);
        if (sinSigma == 0)
            return 0; // coincident points
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cos2Alpha = 1 - sinAlpha * sinAlpha;
        // Along the equator sinAlpha is 1 or -1, so cos2Alpha is 0 and the quotient would be 0/0,
        // a NaN that would spread into lambda.
        cos2SigmaM = cos2Alpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cos2Alpha : 0; // equatorial line
        const double C = kFlattening / 16 * cos2Alpha * (4 + kFlattening * (4 - 3 * cos2Alpha));
        const double previous = lambda;
        lambda = L + (1 - C) * kFlattening * sinAlpha
            * (sigma + C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // 1e-12 radians is about 6 micrometres at the equator.
        if (std::fabs(lambda - previous) < 1e-12) {
            const double uSquared = cos2Alpha * (kSemiMajorAxis * kSemiMajorAxis - kSemiMinorAxis * kSemiMinorAxis)
                / (kSemiMinorAxis * kSemiMinorAxis);
            const double A = 1 + uSquared / 16384 * (4096 + uSquared * (-768 + uSquared * (320 - 175 * uSquared)));
            const double B = uSquared / 1024 * (256 + uSquared * (-128 + uSquared * (74 - 47 * uSquared)));
            const double deltaSigma = B * sinSigma
                * (cos2SigmaM + B / 4
                       * (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)
                          - B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
            return kSemiMinorAxis * A * (sigma - deltaSigma);
        }
    }
    return haversine(phi1, radians(longitude1), phi2, radians(longitude2));
}
