/*
 * Plays simulated GPS fixes of courses of known length through the workout bridge and compares the
 * distance it records with the course's own. The fixture puts a scripted position source where the
 * location manager would take a real one, and recordedMetres builds a bridge, starts it and
 * reports the fixes into that source. The parameterised suite pairs course shapes with kinds of
 * noise, while two further tests look at a runner standing still and at the setting that switches
 * smoothing off. The bridge of the latest recording stays in the fixture, so a test can read its
 * route afterwards.
 */
#include "app/base/AppSettings.h"
#include "app/services/coaching/GPSRoute.h"
#include "app/services/coaching/SystemGpsProvider.h"
#include "app/services/coaching/WorkoutDataHelper.h"
#include "app/program/startup/WorkoutStartupWiring.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/app/Device.h"
#include "platform/codec/PropertyList.h"
#include "platform/foundation/AppFolders.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/location/Location.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/location/LocationManager.h"
#include "tests/app/services/coaching/GpsTestSupport.h"
#include "tests/support/ScriptedPositionSource.h"
#include "tests/support/SimulatedGpsNoise.h"
#include "tests/support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using kova::test::CoursePosition;
using kova::test::RecordingGpsListener;
using kova::test::SimulatedCourse;
using kova::test::SimulatedFix;
using kova::test::SimulatedGpsNoise;
using platform::LocationAuthorization;

// In seconds. The manual clock starts here and the simulated fixes are stamped from here on, so
// both agree on when the run began.
constexpr double kRunStart = 1'700'000'000.0;
constexpr double kRunningSpeed = 2.8; // metres per second
constexpr double kCourseMetres = 5000;

// The course's own length: its positions measured as the route measures fixes.
double courseLength(const QList<CoursePosition> &positions)
{
    // Fewer than two positions leave the loop unentered and give a length of 0.
    double metres = 0;
    for (int i = 1; i < positions.size(); ++i) {
        // Positions are offsets to the east and north. They become coordinates first, so that
        // course and recording are measured with the same geodesic formula and a difference comes
        // from the recording alone.
        const auto [latitude1, longitude1] = kova::test::simulatedCoordinate(positions[i - 1].east, positions[i - 1].north);
        const auto [latitude2, longitude2] = kova::test::simulatedCoordinate(positions[i].east, positions[i].north);
        metres += platform::geodesicDistance(latitude1, longitude1, latitude2, longitude2);
    }
    return metres;
}

// A workout's GPS as the run engine has it: the bridge with its system
// provider and route, fed by a scripted positioning source.
class RunDistanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        LocationAuthorization::reset();
        // The callback stores the source it creates in the fixture, which is how recordedMetres
        // gets hold of it.
        platform::LocationManager::usePositionSourceForTests([this](QObject *parent) -> QGeoPositionInfoSource * {
            source = new kova::test::ScriptedPositionSource(parent);
            return source;
        });
        // Swallows permission alerts.
        SystemGpsProvider::setAlertPresenter([](const QString &, const QString &, const QString &) {});
        platform::Device::setModelIdentifier({});
        // Saved after resetAppData, so the reset cannot undo it.
        UserDefaultsExtension::saveIsUseGPS(true);
    }
    void TearDown() override
    {
        helper.reset();
        // The callback captures this fixture, so it must be withdrawn before the fixture is
        // destroyed.
        platform::LocationManager::usePositionSourceForTests(std::nullopt);
        SystemGpsProvider::setAlertPresenter({});
        LocationAuthorization::reset();
    }

    // Records a workout of `fixes` on a new bridge and answers its distance
    // in metres.
    double recordedMetres(const QList<SimulatedFix> &fixes)
    {
        // Cleared so that the check below proves this bridge asked for a source of its own; the
        // pointer of an earlier recording would pass it too.
        source = nullptr;
        // Replaces the bridge of the previous recording, so distances of successive calls do not
        // add up.
        helper = WorkoutDataHelper::create();
        helper->startGPsByStatusDelegate(listener);
        helper->startRecordGpsRoute();
        // A gtest ASSERT needs a function returning void, hence the EXPECT followed by an explicit
        // return.
        EXPECT_TRUE(source);
        if (!source)
            return 0;
        for (const SimulatedFix &fix : fixes)
            source->report(fix.latitude, fix.longitude, fix.accuracy, fix.timestamp);
        // The bridge answers in miles: 5000 m come back as about 3.107 and are divided back into
        // metres.
        return helper->distanceByType(WorkoutDataHelper::kCompleteType) / GPSRoute::kMilesPerMetre;
    }

    platform::ScopedManualClock m_clock{kRunStart};
    std::shared_ptr<RecordingGpsListener> listener = std::make_shared<RecordingGpsListener>();
    // Kept after a recording so that the test can still read its route.
    std::shared_ptr<WorkoutDataHelper> helper;
    kova::test::ScriptedPositionSource *source = nullptr; // owned by the location manager
};

