/*
 * Feeds made-up tracks, one fix at a time, to FitnessFixFilter and checks what comes out: a
 * position, or nothing for a fix that is dropped. The tracks are built in metres north of a fixed
 * point, and results are turned back into metres, so speeds and distances can be read straight
 * from the numbers. The filter carries state from fix to fix, so each test makes its own and the
 * order of the calls is part of the case. Covered are fixes that cannot be judged, implausible
 * jumps, restarts, a poor first fix, standing still and crossing the date line.
 */
#include "platform/location/FitnessFixFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::FitnessFixFilter;
using platform::Location;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kStartTime = 1'700'000'000.0;
// Degrees of latitude per metre near 52° north.
constexpr double kDegreesPerMetre = 1 / 111'250.0;

// Builds a fix on the meridian of 5° east. Speed and course are -1, which stands for not known, so
// a speed in the result must come from the filter. For example, fix(3, 1) lies 3 / 111,250, or
// about 0.000027 degrees, north of the start, one second on.
Location fix(double metresNorth, double seconds, double accuracy = 5)
{
    Location location;
    location.latitude = 52.0 + metresNorth * kDegreesPerMetre;
    location.longitude = 5.0;
    location.horizontalAccuracy = accuracy;
    location.timestamp = kStartTime + seconds;
    location.speed = -1;
    location.course = -1;
    return location;
}

// The inverse of the position part of fix(): metresNorth(fix(3, 1)) gives 3 again, within
// rounding.
double metresNorth(const Location &location)
{
    return (location.latitude - 52.0) / kDegreesPerMetre;
}

struct UnfilteredCase
{
    const char *name;
    double latitude;
    double accuracy;
    double timestamp;
};

class FitnessFixFilterUnfiltered : public ::testing::TestWithParam<UnfilteredCase>
{
};

// An unusable fix has to come out as it went in and must not disturb the track. The second half
// proves the latter: a normal fix sent afterwards is still judged against the first one.
TEST_P(FitnessFixFilterUnfiltered, PassesAFixItCannotJudgeUnchanged)
{
    const UnfilteredCase &c = GetParam();
    FitnessFixFilter filter;
    ASSERT_TRUE(filter.filter(fix(0, 0)));
    // Latitude, accuracy and time are all replaced below, so the 40 m given here has no effect;
    // only the longitude and the unknown speed and course remain from it.
    Location odd = fix(40, 1);
    odd.latitude = c.latitude;
    odd.horizontalAccuracy = c.accuracy;
    odd.timestamp = c.timestamp;
    odd.associatedValues.insert(QStringLiteral("kept"), 1);

    const std::optional<Location> passed = filter.filter(odd);
    ASSERT_TRUE(passed);
    // NaN is unequal to itself, so the NaN cases need isnan; a plain comparison would fail even
    // for an unchanged value.
    EXPECT_TRUE(std::isnan(c.latitude) ? std::isnan(passed->latitude) : passed->latitude == c.latitude);
    EXPECT_TRUE(std::isnan(c.accuracy) ? std::isnan(passed->horizontalAccuracy) : passed->horizontalAccuracy == c.accuracy);
    EXPECT_EQ(passed->associatedValues, odd.associatedValues);
    // The filter's own state is untouched: a fix a step on is still taken.
    const std::optional<Location> next = filter.filter(fix(3, 1));
    // Three metres in one second is well within reach of the fix at the start. Had the odd fix
    // become the reference, for instance at latitude 200, this one could not come out near the
    // start.
    ASSERT_TRUE(next);
    EXPECT_LT(std::abs(metresNorth(*next)), 5);
}

// Each row spoils one field and leaves the other two plausible, so a failure points to the check
// for that field.
INSTANTIATE_TEST_SUITE_P(
    Fixes, FitnessFixFilterUnfiltered,
    ::testing::Values(UnfilteredCase{"InvalidLatitude", 200, 5, kStartTime + 1},
                      UnfilteredCase{"NaNLatitude", kNaN, 5, kStartTime + 1},
                      UnfilteredCase{"NegativeAccuracy", 52.0, -1, kStartTime + 1},
                      UnfilteredCase{"NaNAccuracy", 52.0, kNaN, kStartTime + 1},
                      UnfilteredCase{"InfiniteAccuracy", 52.0, std::numeric_limits<double>::infinity(), kStartTime + 1},
                      UnfilteredCase{"NaNTime", 52.0, 5, kNaN}),
    [](const auto &info) { return std::string(info.param.name); });

