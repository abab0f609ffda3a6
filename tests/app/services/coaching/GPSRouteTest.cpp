/*
 * Checks how a GPSRoute records fixes, splits them at pauses and adds up distance in miles. The
 * fixture joins a route to a FeedProvider, so a fix given to feed goes through the provider to the
 * route, which refuses it or stores it and hands it to its listener. A manual clock supplies the
 * time at which recording starts and ends, and tests write times as seconds after kStart. Expected
 * distances mostly come from the static measuring functions, applied to the same fixes.
 */
#include "app/services/coaching/GPSRoute.h"
#include "app/services/coaching/LocationExtension.h"
#include "app/services/coaching/MockGpsProvider.h"
#include "platform/dispatch/ManualClock.h"
#include "tests/app/services/coaching/GpsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

using kova::test::fixAt;
using kova::test::RecordingGpsListener;
using platform::Location;

// Whole seconds of this size are exact in a double, so subtracting kStart in seconds() gives back
// the very numbers a test wrote and lists can be compared with ==.
constexpr double kStart = 1'700'000'000.0;

// Fixes heading north, 100 m apart in latitude order, at the given seconds.
QList<Location> fixesAt(const QList<double> &seconds)
{
    // Position depends on the index alone: the third fix lies at latitude 52.0018 whatever its
    // second, so changing the times does not change the legs.
    QList<Location> fixes;
    for (qsizetype i = 0; i < seconds.size(); ++i)
        fixes.append(fixAt(52.0 + 0.0009 * double(i), 5.0, kStart + seconds.at(i)));
    return fixes;
}

GpsPauseEvent pause(double second) { return {true, kStart + second}; }
GpsPauseEvent resume(double second) { return {false, kStart + second}; }

QList<double> seconds(const QList<Location> &fixes)
{
    QList<double> result;
    for (const Location &fix : fixes)
        result.append(fix.timestamp - kStart);
    return result;
}

// A provider the test feeds by hand.
class FeedProvider : public GpsProvider
{
public:
    void feed(const Location &location) { sendData(location); }
    int starts = 0;
    void startGpsTracking() override
    {
        // Only a start that finds tracking off is counted, so starts shows real restarts rather
        // than repeated calls.
        if (isStartGps())
            return;
        ++starts;
        GpsProvider::startGpsTracking();
    }
};

class GPSRouteTest : public testing::Test
{
protected:
    // Members are built in this order and released in reverse: the clock is in place before the
    // provider and route exist, and the route needs the provider to be built.
    platform::ScopedManualClock clock{kStart};
    std::shared_ptr<FeedProvider> provider = std::make_shared<FeedProvider>();
    std::shared_ptr<GPSRoute> route = GPSRoute::initWithProvider(provider);
};

TEST_F(GPSRouteTest, SplitsAtThePauseAndResumeWithoutMovingAFixBack)
{
    // A 0, B 10, C 15 (the pause itself), D 20, E 25 (the resume itself), F 40.
    const auto split = GPSRoute::spliteRouteByPauseEvent(pause(15), resume(25), fixesAt({0, 10, 15, 20, 25, 40}));
    // A fix at the very second of an event belongs to the active side: 15 closes before, 25 opens
    // after, and only 20 is left for during.
    EXPECT_EQ(seconds(split.before), (QList<double>{0, 10, 15}));
    EXPECT_EQ(seconds(split.during), (QList<double>{20}));
    EXPECT_EQ(seconds(split.after), (QList<double>{25, 40}));

    const auto open = GPSRoute::spliteRouteByPauseEvent(pause(15), std::nullopt, fixesAt({0, 20, 99}));
    EXPECT_EQ(seconds(open.during), (QList<double>{20, 99}));
    EXPECT_TRUE(open.after.isEmpty());
}

