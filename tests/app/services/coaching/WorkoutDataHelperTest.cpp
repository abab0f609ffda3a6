/*
 * Checks the bridge between a workout and its GPS recording: permission, creation of provider and
 * route, stamping of fixes, current pace, and distances with the pauses taken out. The fixture
 * controls the clock, device model, permission and positioning source, and feeds fixes into the
 * system provider's location manager; they end up in the route stamped with the current step,
 * reach savePointBlock and bring the helper's total up to date. Recording has to be started before
 * fixes are delivered. Expected distances are built from the same geodesic and leg functions the
 * app uses, so they can be compared tightly.
 */
#include "app/services/coaching/WorkoutDataHelper.h"

#include "app/services/coaching/GPSProviderHelper.h"
#include "app/services/coaching/LocationExtension.h"
#include "app/services/coaching/SystemGpsProvider.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/app/Device.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/location/LocationManager.h"
#include "tests/app/services/coaching/GpsTestSupport.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

using kova::test::fixAt;
using kova::test::LogStoreFixture;
using kova::test::RecordingGpsListener;
using platform::Location;
using platform::LocationAuthorization;
using platform::LocationAuthorizationStatus;

constexpr double kStart = 1'700'000'000.0; // the fixture clock's start
constexpr double kLatitude = 52.0;
constexpr double kLongitude = 5.0;

// The latitude north of kLatitude that lies `miles` away along the meridian.
double latitudeMilesNorth(double miles)
{
    // Inverts geodesicDistance by bisection between 0 and 1 degree, so `miles` has to be shorter
    // than one degree of latitude, roughly 69. For 0.02 miles, about 32.2 m, the offset is about
    // 0.00029 degrees.
    const double metres = miles / GPSRoute::kMilesPerMetre;
    double low = 0;
    double high = 1;
    // 200 halvings go beyond what a double can resolve, so the loop needs no tolerance and the
    // tracks are exact enough for a check to 1e-9 miles.
    for (int i = 0; i < 200; ++i) {
        const double mid = (low + high) / 2;
        if (platform::geodesicDistance(kLatitude, kLongitude, kLatitude + mid, kLongitude) < metres)
            low = mid;
        else
            high = mid;
    }
    return kLatitude + low;
}

// `still` fixes at one spot, then `moving` fixes heading north evenly over
// `miles` (the first of them at that spot too); all 10 s apart from kStart.
QList<Location> track(int still, int moving, double miles, double speed)
{
    const double north = latitudeMilesNorth(miles) - kLatitude;
    QList<Location> fixes;
    for (int i = 0; i < still + moving; ++i) {
        // With still = 40 and moving = 60, i = 0 to 40 give step 0 and i = 99 gives step 59, so
        // the fraction ends at exactly 59 / 59 = 1.
        const int step = std::max(0, i - still);
        const double fraction = moving > 1 ? double(step) / double(moving - 1) : 0;
        Location fix = fixAt(kLatitude + north * fraction, kLongitude, kStart + 10.0 * i);
        fix.speed = speed;
        fixes.append(fix);
    }
    return fixes;
}

// Carries the set-up without a gtest base of its own, so that plain and parameterised fixtures can
// both mix it in; each of them has to call setUpGps and tearDownGps itself.
class WorkoutDataHelperTest : public LogStoreFixture
{
protected:
    void setUpGps()
    {
        openStore();
        LocationAuthorization::reset();
        // Fixes come only from deliver(): the machine's own positioning
        // service never takes part.
        platform::LocationManager::usePositionSourceForTests(
            [](QObject *) -> QGeoPositionInfoSource * { return nullptr; });
        // These tracks stand for fixes as a phone's service hands them over,
        // already smoothed: the bridge's arithmetic is checked on them as
        // they are (RunDistanceTest runs raw fixes through the smoothing).
        platform::LocationManager::setSmoothsFitnessFixes(false);
        // The presenter captures this, so tearDownGps has to remove it before the fixture is gone.
        SystemGpsProvider::setAlertPresenter(
            [this](const QString &title, const QString &, const QString &) { alerts.append(title); });
        // An empty model counts as a device with GPS; the cases for devices without it set their
        // own model before using the helper.
        platform::Device::setModelIdentifier({});
        UserDefaultsExtension::saveIsUseGPS(true);
        UserDefaultsExtension::saveIsUseMeters(false);
    }
    void tearDownGps()
    {
        helper.reset();
        platform::LocationManager::usePositionSourceForTests(std::nullopt);
        platform::LocationManager::setSmoothsFitnessFixes(true);
        SystemGpsProvider::setAlertPresenter({});
        LocationAuthorization::reset();
        platform::Device::setModelIdentifier({});
        closeStore();
    }

