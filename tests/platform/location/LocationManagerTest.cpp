#include "platform/location/LocationManager.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using platform::Location;
using platform::LocationAuthorization;
using platform::LocationAuthorizationStatus;
using platform::LocationManager;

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

Location at(double latitude, double longitude)
{
    Location location;
    location.latitude = latitude;
    location.longitude = longitude;
    return location;
}

class LocationManagerTest : public testing::Test
{
protected:
    void SetUp() override { LocationAuthorization::reset(); }
    void TearDown() override { LocationAuthorization::reset(); }
};

TEST_F(LocationManagerTest, ReportsThePermissionOnceAfterCreationAndOnEveryChange)
{
    RecordingDelegate delegate;
    LocationManager manager;
    manager.setDelegate(&delegate);
    EXPECT_TRUE(delegate.statuses.isEmpty()); // not before the creator could set the delegate
    QCoreApplication::processEvents();
    ASSERT_EQ(delegate.statuses, QList{LocationAuthorizationStatus::notDetermined});

    LocationAuthorization::setRequestHandler([](LocationAuthorizationStatus) {
        return LocationAuthorizationStatus::denied;
    });
    manager.requestWhenInUseAuthorization();
    EXPECT_EQ(delegate.statuses.constLast(), LocationAuthorizationStatus::denied);
    EXPECT_EQ(LocationManager::authorizationStatus(), LocationAuthorizationStatus::denied);

    // Once answered, the user is not asked again.
    manager.requestAlwaysAuthorization();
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

    const Location broken = at(200, 0);
    manager.deliverLocations({at(52.0, 5.0), broken, at(52.00001, 5.0)});
    ASSERT_EQ(delegate.batches.size(), 1);
    EXPECT_EQ(delegate.batches.at(0).size(), 3); // invalid fixes are the delegate's to judge

    // 10 m filter: a fix 1.1 m on is held back, one 22 m on passes.
    manager.setDistanceFilter(10);
    manager.deliverLocations({at(52.00002, 5.0), at(52.0003, 5.0)});
    ASSERT_EQ(delegate.batches.size(), 2);
    ASSERT_EQ(delegate.batches.at(1).size(), 1);
    EXPECT_DOUBLE_EQ(delegate.batches.at(1).at(0).latitude, 52.0003);

    manager.deliverError(platform::Error::make(QStringLiteral("LocationErrorDomain"), 1, QStringLiteral("denied")));
    EXPECT_EQ(delegate.errors.size(), 1);
}

TEST_F(LocationManagerTest, UpdatesStartAndStopWithoutAPositioningSource)
{
    LocationManager manager;
    manager.startUpdatingLocation();
    EXPECT_TRUE(manager.isUpdatingLocation());
    manager.stopUpdatingLocation();
    EXPECT_FALSE(manager.isUpdatingLocation());
}

} // namespace