TEST_F(GPSRouteTest, NormalisedEventsAlternateStartingWithAPause)
{
    // The leading resume has no pause to end and is dropped. Of repeated events the earliest
    // stays, so 2 wins over 3 and 4 over 5. The pause at 6 stays open.
    const auto events = GPSRoute::formatPauseEvents(
        {resume(1), pause(2), pause(3), resume(4), resume(5), pause(6)});
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(events.at(0).isPause);
    EXPECT_EQ(events.at(0).eventTime, kStart + 2);
    EXPECT_FALSE(events.at(1).isPause);
    EXPECT_EQ(events.at(1).eventTime, kStart + 4);
    EXPECT_EQ(events.at(2).eventTime, kStart + 6);
    EXPECT_TRUE(GPSRoute::formatPauseEvents({pause(1)}).isEmpty());
}

TEST_F(GPSRouteTest, PausedStretchesAddNothingToTheTotal)
{
    route->startRoute();
    for (const Location &fix : fixesAt({0, 10, 20, 30, 40}))
        provider->feed(fix);
    const QList<Location> &p = route->points();
    const double ab = GPSRoute::caculateDistanceByPoins({p.at(0), p.at(1)});
    const double de = GPSRoute::caculateDistanceByPoins({p.at(3), p.at(4)});

    // The fixes at 0 and 10 form one segment, those at 30 and 40 the other. The legs from 10 to 20
    // and from 20 to 30 touch the paused fix and count in neither.
    EXPECT_DOUBLE_EQ(route->caculateTotalDistanceByPauseEvents({pause(15), resume(25)}), ab + de);
    EXPECT_EQ(route->gpsRoutes().size(), 2);
    // value(0) gives an empty list if no paused stretch was saved, so the comparison fails instead
    // of reading out of range.
    EXPECT_EQ(seconds(route->pauseRoutes().value(0)), QList<double>{20});

    // An unresumed pause leaves out everything after it (E at 40 here); a lone
    // event is no pause at all.
    EXPECT_DOUBLE_EQ(route->caculateTotalDistanceByPauseEvents({pause(15), resume(25), pause(35)}), ab);
    // All four legs count. The tolerance of 0.001 miles, about 1.6 m, covers the 0.4 m by which
    // they exceed 400 m.
    EXPECT_NEAR(route->caculateTotalDistanceByPauseEvents({pause(15)}), 400 * GPSRoute::kMilesPerMetre, 0.001);
    EXPECT_DOUBLE_EQ(route->distance(), route->caculateTotalDistanceByPauseEvents({}));
    // 100.1 m a leg, in miles with the app's factor.
    EXPECT_NEAR(ab, 100.1 * 0.000621371204033494, 1e-4);
    EXPECT_DOUBLE_EQ(GPSRoute::caculateTimeByPoins(p), 40);
}

TEST_F(GPSRouteTest, TheRunningTotalMatchesMeasuringTheWholeRouteAgain)
{
    // Fixes in a zigzag, so no two legs are alike; two pauses, the second
    // one still open.
    QList<Location> fixes;
    for (int i = 0; i < 40; ++i)
        fixes.append(fixAt(52.0 + 0.0004 * i, 5.0 + 0.0003 * (i % 3), kStart + 5.0 * i));
    const QList<GpsPauseEvent> events{pause(42), resume(71), pause(150)};

    route->startRoute();
    for (qsizetype i = 0; i < fixes.size(); ++i) {
        provider->feed(fixes.at(i));
        const QList<Location> sofar = fixes.mid(0, i + 1);
        const double expected = i == 0 ? 0 : GPSRoute::caculateDistanceByPoins(sofar);
        // Compared without tolerance. Floating-point sums depend on the order of addition, so the
        // running total must add the same legs in the same order as a full measurement.
        ASSERT_EQ(route->caculateTotalDistanceByPauseEvents({}), expected) << "after fix " << i;
        // The last nine fixes begin at index i - 8: for i = 20 they are 12 to 20. Until nine have
        // arrived, all of them are measured.
        ASSERT_EQ(route->distanceOfLastPoints(9), GPSRoute::caculateDistanceByPoins(sofar.mid(std::max<qsizetype>(0, i - 8))));
        ASSERT_EQ(route->timeOfLastPoints(9), GPSRoute::caculateTimeByPoins(sofar.mid(std::max<qsizetype>(0, i - 8))));
    }
    auto copy = GPSRoute::initWithProvider(std::make_shared<FeedProvider>());
    // This second route has recorded nothing, so its total and segments come from the passed
    // points alone and can check the route that took the fixes one by one.
    const double expected = copy->caculateTotalDistanceByGpsPoints(route->points(), events, true);
    EXPECT_EQ(route->caculateTotalDistanceByPauseEvents(events), expected);
    ASSERT_EQ(route->gpsRoutes().size(), copy->gpsRoutes().size());
    for (qsizetype i = 0; i < copy->gpsRoutes().size(); ++i)
        EXPECT_EQ(seconds(route->gpsRoutes().at(i)), seconds(copy->gpsRoutes().at(i)));
    ASSERT_EQ(route->pauseRoutes().size(), 2);
    // Fixes come every 5 seconds, so the pause from 42 to 71 holds 45 to 70.
    EXPECT_EQ(seconds(route->pauseRoutes().at(0)), (QList<double>{45, 50, 55, 60, 65, 70}));
    EXPECT_EQ(seconds(route->pauseRoutes().at(1)), seconds(copy->pauseRoutes().at(1)));

    // A new start measures only the fixes of the new recording.
    route->startRoute();
    const QList<Location> again = fixesAt({200, 210, 220});
    for (const Location &fix : again)
        provider->feed(fix);
    EXPECT_EQ(route->caculateTotalDistanceByPauseEvents({}), GPSRoute::caculateDistanceByPoins(again));
    EXPECT_EQ(route->distanceOfLastPoints(60), GPSRoute::caculateDistanceByPoins(again));
}

