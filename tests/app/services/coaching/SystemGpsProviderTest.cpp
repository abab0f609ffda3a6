/*
 * Checks the provider that stands between the location manager and the workout: how it grades and
 * filters fixes, how it asks for permission, and how it starts and stops the service. Fixes enter
 * either directly through the manager's deliver calls or through a scripted position source, and
 * come out at one recording listener that acts as status, data and permission delegate.
 * Authorization, alerts and the position source are process-wide hooks, so SetUp installs them
 * before creating the provider and TearDown puts them back.
 */
#include "app/services/coaching/GPSProviderHelper.h"
#include "app/services/coaching/GpsSignalStatus.h"
#include "app/services/coaching/MockGpsProvider.h"
#include "app/services/coaching/SystemGpsProvider.h"
#include "platform/codec/Json.h"
#include "platform/foundation/AppFolders.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/location/LocationManager.h"
#include "tests/app/services/coaching/GpsTestSupport.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include "tests/support/ScriptedPositionSource.h"

#include <gtest/gtest.h>

namespace {

using kova::test::fixAt;
using kova::test::RecordingGpsListener;
using platform::LocationAuthorization;
using platform::LocationAuthorizationStatus;

using ScriptedSource = kova::test::ScriptedPositionSource;

// Holds one provider per test, together with everything it reports.
class SystemGpsProviderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        LocationAuthorization::reset();
        platform::LocationManager::usePositionSourceForTests([this](QObject *parent) -> QGeoPositionInfoSource * {
            // Each request for a source adds one, so the length of the list tells how often the
            // manager asked.
            sources.append(new ScriptedSource(parent));
            return sources.constLast();
        });
        SystemGpsProvider::setAlertPresenter([this](const QString &title, const QString &message, const QString &button) {
            // Joined into one string, so a single comparison covers title, message and button.
            alerts.append(title + QLatin1Char('|') + message + QLatin1Char('|') + button);
        });
        // Created only after the hooks above are in place, so that it cannot pick up a real source
        // or show a real alert.
        provider = GPSProviderHelper::getSystemGpsProvider();
        provider->setStatusDelegate(listener);
        provider->setDataDelegate(listener);
        provider->setPermissonDelegate(listener);
    }
    void TearDown() override
    {
        // This callback and the source factory capture the fixture, so neither may outlive it.
        SystemGpsProvider::setAlertPresenter({});
        // Set by a single test, but cleared here so that it is undone even if that test stops
        // early.
        SystemGpsProvider::setSourceUserProvider({});
        provider.reset();
        platform::LocationManager::usePositionSourceForTests(std::nullopt);
        LocationAuthorization::reset();
    }

    // Every line written to the security log files, oldest file first.
    static QList<QVariantMap> securityLogRecords()
    {
        QList<QVariantMap> records;
        const QDir folder(platform::AppFolders::documents() + QStringLiteral("/SecurityLogs"));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // A file ending in a line break yields an empty last piece, which is skipped below.
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                // A line that does not parse becomes an empty map. It still counts as a record, so
                // the tests that check the number of records notice it.
                records.append(platform::Json::parse(line).value_or(QVariant()).toMap());
            }
        }
        return records;
    }

    std::shared_ptr<RecordingGpsListener> listener = std::make_shared<RecordingGpsListener>();
    std::shared_ptr<SystemGpsProvider> provider;
    QStringList alerts;
    QList<ScriptedSource *> sources; // owned by their location managers
};

// One row of the grading table. Grade and delivery are listed separately because a fix can be
// graded medium and still be held back.
struct GradeCase
{
    const char *name;
    // In metres, where a smaller value is a better fix and a negative one marks the fix as
    // invalid.
    double accuracy;
    quint64 status;
    bool delivered;
};

class SystemGpsProviderGradingTest : public SystemGpsProviderTest, public testing::WithParamInterface<GradeCase>
{
};

// The limits belong to the better grade: 35 is still strong and 35.01 medium, 100 is still medium.
// Delivery has a limit of its own, as 40 gets through and 50 does not, although both are medium.
// The negative row shows that a plain comparison with 35 is not enough, since -1 must be graded
// weak.
INSTANTIATE_TEST_SUITE_P(
    AccuracyTable, SystemGpsProviderGradingTest,
    testing::Values(GradeCase{"Exact", 0, GpsSignalStatusStrong, true},
                    GradeCase{"StrongLimit35", 35, GpsSignalStatusStrong, true},
                    GradeCase{"JustOverStrong", 35.01, GpsSignalStatusMedium, true},
                    GradeCase{"Medium40", 40, GpsSignalStatusMedium, true},
                    GradeCase{"RouteLimit50", 50, GpsSignalStatusMedium, false},
                    GradeCase{"Medium60", 60, GpsSignalStatusMedium, false},
                    GradeCase{"MediumLimit100", 100, GpsSignalStatusMedium, false},
                    GradeCase{"Weak120", 120, GpsSignalStatusWeak, false},
                    GradeCase{"InvalidNegative", -1, GpsSignalStatusWeak, false}),
    [](const testing::TestParamInfo<GradeCase> &info) { return std::string(info.param.name); });