// One row of the accuracy table below: a course, the noise laid over it and the error allowed.
struct DistanceCase
{
    const char *name;
    // A function, so the course is built when its test runs and not while the table is set up.
    std::function<SimulatedCourse()> course;
    // Its seed is overwritten for each recording.
    SimulatedGpsNoise noise;
    double tolerance; // share of the course's length
};

// 1 % on clean fixes, 2 % with independent noise (and a share of poor
// fixes) and 3 % with drifting noise, on every course; a jump changes
// nothing. Unsmoothed, independent noise reads 210 to 250 % long.

class RunDistanceGoals : public RunDistanceTest, public ::testing::WithParamInterface<DistanceCase>
{
};

// Records the same course once per seed and checks the relative error of each recording on its
// own.
TEST_P(RunDistanceGoals, TheRecordedDistanceStaysCloseToTheCourse)
{
    const DistanceCase &c = GetParam();
    const QList<CoursePosition> positions = c.course().positions(kRunningSpeed);
    const double course = courseLength(positions);
    // A few seeds, so no case passes on one lucky draw.
    for (std::uint64_t seed : {1, 2, 3, 4, 5}) {
        SimulatedGpsNoise noise = c.noise;
        noise.seed = seed;
        const double recorded = recordedMetres(kova::test::simulateFixes(positions, noise, kRunStart));
        // 5100 m recorded on a 5000 m course give 0.02, just as 4900 m give -0.02, so reading
        // short counts as much as reading long. EXPECT lets the remaining seeds run after a miss.
        EXPECT_NEAR(recorded / course - 1, 0, c.tolerance)
            << "seed " << seed << ": recorded " << recorded << " m of a " << course << " m course";
    }
}

SimulatedCourse straightCourse()
{
    return SimulatedCourse::straight(kCourseMetres);
}
SimulatedCourse streetsCourse()
{
    return SimulatedCourse::withTurns(kCourseMetres, 250);
}
// The last argument is the length of the stop in seconds.
SimulatedCourse loopCourse()
{
    return SimulatedCourse::loopWithStop(kCourseMetres, 1000, 120);
}

SimulatedGpsNoise clean()
{
    return {};
}
// A poor share of 0.05 makes about one fix in twenty a poor one. Fields not named here keep their
// defaults.
SimulatedGpsNoise independent()
{
    return {.sigma = 5, .poorShare = 0.05};
}
// Same spread as independent(), but the errors of neighbouring fixes are correlated, so they shift
// the track instead of making it jitter.
SimulatedGpsNoise drifting()
{
    return {.sigma = 5, .correlationSeconds = 60};
}
// The 300 m of the jump are 6 % of a 5000 m course. Counted even once they would exceed the 1 %
// and 2 % allowed in the cases that use this.
SimulatedGpsNoise oneJump(double sigma)
{
    return {.sigma = sigma, .jumpAtFix = 900, .jumpMetres = 300};
}