TEST_F(GPSRouteTest, TheDistanceOfOneExerciseCountsTheLegThatCrossesItsStart)
{
    route->startRoute();
    const QList<Location> fixes = fixesAt({5, 15, 25, 35, 45});
    for (const Location &fix : fixes)
        provider->feed(fix);
    // The window from 10 to 40 holds the fixes at 15, 25 and 35. The leg from 5 to 15 crosses the
    // start and counts whole; the leg from 35 to 45 crosses the end and is left out.
    const double expected = GPSRoute::caculateDistanceByPoins(fixes.mid(0, 4));
    EXPECT_DOUBLE_EQ(route->caculateDistanceByStartTime(kStart + 10, kStart + 40, {}), expected);
    EXPECT_DOUBLE_EQ(route->caculateDistanceByStartTime(std::nullopt, std::nullopt, {}),
                     GPSRoute::caculateDistanceByPoins(fixes));
    EXPECT_TRUE(route->gpsRoutes().isEmpty()); // windows never save segments
}

TEST_F(GPSRouteTest, RecordsOnlyFixesInsideTheRecordingWindowStampedWithTheExercise)
{
    auto listener = std::make_shared<RecordingGpsListener>();
    route->setDataDelegate(listener);
    // Must come before startRoute, which takes the start time from the clock; the fix at 9 is then
    // a second too early.
    clock.clock.setNow(kStart + 10);
    route->startRoute();
    EXPECT_TRUE(route->isStarted());
    route->setExerciseType(2);

    provider->feed(fixAt(52, 5, kStart + 9));  // before the start
    provider->feed(fixAt(52, 5, kStart + 10)); // exactly at the start
    route->setGPSRouteEndTime(kStart + 20);
    provider->feed(fixAt(52, 5, kStart + 20)); // exactly at the end
    provider->feed(fixAt(52, 5, kStart + 21));
    route->removeGPSRouteEndTime();
    provider->feed(fixAt(52, 5, kStart + 22));

    // Both bounds are inclusive. The fix at 21 was refused while the end stood at 20, and removing
    // the end lets in 22 without bringing 21 back.
    EXPECT_EQ(seconds(route->points()), (QList<double>{10, 20, 22}));
    EXPECT_EQ(LocationExtension::exerciseType(route->points().at(0)), QVariant(qint64(2)));
    EXPECT_EQ(listener->fixes.size(), 3);

    clock.clock.setNow(kStart + 30);
    route->endRoute();
    EXPECT_FALSE(route->isStarted());
    EXPECT_FALSE(provider->isStartGps());
    EXPECT_EQ(route->endTime(), kStart + 30);
    // 25 lies between the start at 10 and the end at 30, so the time window alone would not keep
    // this fix out.
    provider->feed(fixAt(52, 5, kStart + 25)); // detached: nothing arrives
    EXPECT_EQ(route->points().size(), 3);
    EXPECT_EQ(route->caculateTotalDistanceByPauseEvents({}), 0); // all at one spot
}