    // Creates the provider and route as the workout screen does, and starts
    // recording.
    void startRecording()
    {
        helper->startGPsByStatusDelegate(listener);
        helper->startRecordGpsRoute();
    }
    // Fixes as the device's location service reports them.
    void deliver(const QList<Location> &fixes)
    {
        // The provider exists only once startGPsByStatusDelegate has run, so that has to come
        // first. A failing ASSERT leaves only this method; the calling test goes on.
        auto system = GPSProviderHelper::checkAndGetSystemGpsProvider(helper->gpsProvider());
        ASSERT_TRUE(system);
        system->locationManager().deliverLocations(fixes);
    }

    std::shared_ptr<RecordingGpsListener> listener = std::make_shared<RecordingGpsListener>();
    std::shared_ptr<WorkoutDataHelper> helper = WorkoutDataHelper::create();
    QStringList alerts;
};

class WorkoutDataHelperGpsTest : public ::testing::Test, public WorkoutDataHelperTest
{
protected:
    void SetUp() override { setUpGps(); }
    void TearDown() override { tearDownGps(); }
};

// --- Without GPS ------------------------------------------------------------

struct NoGpsCase
{
    const char *name;
    bool useGps;
    const char *model;
};

void PrintTo(const NoGpsCase &c, std::ostream *os)
{
    *os << c.name;
}

class WorkoutDataHelperNoGps : public ::testing::TestWithParam<NoGpsCase>, public WorkoutDataHelperTest
{
protected:
    void SetUp() override { setUpGps(); }
    void TearDown() override { tearDownGps(); }
};

TEST_P(WorkoutDataHelperNoGps, CreatesNothingAndAnswersZero)
{
    UserDefaultsExtension::saveIsUseGPS(GetParam().useGps);
    platform::Device::setModelIdentifier(QString::fromLatin1(GetParam().model));
    // A log with an interval of type 2 is in place, so the zeros below come from the missing GPS
    // and not from a missing log.
    auto log = addLog(0, 1);
    auto exercise = log->createAndAddExercise();
    ASSERT_TRUE(exercise);
    exercise->setExerciseType(2);
    exercise->setExerciseEndTime(kStart + 60);
    helper->setWorkoutLog(log);

    EXPECT_FALSE(helper->isEnableGps());
    helper->savePointBlock = [](const Location &) { ADD_FAILURE() << "no fix without GPS"; };
    startRecording();
    helper->setExerciseType(2);
    helper->startGps();
    helper->setGPSRouteEndTime(kStart + 5);
    helper->removeGPSRouteEndTime();

    EXPECT_FALSE(helper->gpsProvider());
    EXPECT_FALSE(helper->gpsRoute());
    EXPECT_FALSE(helper->isStartGps());
    EXPECT_EQ(helper->exerciseType(), 2);
    EXPECT_EQ(helper->distanceByType(WorkoutDataHelper::kCompleteType), 0);
    EXPECT_EQ(helper->distanceByType(2), 0);
    EXPECT_EQ(helper->distanceByStartTime(kStart, kStart + 60), 0);
    EXPECT_EQ(helper->totalDistance(), 0);
    EXPECT_EQ(helper->currentPace(), 0);
    helper->stopRecordGpsRoute();
    helper->stopGps();
    EXPECT_EQ(LocationAuthorization::status(), LocationAuthorizationStatus::notDetermined) << "nobody was asked";
}