// Only position and speed may differ from the raw fix; time, altitude, accuracies, course and
// attached values are compared on each of the 181 fixes. The track is 3 m/s for 180 s, so it ends
// at 540 m, and the filter's own speed must have settled at 3 by then.
TEST(FitnessFixFilterTest, KeepsWhatTheFixSaysAboutItselfAndGivesASpeedWhereItHasNone)
{
    FitnessFixFilter filter;
    Location last;
    // Long enough for the delivered track to catch up with the start.
    for (int second = 0; second <= 180; ++second) {
        Location raw = fix(3.0 * second, second);
        raw.altitude = 12.5;
        raw.verticalAccuracy = 4;
        raw.course = 0;
        raw.associatedValues.insert(QStringLiteral("step"), second);
        const std::optional<Location> out = filter.filter(raw);
        ASSERT_TRUE(out) << second;
        EXPECT_EQ(out->timestamp, raw.timestamp);
        EXPECT_EQ(out->horizontalAccuracy, 5);
        EXPECT_EQ(out->verticalAccuracy, 4);
        EXPECT_EQ(out->altitude, 12.5);
        EXPECT_EQ(out->course, 0);
        EXPECT_EQ(out->associatedValues, raw.associatedValues);
        last = *out;
    }
    EXPECT_NEAR(last.speed, 3, 0.1) << "the filter's speed for a source without one";
    EXPECT_NEAR(metresNorth(last), 540, 1);

    // The next step of the same run, 3 m and 1 s further on, so it is taken as normal and only the
    // reported speed is new.
    Location withSpeed = fix(543, 181);
    withSpeed.speed = 2.5;
    EXPECT_EQ(filter.filter(withSpeed)->speed, 2.5) << "the source's own speed is kept";
}

struct StepCase
{
    const char *name;
    double metres;
    double seconds;
    double accuracy; // of both fixes
    bool taken;
};

class FitnessFixFilterSteps : public ::testing::TestWithParam<StepCase>
{
};

// The first fix sets the reference and the second is the step being judged. Both get the same
// accuracy, so the allowance for inaccuracy is twice the value in the row.
TEST_P(FitnessFixFilterSteps, DropsAStepNoOneMakesOnFoot)
{
    const StepCase &c = GetParam();
    FitnessFixFilter filter;
    ASSERT_TRUE(filter.filter(fix(0, 0, c.accuracy)));
    EXPECT_EQ(filter.filter(fix(c.metres, c.seconds, c.accuracy)).has_value(), c.taken);
}

