#pragma once

#include "tests/support/SimulatedCourse.h"

#include <QList>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace kova::test {

// What a receiver gets wrong, drawn from a seeded generator so a case always
// sees the same fixes.
struct SimulatedGpsNoise
{
    double sigma = 0;              // metres of error on each axis
    double correlationSeconds = 0; // 0: independent per fix; else the error drifts with this time constant
    double poorShare = 0;          // share of fixes reported with an accuracy of 60 to 150 m, and as far off
    double accuracy = 5;           // the accuracy the other fixes report
    int jumpAtFix = -1;            // this one fix lies `jumpMetres` east of where it should
    double jumpMetres = 0;
    std::uint64_t seed = 1;
};

// One fix as a receiver would report it.
struct SimulatedFix
{
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0; // metres
    double timestamp = 0; // seconds since 1970
};

// The course's start on the map.
inline constexpr double kSimulatedStartLatitude = 52.0;
inline constexpr double kSimulatedStartLongitude = 5.0;

// Latitude and longitude of a point `east` and `north` metres from the
// course's start (a sphere of the mean Earth radius is plenty for a course).
inline std::pair<double, double> simulatedCoordinate(double east, double north)
{
    constexpr double kEarthRadius = 6'371'000.0;
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    const double latitude = kSimulatedStartLatitude + north / kEarthRadius * kDegrees;
    const double longitude = kSimulatedStartLongitude
                             + east / (kEarthRadius * std::cos(kSimulatedStartLatitude / kDegrees)) * kDegrees;
    return {latitude, longitude};
}

// The fixes a receiver reports for `positions`, the first stamped `startTimestamp`.
inline QList<SimulatedFix> simulateFixes(const QList<CoursePosition> &positions, const SimulatedGpsNoise &noise,
                                         double startTimestamp)
{
    std::mt19937_64 random(noise.seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    // A first-order Gauss-Markov error keeps its spread `sigma` while it drifts.
    const double keep = noise.correlationSeconds > 0 ? std::exp(-1.0 / noise.correlationSeconds) : 0.0;
    const double fresh = std::sqrt(1 - keep * keep);
    double errorEast = noise.sigma * normal(random);
    double errorNorth = noise.sigma * normal(random);

    QList<SimulatedFix> fixes;
    for (int i = 0; i < positions.size(); ++i) {
        if (i > 0) {
            errorEast = keep * errorEast + fresh * noise.sigma * normal(random);
            errorNorth = keep * errorNorth + fresh * noise.sigma * normal(random);
        }
        double east = positions[i].east + errorEast;
        double north = positions[i].north + errorNorth;
        double accuracy = noise.accuracy;
        if (noise.poorShare > 0 && uniform(random) < noise.poorShare) {
            accuracy = 60 + 90 * uniform(random);
            east = positions[i].east + accuracy / std::numbers::sqrt2 * normal(random);
            north = positions[i].north + accuracy / std::numbers::sqrt2 * normal(random);
        }
        if (i == noise.jumpAtFix)
            east += noise.jumpMetres;
        const auto [latitude, longitude] = simulatedCoordinate(east, north);
        fixes.append({latitude, longitude, accuracy, startTimestamp + positions[i].seconds});
    }
    return fixes;
}

} // namespace kova::test
