/*
 * Exercises LocationManager between two test doubles: a scripted position source that feeds it
 * fixes and errors, and a delegate that records what the manager passes on. Authorization, the
 * hook for the source and the smoothing switch are static, shared by all managers in the process,
 * so the fixtures put them back around each test. The tests follow permission requests, the
 * distance filter, starting and stopping, and the conversion of Qt's position data. The last group
 * sends a run with one jump through the whole chain to see when the fitness filter takes part.
 */
#include "platform/location/LocationManager.h"

#include <QCoreApplication>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include "tests/support/ScriptedPositionSource.h"

#include <gtest/gtest.h>

namespace {

using platform::Location;
using platform::LocationAuthorization;
using platform::LocationAuthorizationStatus;
using platform::LocationManager;

// Batches are kept as separate lists rather than joined, so a test can check how many calls were
// made as well as which fixes they held.
class RecordingDelegate : public platform::LocationManagerDelegate
{
public:
    void didChangeAuthorizationStatus(LocationManager &, LocationAuthorizationStatus status) override
    {
        statuses.append(status);
    }
    void didUpdateLocations(LocationManager &, const QList<Location> &locations) override { batches.append(locations); }
    void didFailWithError(LocationManager &, const platform::Error &error) override { errors.append(error); }

    QList<LocationAuthorizationStatus> statuses;
    QList<QList<Location>> batches;
    QList<platform::Error> errors;
};

// Sets the coordinates only; accuracy, time and the rest keep the defaults of Location.
Location at(double latitude, double longitude)
{
    Location location;
    location.latitude = latitude;
    location.longitude = longitude;
    return location;
}

using ScriptedSource = kova::test::ScriptedPositionSource;

class LocationManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LocationAuthorization::reset();
        // The machine's own positioning service (geoclue, a GPS daemon) never
        // takes part: each manager gets a scripted source, or none.
        LocationManager::usePositionSourceForTests([this](QObject *parent) -> QGeoPositionInfoSource * {
            // Counted before the null answer, so sourcesMade tells how often the manager asked,
            // even when it got nothing.
            ++sourcesMade;
            if (!provideSource)
                return nullptr;
            // Kept so that tests can emit fixes and read the start and stop counts; the fixture
            // never deletes it.
            source = new ScriptedSource(parent);
            return source;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, which is destroyed after the test, so it must not stay
        // installed. An empty optional takes the hook away, unlike a hook that returns null, which
        // plays a machine without positioning.
        LocationManager::usePositionSourceForTests(std::nullopt);
        LocationAuthorization::reset();
    }

    bool provideSource = true;
    int sourcesMade = 0;
    ScriptedSource *source = nullptr;
};

TEST_F(LocationManagerTest, ReportsThePermissionOnceAfterCreationAndOnEveryChange)
{
    RecordingDelegate delegate;
    LocationManager manager;
    manager.setDelegate(&delegate);
    EXPECT_TRUE(delegate.statuses.isEmpty()); // not before the creator could set the delegate
    // The first status is delivered through the event loop, so it arrives only once events are
    // processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(delegate.statuses, QList{LocationAuthorizationStatus::notDetermined});

    LocationAuthorization::setRequestHandler([](LocationAuthorizationStatus) {
        return LocationAuthorizationStatus::denied;
    });
    manager.requestWhenInUseAuthorization();
    // No events are processed in between: a change made by a request reaches the delegate before
    // the request returns.
    EXPECT_EQ(delegate.statuses.constLast(), LocationAuthorizationStatus::denied);
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::denied);

    // Once answered, the user is not asked again.
    manager.requestAlwaysAuthorization();
    // The two are the first report, notDetermined, and the denial. A further request after a
    // denial changes nothing and so reports nothing.
    EXPECT_EQ(delegate.statuses.size(), 2);
}

TEST_F(LocationManagerTest, RequestsAreAnsweredOnlyWhenTheUserCanStillBeAsked)
{
    LocationManager manager;
    // Without a handler the desktop grants what is asked.
    manager.requestWhenInUseAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::authorizedWhenInUse);
    // Upgrading to always is still possible.
    manager.requestAlwaysAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::authorizedAlways);

    // Back to the undecided state, so that the next request could be granted if location services
    // were on. With them switched off the request has no effect and the question stays open.
    LocationAuthorization::reset();
    LocationAuthorization::setLocationServicesEnabled(false);
    manager.requestWhenInUseAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::notDetermined);
}