TEST_P(SystemGpsProviderGradingTest, GradesEveryFixAndDeliversOnlyAccurateOnes)
{
    const GradeCase &c = GetParam();
    // A batch of one, so exactly one grade is expected.
    provider->locationManager().deliverLocations({fixAt(52.0, 5.0, 100, c.accuracy)});
    EXPECT_EQ(listener->statuses, QList<quint64>{c.status});
    EXPECT_EQ(listener->fixes.size(), c.delivered ? 1 : 0);
    EXPECT_EQ(provider->currentGpsStatus(), 0u); // the grade is sent, not kept
}

// The third argument of fixAt is the timestamp, used here to tell the fixes apart. The second fix
// is invalid because a latitude cannot exceed 90 degrees.
TEST_F(SystemGpsProviderTest, AnInvalidFixDropsTheRestOfItsBatch)
{
    provider->locationManager().deliverLocations(
        {fixAt(52.0, 5.0, 1, 10), fixAt(91.0, 5.0, 2, 10), fixAt(52.0, 5.0, 3, 120)});
    // A single grade in the list means that neither the invalid fix nor the one after it was
    // graded. The last one, with an accuracy of 120, would have added a weak grade.
    EXPECT_EQ(listener->statuses, QList<quint64>{GpsSignalStatusStrong});
    ASSERT_EQ(listener->fixes.size(), 1);
    EXPECT_EQ(listener->fixes.at(0).timestamp, 1);

    // Errors of the location service are passed on unchanged.
    const auto error = platform::Error::make(QStringLiteral("LocationErrorDomain"), 1, QStringLiteral("denied"));
    provider->locationManager().deliverError(error);
    EXPECT_EQ(listener->errors, QList{error});
}

// Follows one provider from the first report through the request to the grant. The listener's
// lists keep growing, so each later check repeats the entries before it.
TEST_F(SystemGpsProviderTest, PermissionSequenceFromNotDeterminedToWhenInUseLogsOneSecurityEvent)
{
    // This identifier must turn up as the source user of the log record.
    SystemGpsProvider::setSourceUserProvider([] { return std::optional<QString>(QStringLiteral("42")); });
    QList<LocationAuthorizationStatus> asked;
    // Plays the user's answer: it notes what was asked for and grants use while the app is in use.
    LocationAuthorization::setRequestHandler([&asked](LocationAuthorizationStatus requested) {
        asked.append(requested);
        return LocationAuthorizationStatus::authorizedWhenInUse;
    });

    QCoreApplication::processEvents(); // the manager reports "not determined" after creation
    EXPECT_EQ(listener->statuses, QList<quint64>{GpsSignalStatusNotPermitted});
    EXPECT_EQ(listener->permissions, QList<QString>{QStringLiteral("rejected")});
    EXPECT_FALSE(provider->gpsEnable());
    // No record yet: being refused is not logged, only the request that follows.
    EXPECT_TRUE(securityLogRecords().isEmpty());

    GPSProviderHelper::checkAndRequestPermissonByProvider(provider);
    EXPECT_EQ(asked, QList{LocationAuthorizationStatus::authorizedWhenInUse});
    EXPECT_EQ(listener->statuses, (QList<quint64>{GpsSignalStatusNotPermitted, GpsSignalStatusSearching}));
    EXPECT_EQ(listener->permissions, (QList<QString>{QStringLiteral("rejected"), QStringLiteral("approved")}));
    EXPECT_TRUE(provider->gpsEnable());
    EXPECT_TRUE(alerts.isEmpty());

    const QList<QVariantMap> records = securityLogRecords();
    // ASSERT, because the lines below read the first record.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).value(QStringLiteral("EventName")).toString(), QStringLiteral("retrieve_location"));
    // Compared letter for letter with the text the provider logs, so the two have to change
    // together.
    EXPECT_EQ(records.at(0).value(QStringLiteral("EventMessage")).toString(),
              QStringLiteral("reqeust location in system gps provider"));
    EXPECT_EQ(records.at(0).value(QStringLiteral("SourceUser")).toString(), QStringLiteral("42"));

    // Granted already: asking again does nothing.
    GPSProviderHelper::checkAndRequestPermissonByProvider(provider);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(securityLogRecords().size(), 1);
}

// One starting state for the permission check, and whether the user should see the alert.
struct PermissionCase
{
    const char *name;
    LocationAuthorizationStatus status;
    // The switch for location services as a whole, separate from this app's own permission.
    bool servicesEnabled;
    bool alertShown;
};

class PermissionCheckTest : public SystemGpsProviderTest, public testing::WithParamInterface<PermissionCase>
{
};

