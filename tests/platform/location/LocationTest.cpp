/*
 * Measures distances between pairs of coordinates and checks which coordinates count as valid. A
 * table of cases feeds one parameterised test, which compares both directions of a pair with the
 * same reference in metres. Plain asserts at the limits cover the valid ranges.
 */
#include "platform/location/Location.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::Location;

Location point(double latitude, double longitude)
{
    Location location;
    location.latitude = latitude;
    location.longitude = longitude;
    return location;
}

struct DistanceCase
{
    const char *name;
    Location from;
    Location to;
    double metres;
    // Metres of allowed error, set per case: 0.01 for one degree at the equator, but 50000 for the
    // nearly antipodal pair, about 0.25% of its 19936 km.
    double tolerance;
};

class LocationDistanceTest : public testing::TestWithParam<DistanceCase>
{
};

// Reference values from the WGS-84 geodesic (GeographicLib).
INSTANTIATE_TEST_SUITE_P(
    Geodesic, LocationDistanceTest,
    testing::Values(
        DistanceCase{"SamePoint", point(52.36, 4.87), point(52.36, 4.87), 0.0, 1e-9},
        DistanceCase{"OneDegreeOfLatitudeAtTheEquator", point(0, 0), point(1, 0), 110574.389, 0.01},
        DistanceCase{"OneDegreeOfLongitudeAtTheEquator", point(0, 0), point(0, 1), 111319.491, 0.01},
        DistanceCase{"ShortRunningLeg", point(52.3601, 4.8722), point(52.3610, 4.8722), 100.1, 0.1},
        DistanceCase{"NearlyAntipodalPoints", point(0, 0), point(0.5, 179.7), 19936288.6, 50000}),
    [](const testing::TestParamInfo<DistanceCase> &info) { return std::string(info.param.name); });

TEST_P(LocationDistanceTest, MatchesTheEllipsoidAndIsSymmetric)
{
    const DistanceCase &c = GetParam();
    EXPECT_NEAR(c.from.distanceFromLocation(c.to), c.metres, c.tolerance);
    EXPECT_NEAR(c.to.distanceFromLocation(c.from), c.metres, c.tolerance);
}

TEST(LocationTest, ValidCoordinatesStayWithinTheirRanges)
{
    EXPECT_TRUE(point(90, -180).hasValidCoordinate());
    EXPECT_FALSE(point(90.0001, 0).hasValidCoordinate());
    EXPECT_FALSE(point(0, 180.5).hasValidCoordinate());
    // NaN compares false with both limits, so a check that looks for values outside the range
    // would accept it.
    EXPECT_FALSE(point(std::numeric_limits<double>::quiet_NaN(), 0).hasValidCoordinate());
}

} // namespace