TEST_F(LocationManagerTest, BatchesReachTheDelegateAsReportedExceptForTheDistanceFilter)
{
    RecordingDelegate delegate;
    LocationManager manager;
    manager.setDelegate(&delegate);

    // A latitude of 200 is outside the possible ±90 degrees. The manager must neither drop it nor
    // split the batch because of it.
    const Location broken = at(200, 0);
    manager.deliverLocations({at(52.0, 5.0), broken, at(52.00001, 5.0)});
    ASSERT_EQ(delegate.batches.size(), 1);
    EXPECT_EQ(delegate.batches.at(0).size(), 3); // invalid fixes are the delegate's to judge

    // 10 m filter: a fix 1.1 m on is held back, one 22 m on passes.
    manager.setDistanceFilter(10);
    manager.deliverLocations({at(52.00002, 5.0), at(52.0003, 5.0)});
    ASSERT_EQ(delegate.batches.size(), 2);
    // The filter works on single fixes, not on whole batches: the one held back is taken out and
    // the other still arrives in the same call.
    ASSERT_EQ(delegate.batches.at(1).size(), 1);
    EXPECT_DOUBLE_EQ(delegate.batches.at(1).at(0).latitude, 52.0003);

    manager.deliverError(platform::Error::make(QStringLiteral("LocationErrorDomain"), 1, QStringLiteral("denied")));
    EXPECT_EQ(delegate.errors.size(), 1);
}

// The source hook answers null here. Updating is then a state of the manager alone: it follows
// start and stop, although no fix can come.
TEST_F(LocationManagerTest, UpdatesStartAndStopWithoutAPositioningSource)
{
    provideSource = false;
    RecordingDelegate delegate;
    LocationManager manager;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    EXPECT_EQ(sourcesMade, 1);
    EXPECT_TRUE(manager.isUpdatingLocation());
    manager.stopUpdatingLocation();
    EXPECT_FALSE(manager.isUpdatingLocation());
    manager.startUpdatingLocation();
    EXPECT_TRUE(manager.isUpdatingLocation()) << "a machine without positioning can still be asked again";
    EXPECT_TRUE(delegate.batches.isEmpty());
    EXPECT_TRUE(delegate.errors.isEmpty()) << "no positioning is no error";
}

TEST_F(LocationManagerTest, FixesOfTheSourceReachTheDelegateOnlyWhileUpdating)
{
    RecordingDelegate delegate;
    LocationManager manager;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    manager.startUpdatingLocation();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->starts, 1) << "starting twice starts the source once";
    EXPECT_EQ(source->preferredPositioningMethods(), QGeoPositionInfoSource::AllPositioningMethods);

    // Only horizontal accuracy and ground speed are set as attributes. Vertical accuracy and
    // direction are left out on purpose, to see them come back as -1.
    QGeoPositionInfo info(QGeoCoordinate(52.1, 4.9, 12.5), QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 8);
    info.setAttribute(QGeoPositionInfo::GroundSpeed, 3.2);
    emit source->positionUpdated(info);
    ASSERT_EQ(delegate.batches.size(), 1);
    ASSERT_EQ(delegate.batches.at(0).size(), 1);
    const Location fix = delegate.batches.at(0).at(0);
    EXPECT_DOUBLE_EQ(fix.latitude, 52.1);
    EXPECT_DOUBLE_EQ(fix.longitude, 4.9);
    EXPECT_DOUBLE_EQ(fix.altitude, 12.5);
    EXPECT_DOUBLE_EQ(fix.horizontalAccuracy, 8);
    EXPECT_DOUBLE_EQ(fix.speed, 3.2);
    EXPECT_DOUBLE_EQ(fix.timestamp, 1'700'000'000);
    EXPECT_EQ(fix.verticalAccuracy, -1) << "what the source does not know reads as -1";
    EXPECT_EQ(fix.course, -1);

    // A fix without height has altitude 0, not NaN.
    emit source->positionUpdated(QGeoPositionInfo(QGeoCoordinate(52.2, 4.9), QDateTime()));
    ASSERT_EQ(delegate.batches.size(), 2);
    EXPECT_EQ(delegate.batches.at(1).at(0).altitude, 0);
    // An invalid QDateTime carries no time, and the timestamp then reads 0.
    EXPECT_EQ(delegate.batches.at(1).at(0).timestamp, 0);

    manager.stopUpdatingLocation();
    EXPECT_EQ(source->stops, 1);
    // Emitted by hand, since a real source may still have a fix under way when it is stopped. The
    // manager itself has to ignore it; stopping the source is not enough.
    emit source->positionUpdated(info);
    EXPECT_EQ(delegate.batches.size(), 2) << "a fix that arrives after the stop is dropped";

    manager.startUpdatingLocation();
    EXPECT_EQ(sourcesMade, 1) << "the source is made once and started again";
    EXPECT_EQ(source->starts, 2);
}