// A permission already granted needs neither a request nor an alert. The last row has an undecided
// permission, which would normally lead to a request, but with the services off the alert takes
// its place.
INSTANTIATE_TEST_SUITE_P(
    CheckAndRequest, PermissionCheckTest,
    testing::Values(PermissionCase{"AlwaysGranted", LocationAuthorizationStatus::authorizedAlways, true, false},
                    PermissionCase{"WhenInUseGranted", LocationAuthorizationStatus::authorizedWhenInUse, true, false},
                    PermissionCase{"Denied", LocationAuthorizationStatus::denied, true, true},
                    PermissionCase{"Restricted", LocationAuthorizationStatus::restricted, true, true},
                    PermissionCase{"ServicesOff", LocationAuthorizationStatus::notDetermined, false, true}),
    [](const testing::TestParamInfo<PermissionCase> &info) { return std::string(info.param.name); });

TEST_P(PermissionCheckTest, AsksOnlyWhenItCanAndOtherwiseShowsTheAlert)
{
    const PermissionCase &c = GetParam();
    LocationAuthorization::setStatus(c.status);
    LocationAuthorization::setLocationServicesEnabled(c.servicesEnabled);
    int asked = 0;
    // Would grant whatever is asked; counting the calls shows that none of these states leads to a
    // request.
    LocationAuthorization::setRequestHandler([&asked](LocationAuthorizationStatus requested) {
        ++asked;
        return requested;
    });

    GPSProviderHelper::checkAndRequestPermissonByProvider(provider);

    EXPECT_EQ(asked, 0);
    // Comparing with a list of one entry also rules out a second alert.
    if (c.alertShown)
        EXPECT_EQ(alerts, QStringList{QStringLiteral("App Permission Denied|To re-enable, please go to Settings and turn "
                                                     "on Location Service for this app.|OK")});
    else
        EXPECT_TRUE(alerts.isEmpty());
}

// A replay provider passes the check even while permission is denied. The last two lines show the
// helper telling the kinds apart: it answers null for a replay and hands a system provider back
// unchanged.
TEST_F(SystemGpsProviderTest, ReplaysNeedNoPermission)
{
    LocationAuthorization::setStatus(LocationAuthorizationStatus::denied);
    const std::shared_ptr<GpsProvider> mock = GPSProviderHelper::getMockGpsProviderWithFile(QStringLiteral("ifs_good"));
    GPSProviderHelper::checkAndRequestPermissonByProvider(mock);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(GPSProviderHelper::checkAndGetSystemGpsProvider(mock), nullptr);
    EXPECT_EQ(GPSProviderHelper::checkAndGetSystemGpsProvider(provider), provider);
}

// The numbers are authorization states: 3 is always, 4 is when in use. With when in use granted, 3
// can still be asked for but is not yet enabled, while 4 is enabled and cannot be asked for again.
TEST_F(SystemGpsProviderTest, AskingForAlwaysUpgradesFromWhenInUseOnly)
{
    LocationAuthorization::setStatus(LocationAuthorizationStatus::authorizedWhenInUse);
    EXPECT_TRUE(provider->canRequestForStatus(3));
    EXPECT_FALSE(provider->canRequestForStatus(4));
    EXPECT_TRUE(provider->isEnableGpsForStatus(4));
    EXPECT_FALSE(provider->isEnableGpsForStatus(3));
    LocationAuthorization::setStatus(LocationAuthorizationStatus::authorizedAlways);
    EXPECT_TRUE(provider->isEnableGpsForStatus(4)); // always covers when in use
}

// Follows the service from its settings, already in place before any start, through a repeated
// start to the stop.
TEST_F(SystemGpsProviderTest, StartsTheLocationServiceForAFitnessWorkoutOnce)
{
    platform::LocationManager &manager = provider->locationManager();
    EXPECT_EQ(manager.activityType(), platform::ActivityType::fitness);
    EXPECT_EQ(manager.desiredAccuracy(), platform::kLocationAccuracyBest);
    EXPECT_EQ(manager.distanceFilter(), platform::kDistanceFilterNone);

    provider->startGpsTracking();
    // The second call must change nothing: one source exists and it was started once.
    provider->startGpsTracking();
    EXPECT_TRUE(provider->isStartGps());
    EXPECT_TRUE(manager.allowsBackgroundLocationUpdates());
    ASSERT_EQ(sources.size(), 1);
    // Taken only after the size check, since first() needs a list that is not empty.
    ScriptedSource &source = *sources.first();
    EXPECT_EQ(source.starts, 1);

    source.report(52.52, 13.40, 5);
    ASSERT_EQ(listener->fixes.size(), 1);
    EXPECT_DOUBLE_EQ(listener->fixes[0].latitude, 52.52);
    EXPECT_DOUBLE_EQ(listener->fixes[0].longitude, 13.40);

    provider->stopGpsTracking();
    EXPECT_FALSE(provider->isStartGps());
    EXPECT_EQ(source.stops, 1);
    // The source object still exists after the stop and can report, but the fix must not reach the
    // listener.
    source.report(52.53, 13.41, 5);
    EXPECT_EQ(listener->fixes.size(), 1) << "no fix after the stop";
}

} // namespace