// The reach is 12 m per second plus both accuracies. One second at 5 m gives 12 + 10 = 22 m, so
// 21.9 passes and 22.1 does not. Thirty seconds give 360 + 10 = 370 m and an accuracy of 150 m
// gives 12 + 300 = 312 m, so 300 m passes in both. Without elapsed time only the 10 m of accuracy
// is left: 9 passes, while 11 with a time that runs backwards is dropped.
INSTANTIATE_TEST_SUITE_P(
    Steps, FitnessFixFilterSteps,
    // 12 m/s on foot at most, plus both accuracies.
    ::testing::Values(StepCase{"Sprint", 10, 1, 5, true}, StepCase{"JustWithinBothAccuracies", 21.9, 1, 5, true},
                      StepCase{"JustBeyond", 22.1, 1, 5, false}, StepCase{"AJump", 300, 1, 5, false},
                      StepCase{"FarButLongAgo", 300, 30, 5, true},
                      StepCase{"FarButVague", 300, 1, 150, true},
                      StepCase{"NoTimeToMove", 9, 0, 5, true}, StepCase{"NoTimeAndFar", 11, -5, 5, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FitnessFixFilterTest, AJumpIsDroppedAndTheRunGoesOnWhereItWas)
{
    FitnessFixFilter filter;
    std::optional<Location> last;
    for (int second = 0; second < 180; ++second)
        ASSERT_TRUE(last = filter.filter(fix(3.0 * second, second)));
    // The runner would be at 540 m, so this fix at 840 m is 303 m from the last one taken, at 537
    // m.
    EXPECT_FALSE(filter.filter(fix(3.0 * 180 + 300, 180)));
    const std::optional<Location> next = filter.filter(fix(3.0 * 181, 181));
    ASSERT_TRUE(next);
    // The last delivered fix belongs to second 179 and this one to second 181, so at 3 m/s they
    // must lie 6 m apart. A filter pulled towards the jump would give more.
    EXPECT_NEAR(metresNorth(*next) - metresNorth(*last), 6, 0.5) << "two seconds on, as if the jump never was";
}

TEST(FitnessFixFilterTest, AfterFiveJumpsInARowItStartsOverWhereTheFixesAreNow)
{
    // The receiver has moved on for real (on a bicycle, say, or the first fix
    // was the wrong one): the sixth fix out there is taken as it comes.
    FitnessFixFilter filter;
    ASSERT_TRUE(filter.filter(fix(0, 0)));
    // These fixes lie at 1015 to 1075 m. Even after five seconds the reach from the start is only
    // 5 × 12 + 10 = 70 m, so each of them is dropped.
    for (int second = 1; second <= 5; ++second)
        EXPECT_FALSE(filter.filter(fix(1000 + 15.0 * second, second))) << second;
    const std::optional<Location> restarted = filter.filter(fix(1090, 6));
    ASSERT_TRUE(restarted);
    // The tight tolerance shows that the restart takes the position as given, with no smoothing
    // towards the old track.
    EXPECT_NEAR(metresNorth(*restarted), 1090, 1e-6);
}

TEST(FitnessFixFilterTest, AVagueFirstFixFarOffAddsNoDistanceOnceTheFixesAreGood)
{
    // The run starts on a fix 100 m off with an accuracy of 100 m (the route
    // never records it), then good fixes of a runner at 3 m/s come in.
    FitnessFixFilter filter;
    // The first good fix is 103 m from here, within the 12 + 100 + 5 = 117 m allowed, so it is
    // accepted and not treated as a jump. The filter then has to get away from the vague start
    // without delivering that way as movement.
    ASSERT_TRUE(filter.filter(fix(-100, 0, 100)));
    QList<Location> delivered;
    for (int second = 1; second <= 120; ++second) {
        const std::optional<Location> out = filter.filter(fix(3.0 * second, second));
        ASSERT_TRUE(out) << second;
        delivered.append(*out);
    }
    double travelled = 0;
    for (int i = 1; i < delivered.size(); ++i)
        travelled += delivered[i - 1].distanceFromLocation(delivered[i]);
    // The 120 good fixes span 119 steps of 3 m, or 357 m. Counting the way from the vague fix
    // would add about 100 m, far outside the tolerance of 10.
    EXPECT_NEAR(travelled, 3.0 * 119, 10) << "not the way from the vague fix as well";
    EXPECT_NEAR(metresNorth(delivered.last()), 360, 5);
}

// The offsets differ by at most 8 m from one second to the next, so none is dropped as a jump. The
// comparison with the first position is exact: the position must be held while standing still, as
// small movements would add up to distance over time.
TEST(FitnessFixFilterTest, StandingStillTheDeliveredPositionDoesNotMove)
{
    FitnessFixFilter filter;
    // Jitter of a few metres around one spot.
    const double offsets[] = {0, 3, -2, 4, -4, 1, -3, 2, 0, -1, 3, -2};
    QList<double> delivered;
    for (int second = 0; second < 60; ++second) {
        const std::optional<Location> out = filter.filter(fix(offsets[second % 12], second));
        ASSERT_TRUE(out);
        delivered.append(metresNorth(*out));
    }
    for (int second = 1; second < 60; ++second)
        EXPECT_EQ(delivered[second], delivered[0]) << second;
    EXPECT_LT(std::abs(delivered[0]), 5);
}

// The start is 0.0002 degrees, about 22 m, short of the line, so at 3 m/s the eighth second (24 m)
// is the first one beyond it. From there the raw longitude jumps from near 180 to near -180, and a
// filter that averaged the plain numbers would land far away.
TEST(FitnessFixFilterTest, ARunAcrossTheDateLineStaysOnTheSpot)
{
    FitnessFixFilter filter;
    for (int second = 0; second < 20; ++second) {
        Location raw = fix(0, second);
        // On the equator a degree of longitude is about 111,320 m, which is what the step below
        // divides by.
        raw.latitude = 0;
        double longitude = 179.9998 + 3.0 * second / 111'320.0;
        raw.longitude = longitude > 180 ? longitude - 360 : longitude;
        const std::optional<Location> out = filter.filter(raw);
        ASSERT_TRUE(out) << second;
        const double apart = platform::geodesicDistance(out->latitude, out->longitude, raw.latitude, raw.longitude);
        EXPECT_LT(apart, 20) << second; // not the way round the world
        // The filter may work past 180 internally, but what it delivers has to be wrapped back
        // into the normal range.
        EXPECT_LE(std::abs(out->longitude), 180);
    }
}

} // namespace