TEST_F(LocationManagerTest, ErrorsOfTheSourceReachTheDelegateInTheLocationDomain)
{
    RecordingDelegate delegate;
    LocationManager manager;
    manager.setDelegate(&delegate);
    manager.startUpdatingLocation();
    ASSERT_NE(source, nullptr);

    // Qt has a value for no error in the same enum, and a signal carrying it must not be reported
    // as a failure.
    emit source->errorOccurred(QGeoPositionInfoSource::NoError);
    EXPECT_TRUE(delegate.errors.isEmpty());
    emit source->errorOccurred(QGeoPositionInfoSource::AccessError);
    ASSERT_EQ(delegate.errors.size(), 1);
    EXPECT_EQ(delegate.errors.at(0).domain, QString::fromLatin1(platform::kLocationErrorDomain));
    // The code is Qt's own enum value passed on unchanged, so it has to be read together with the
    // domain.
    EXPECT_EQ(delegate.errors.at(0).code, QGeoPositionInfoSource::AccessError);
}

} // namespace

namespace {

// `switchedOn` is the process-wide setting and `smoothed` the expected outcome, which also depends
// on the activity.
struct SmoothingCase
{
    const char *name;
    platform::ActivityType activity;
    bool switchedOn;
    bool smoothed;
};

// Builds on the fixture above for the scripted source and adds the case as a parameter.
class LocationManagerSmoothing : public LocationManagerTest, public testing::WithParamInterface<SmoothingCase>
{
protected:
    void TearDown() override
    {
        // The switch is static and would stay off for later tests after the FitnessSwitchedOff
        // case. The base TearDown has to be called by hand, because this override replaces it.
        LocationManager::setSmoothsFitnessFixes(true);
        LocationManagerTest::TearDown();
    }
};

TEST_P(LocationManagerSmoothing, OnlyAFitnessManagerSmoothsAndOnlyWhileSwitchedOn)
{
    const SmoothingCase &c = GetParam();
    // Set before the manager is created and started, so the setting holds for the whole run.
    LocationManager::setSmoothsFitnessFixes(c.switchedOn);
    RecordingDelegate delegate;
    LocationManager manager;
    manager.setDelegate(&delegate);
    manager.setActivityType(c.activity);
    manager.startUpdatingLocation();
    ASSERT_NE(source, nullptr);

    // A runner heading north at 3 m/s, a fix a second, and one fix 300 m off.
    constexpr double kDegreesPerMetre = 1 / 111'250.0;
    QList<double> reported;
    for (int second = 0; second < 20; ++second) {
        // At second 10 the runner is at 30 m but the fix says 330 m, far more than a runner can
        // cover in a second.
        const double metres = 3.0 * second + (second == 10 ? 300 : 0);
        reported.append(52.0 + metres * kDegreesPerMetre);
        source->report(reported.last(), 5.0, 5, 1'700'000'000.0 + second);
    }
    QList<Location> fixes;
    for (const QList<Location> &batch : delegate.batches)
        fixes.append(batch);
    if (c.smoothed) {
        // Twenty fixes go in and the one at second 10 is dropped. The real run gets no further
        // than 57 m, so the bound of 100 m below separates it clearly from the jump at 330 m.
        ASSERT_EQ(fixes.size(), 19);
        for (const Location &fix : fixes)
            EXPECT_LT(fix.latitude, 52.0 + 100 * kDegreesPerMetre) << "the jump never reaches the delegate";
        // The first fix of a run starts the filter where it is.
        EXPECT_DOUBLE_EQ(fixes.first().latitude, 52.0);
        EXPECT_EQ(fixes.last().timestamp, 1'700'000'019.0);
    } else {
        // Without smoothing the jump is passed on too. The comparison is exact, so even a slight
        // change to a latitude would be noticed.
        ASSERT_EQ(fixes.size(), 20);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(fixes.at(i).latitude, reported.at(i)) << "passed on as reported, fix " << i;
    }
}

// Smoothing needs both conditions: the second row takes away the switch, and the last two keep the
// switch on but change the activity.
INSTANTIATE_TEST_SUITE_P(
    Activities, LocationManagerSmoothing,
    testing::Values(SmoothingCase{"Fitness", platform::ActivityType::fitness, true, true},
                    SmoothingCase{"FitnessSwitchedOff", platform::ActivityType::fitness, false, false},
                    SmoothingCase{"Other", platform::ActivityType::other, true, false},
                    SmoothingCase{"Navigation", platform::ActivityType::otherNavigation, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