INSTANTIATE_TEST_SUITE_P(
    Courses, RunDistanceGoals,
    ::testing::Values(DistanceCase{"CleanStraight", straightCourse, clean(), 0.01},
                      DistanceCase{"CleanStreets", streetsCourse, clean(), 0.01},
                      DistanceCase{"CleanLoopWithStop", loopCourse, clean(), 0.01},
                      DistanceCase{"IndependentStraight", straightCourse, independent(), 0.02},
                      DistanceCase{"IndependentStreets", streetsCourse, independent(), 0.02},
                      DistanceCase{"IndependentLoopWithStop", loopCourse, independent(), 0.02},
                      DistanceCase{"DriftingStraight", straightCourse, drifting(), 0.03},
                      DistanceCase{"DriftingStreets", streetsCourse, drifting(), 0.03},
                      DistanceCase{"DriftingLoopWithStop", loopCourse, drifting(), 0.03},
                      DistanceCase{"OneJumpOnCleanFixes", straightCourse, oneJump(0), 0.01},
                      DistanceCase{"OneJumpInNoise", streetsCourse, oneJump(5), 0.02}),
    [](const auto &info) { return std::string(info.param.name); });

// Adds up the steps between recorded route points during the stop, instead of looking at the total
// distance.
TEST_F(RunDistanceTest, WaitingTwoMinutesAtACrossingAddsAlmostNothing)
{
    // 500 m, two minutes standing, 500 m.
    constexpr double kStopSeconds = 120;
    const QList<CoursePosition> positions = SimulatedCourse::loopWithStop(1000, 1000, kStopSeconds).positions(kRunningSpeed);
    // 500 m at 2.8 m/s take 178.57 s, rounded up to 179, so the stop spans seconds 179 to 298 of
    // the run.
    const double stopStart = kRunStart + std::ceil(500 / kRunningSpeed);
    const double stopEnd = stopStart + kStopSeconds - 1;
    // The filter takes a few fixes to see that the runner has stopped (the
    // track coasts on meanwhile, and holds back by as much when the run goes
    // on); from then on the position must not wander.
    const double noticed = stopStart + 5;
    for (std::uint64_t seed : {1, 2, 3, 4, 5}) {
        // Called for the route it leaves in the helper; the distance itself is not needed.
        recordedMetres(kova::test::simulateFixes(positions, {.sigma = 5, .seed = seed}, kRunStart));
        // Fetched anew for each seed, because recordedMetres replaces the helper.
        const QList<platform::Location> &points = helper->gpsRoute()->points();
        double waited = 0;
        for (int i = 1; i < points.size(); ++i) {
            // Both ends must lie within the stop, so the steps leading into it and out of it are
            // left out.
            if (points[i - 1].timestamp >= noticed && points[i].timestamp <= stopEnd)
                waited += points[i - 1].distanceFromLocation(points[i]);
        }
        // The window from second 184 to 298 covers 114 seconds.
        EXPECT_LT(waited, 10) << "seed " << seed;
    }
}

// Records one set of fixes twice, with smoothing off and on again, so the setting is the only
// difference.
TEST_F(RunDistanceTest, TheLocalSettingsFileSwitchesTheSmoothingOff)
{
    const QList<CoursePosition> positions = SimulatedCourse::straight(1000).positions(kRunningSpeed);
    const QList<SimulatedFix> fixes = kova::test::simulateFixes(positions, {.sigma = 5}, kRunStart);
    const double course = courseLength(positions);

    // What someone with an already filtered source writes into
    // Library/AppSettings.plist.
    const auto bytes = platform::PropertyList::serialize(QVariantMap{{AppSettings::kSmoothGpsFixes, false}},
                                                         platform::PropertyList::Format::Xml);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::FileProtection::writeFile(AppSettings::overrideFilePath(), *bytes));
    // The order matters: reload reads the file, then install hands the setting to the location
    // manager.
    AppSettings::reload();
    WorkoutStartupWiring::install();
    EXPECT_FALSE(platform::LocationManager::smoothsFitnessFixes());
    EXPECT_GT(recordedMetres(fixes), 2 * course) << "every fix's jitter counted";

    // Without the file the default returns, which also leaves the process-wide setting as other
    // tests expect it.
    QFile::remove(AppSettings::overrideFilePath());
    AppSettings::reload();
    WorkoutStartupWiring::install();
    EXPECT_TRUE(platform::LocationManager::smoothsFitnessFixes());
    EXPECT_LT(recordedMetres(fixes), 1.1 * course);
}

} // namespace