// One number of a fix that the location service got wrong.
struct BrokenNumber
{
    const char *name;
    // A pointer to member lets one test body overwrite whichever number the case names.
    double Location::*field;
    double value;
};

class GPSRouteBrokenFixTest : public GPSRouteTest, public testing::WithParamInterface<BrokenNumber>
{
};

TEST_P(GPSRouteBrokenFixTest, IsRefusedOnArrival)
{
    auto listener = std::make_shared<RecordingGpsListener>();
    route->setDataDelegate(listener);
    route->startRoute();
    const QList<Location> fixes = fixesAt({0, 10, 20});
    provider->feed(fixes.at(0));
    Location broken = fixes.at(1);
    broken.*(GetParam().field) = GetParam().value;
    // One bad number refuses the whole fix. Sent between two good ones, it shows that recording
    // goes on and that the next leg runs straight from 0 to 20; a NaN added to the total would
    // make every later sum NaN.
    provider->feed(broken);
    provider->feed(fixes.at(2));

    EXPECT_EQ(seconds(route->points()), (QList<double>{0, 20}));
    EXPECT_EQ(listener->fixes.size(), 2);
    EXPECT_DOUBLE_EQ(route->caculateTotalDistanceByPauseEvents({}),
                     GPSRoute::caculateDistanceByPoins({fixes.at(0), fixes.at(2)}));
}

// NaN compares false with every bound, so a check such as x < low || x > high does not catch it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The lambda turns name into the test's suffix, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Numbers, GPSRouteBrokenFixTest,
    testing::Values(BrokenNumber{"LatitudeNaN", &Location::latitude, kNaN},
                    BrokenNumber{"LongitudeInfinite", &Location::longitude, kInf},
                    BrokenNumber{"AltitudeNaN", &Location::altitude, kNaN},
                    BrokenNumber{"AltitudeInfinite", &Location::altitude, -kInf},
                    BrokenNumber{"HorizontalAccuracyNaN", &Location::horizontalAccuracy, kNaN},
                    BrokenNumber{"VerticalAccuracyInfinite", &Location::verticalAccuracy, kInf},
                    BrokenNumber{"SpeedNaN", &Location::speed, kNaN},
                    BrokenNumber{"SpeedInfinite", &Location::speed, kInf},
                    BrokenNumber{"CourseNaN", &Location::course, kNaN},
                    BrokenNumber{"TimestampNaN", &Location::timestamp, kNaN}),
    [](const testing::TestParamInfo<BrokenNumber> &info) { return std::string(info.param.name); });

TEST_F(GPSRouteTest, APermissionGrantedWhileRecordingRestartsTheProvider)
{
    // An approval before recording has begun must leave the provider off.
    route->didApprovedPermisson();
    EXPECT_EQ(provider->starts, 0);
    route->startRoute();
    // Stops the provider without telling the route, which still counts as recording. Without this
    // line the guard in FeedProvider would return early and starts would stay at 1.
    provider->stopGpsTracking();
    route->didApprovedPermisson();
    EXPECT_EQ(provider->starts, 2);
    EXPECT_TRUE(route->gpsDataEntity()->gpsData.isEmpty());
}

TEST_F(GPSRouteTest, RecordsAReplayedRoute)
{
    auto mock = std::make_shared<MockGpsProvider>(QStringLiteral("ifs_good"));
    auto replayed = GPSRoute::initWithProvider(mock);
    replayed->startRoute();
    clock.clock.advance(60);
    // One fix at the start and one for each of the 60 seconds make 61.
    EXPECT_EQ(replayed->points().size(), 61);
    // The division turns miles back into metres, so the bound is 80 m.
    EXPECT_GT(replayed->caculateTotalDistanceByPauseEvents({}) / GPSRoute::kMilesPerMetre, 80);
    replayed->endRoute();
    // Ending the route must also end the replay; a timer left pending here would mean it is still
    // scheduled.
    EXPECT_EQ(clock.clock.pendingTimerCount(), 0);
}

} // namespace