// The first row switches off the preference alone; the other two leave it on, so there the model
// decides.
INSTANTIATE_TEST_SUITE_P(Devices, WorkoutDataHelperNoGps,
                         ::testing::Values(NoGpsCase{"PreferenceOff", false, ""},
                                           NoGpsCase{"TabletWithoutGps", true, "iPad5,1"},
                                           NoGpsCase{"MusicPlayer", true, "iPod9,1"}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Provider, route and recording -----------------------------------------

TEST_F(WorkoutDataHelperGpsTest, StartsTheProviderForTheStatusDisplayAfterAskingPermission)
{
    ASSERT_TRUE(helper->isEnableGps());
    helper->startGPsByStatusDelegate(listener);

    ASSERT_TRUE(helper->gpsProvider());
    ASSERT_TRUE(helper->gpsRoute());
    EXPECT_EQ(helper->gpsRoute()->provider(), helper->gpsProvider());
    EXPECT_EQ(helper->gpsProvider()->statusDelegate(), listener);
    EXPECT_EQ(LocationAuthorization::status(), LocationAuthorizationStatus::authorizedWhenInUse);
    EXPECT_TRUE(helper->isStartGps());
    EXPECT_FALSE(helper->gpsRoute()->isStarted()) << "recording waits for the workout's start";

    helper->stopGps();
    EXPECT_FALSE(helper->isStartGps());
    helper->startGps();
    EXPECT_TRUE(helper->isStartGps());
}

TEST_F(WorkoutDataHelperGpsTest, APermissionThatCannotBeAskedForAgainIsExplainedToTheUser)
{
    // Set before the start, since that is when permission is asked for. A refusal brings up one
    // alert, yet the route is still created.
    LocationAuthorization::setStatus(LocationAuthorizationStatus::denied);
    helper->startGPsByStatusDelegate(listener);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(helper->gpsRoute());
}

TEST_F(WorkoutDataHelperGpsTest, RecordsFixesStampedWithTheStepAndHandsThemOn)
{
    QList<Location> saved;
    helper->savePointBlock = [&saved](const Location &fix) { saved.append(fix); };
    startRecording();
    helper->setExerciseType(3);
    const QList<Location> fixes = track(0, 4, 0.05, 3);
    deliver(fixes.mid(0, 2));
    // The type is stamped when a fix arrives: changing it between the two deliveries leaves the
    // first two fixes at 3 and marks only the later two with 1.
    helper->setExerciseType(1);
    deliver(fixes.mid(2, 2));

    const QList<Location> &points = helper->gpsRoute()->points();
    ASSERT_EQ(points.size(), 4);
    ASSERT_EQ(saved.size(), 4);
    const QList<QVariant> expectedTypes{qint64(3), qint64(3), qint64(1), qint64(1)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LocationExtension::exerciseType(points.at(i)), expectedTypes.at(i)) << i;
        EXPECT_EQ(LocationExtension::exerciseType(saved.at(i)), expectedTypes.at(i)) << i;
    }
    // Every fix brings the running total up to date.
    EXPECT_NEAR(helper->totalDistance(), 0.05, 1e-9);

    helper->stopRecordGpsRoute();
    EXPECT_FALSE(helper->isStartGps());
    EXPECT_EQ(helper->gpsRoute()->dataDelegate(), nullptr);
    // 100 s is later than the track's last fix at 30 s, so it is the stop, not an out-of-order
    // time, that keeps this fix out.
    deliver({fixAt(kLatitude, kLongitude, kStart + 100)});
    EXPECT_EQ(saved.size(), 4) << "nothing after the end";
}

TEST_F(WorkoutDataHelperGpsTest, ANewRecordingStartsWithoutAPace)
{
    startRecording();
    deliver(track(0, 10, 0.02, 3));
    ASSERT_GT(helper->currentPace(), 0);
    helper->startRecordGpsRoute();
    EXPECT_EQ(helper->currentPace(), 0);
    EXPECT_TRUE(helper->gpsRoute()->points().isEmpty());
}

// --- Pace ---------------------------------------------------------------------

struct PaceCase
{
    const char *name;
    int still;
    int moving;
    double miles;
    double speed;
    bool metric;
    // Seconds per mile, or per kilometre when metric is set; 0 stands for no pace.
    float expected;
    bool refused = false; // the route refuses these fixes on arrival
};

void PrintTo(const PaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class WorkoutDataHelperPace : public ::testing::TestWithParam<PaceCase>, public WorkoutDataHelperTest
{
protected:
    void SetUp() override { setUpGps(); }
    void TearDown() override { tearDownGps(); }
};

TEST_P(WorkoutDataHelperPace, ComesFromTheLatestFixesInSinglePrecision)
{
    const PaceCase &c = GetParam();
    UserDefaultsExtension::saveIsUseMeters(c.metric);
    startRecording();
    deliver(track(c.still, c.moving, c.miles, c.speed));
    // Tells the two causes of a zero apart: refused fixes never reach the route, while in the
    // other zero rows all fixes are recorded and still yield no pace.
    ASSERT_EQ(helper->gpsRoute()->points().size(), c.refused ? 0 : c.still + c.moving);
    if (c.expected == 0)
        EXPECT_EQ(helper->currentPace(), 0);
    else
        EXPECT_FLOAT_EQ(float(helper->currentPace()), c.expected);
}

// Ten fixes span nine gaps of 10 s, hence the 90 s; nine fixes would give 80 / 0.02 = 4000 if they
// were enough. One mile per hour is 0.44704 m/s, and the limit itself passes. A negative speed is
// recorded but gives no pace. With no distance covered the division would be by zero, so 0 is
// expected.
INSTANTIATE_TEST_SUITE_P(Tracks, WorkoutDataHelperPace,
                         ::testing::Values(
                             // 90 s over 0.02 mi.
                             PaceCase{"TenFixesPerMile", 0, 10, 0.02, 3, false, 4500.0f},
                             PaceCase{"TenFixesPerKilometre", 0, 10, 0.02, 3, true,
                                      4500.0f / 1.609344f}, // about 2796.2
                             PaceCase{"NineFixesAreTooFew", 0, 9, 0.02, 3, false, 0},
                             // 590 s over 0.1 mi in the last 60; all 100 would give 9900.
                             PaceCase{"OnlyTheLastSixtyFixesCount", 40, 60, 0.1, 3, false, 5900.0f},
                             PaceCase{"SlowerThanOneMilePerHour", 0, 10, 0.02, 0.44, false, 0},
                             PaceCase{"OneMilePerHourIsEnough", 0, 10, 0.02, 0.44704, false, 4500.0f},
                             PaceCase{"InvalidSpeed", 0, 10, 0.02, -1, false, 0},
                             PaceCase{"UnknownSpeed", 0, 10, 0.02, std::nan(""), false, 0, true},
                             PaceCase{"StandingStillIsNoPaceNotInfinity", 0, 10, 0, 3, false, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- Distances over a logged workout ------------------------------------------

class WorkoutDataHelperDistanceTest : public WorkoutDataHelperGpsTest
{
protected:
    void SetUp() override
    {
        WorkoutDataHelperGpsTest::SetUp();
        log = addLog(0, 1);
        ASSERT_TRUE(log);
        // The log and its pauses have to be there before the fixes are delivered, because each fix
        // updates the total with the pauses known by then.
        helper->setWorkoutLog(log);
        startRecording();
        // Paused 15..35 and 55..65, created out of time order: the log keeps
        // its events unordered anyway.
        for (const auto &[second, isPause] :
             QList<std::pair<double, bool>>{{65, false}, {15, true}, {55, true}, {35, false}}) {
            // The event takes its time from the clock, so the clock is moved for each one,
            // backwards too.
            m_clock.clock.setNow(kStart + second);
            ASSERT_TRUE(log->createAndAddPauseEventWithIsPause(isPause, 2));
        }
        // Nine fixes 10 s apart, 100 m legs.
        for (int i = 0; i < 9; ++i)
            fixes.append(fixAt(kLatitude + 0.0009 * i, kLongitude, kStart + 10.0 * i));
        deliver(fixes);
    }

    // The leg from fix i to fix i + 1.
    double leg(int i) const { return GPSRoute::caculateDistanceByPoins({fixes.at(i), fixes.at(i + 1)}); }

    void addExercise(qint32 type, double from, double to)
    {
        auto exercise = log->createAndAddExercise();
        ASSERT_TRUE(exercise);
        exercise->setExerciseType(type);
        exercise->setExerciseStartTime(kStart + from);
        exercise->setExerciseEndTime(kStart + to);
    }

    // The helper does not keep its log alive, so the fixture has to own it; the last test shows
    // the helper's log turning null once nobody does.
    std::shared_ptr<WorkoutLogRecord> log;
    QList<Location> fixes;
};

TEST_F(WorkoutDataHelperDistanceTest, TheWholeWorkoutLeavesOutThePausedStretches)
{
    // Counted: 0-10 before the first pause, 40-50 between the resume and the
    // next pause, 70-80 after the last resume.
    const double expected = leg(0) + leg(4) + leg(7);
    EXPECT_DOUBLE_EQ(helper->totalDistance(), expected) << "kept up to date by the last fix";
    EXPECT_DOUBLE_EQ(helper->distanceByType(WorkoutDataHelper::kCompleteType), expected);
    EXPECT_DOUBLE_EQ(helper->totalDistance(), expected);
}

TEST_F(WorkoutDataHelperDistanceTest, ATimeWindowLeavesOutThePausedStretches)
{
    // 5..45 takes 0-10 (the leg across its start) and nothing paused.
    EXPECT_DOUBLE_EQ(helper->distanceByStartTime(kStart + 5, kStart + 45), leg(0));
    // Leg 3 runs into the start at 40 but contains the resume at 35, so it does not count here.
    EXPECT_DOUBLE_EQ(helper->distanceByStartTime(kStart + 40, kStart + 80), leg(4) + leg(7));
}

TEST_F(WorkoutDataHelperDistanceTest, ATypeSumsItsIntervalsAndLeavesTheTotalAlone)
{
    addExercise(2, 0, 25);
    addExercise(1, 40, 55);
    addExercise(2, 55, 80);
    const double total = helper->totalDistance();

    // Type 2 gets leg 0 from its interval 0..25 and leg 7 from 55..80; the other legs there touch
    // a pause.
    EXPECT_DOUBLE_EQ(helper->distanceByType(2), leg(0) + leg(7));
    EXPECT_DOUBLE_EQ(helper->distanceByType(1), leg(4));
    EXPECT_EQ(helper->distanceByType(3), 0);
    EXPECT_EQ(helper->totalDistance(), total);
}

TEST_F(WorkoutDataHelperDistanceTest, WithoutItsLogNothingIsPausedAndNoIntervalIsKnown)
{
    // The interval does exist in the fixture's log, so the zero for type 2 below shows that the
    // helper has lost that log.
    addExercise(2, 0, 80);
    helper->setWorkoutLog(std::make_shared<WorkoutLogRecord>()); // gone at once
    EXPECT_EQ(helper->workoutLog(), nullptr);

    double all = 0;
    for (int i = 0; i < 8; ++i)
        all += leg(i);
    EXPECT_DOUBLE_EQ(helper->distanceByType(WorkoutDataHelper::kCompleteType), all);
    EXPECT_EQ(helper->distanceByType(2), 0);
    // Without a distance the pace is 0 and not 600 divided by zero.
    EXPECT_EQ(helper->paceByType(2, 600), 0);
}

} // namespace
