/*
 * Feeds a recorded GPX track through the system GPS provider into a workout and compares the
 * resulting route with the track. The track is parsed into points and measured, then reported
 * point by point by a scripted position source standing in for the receiver. The stored route must
 * have nearly the same length, keep the track's order and timestamps, and lose almost no points.
 * Position source, alert presenter and authorization are process-wide, so they are set before
 * recording starts and put back at the end.
 */
#include "app/services/coaching/GPSRoute.h"
#include "app/services/coaching/SystemGpsProvider.h"
#include "app/services/coaching/WorkoutDataHelper.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/app/Device.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/location/Location.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/location/LocationManager.h"
#include "tests/app/services/coaching/GpsTestSupport.h"
#include "tests/support/ScriptedPositionSource.h"
#include "tests/support/TempHome.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

struct TrackPoint
{
    double latitude = 0;
    double longitude = 0;
    double timestamp = 0; // seconds since 1970
};

// The track points of a GPX file, in file order.
QList<TrackPoint> readGpxTrack(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty list, which the size check at the start of the test turns
    // into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TrackPoint> points;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("trkpt")) {
            TrackPoint point;
            point.latitude = xml.attributes().value(QLatin1String("lat")).toDouble();
            point.longitude = xml.attributes().value(QLatin1String("lon")).toDouble();
            // The point is added at its start tag, so the time element nested inside it can fill
            // in the last entry. A time that comes before any point, such as the one in GPX
            // metadata, is skipped by the isEmpty() check.
            points.append(point);
        } else if (xml.name() == QLatin1String("time") && !points.isEmpty()) {
            points.last().timestamp
                = QDateTime::fromString(xml.readElementText(), Qt::ISODateWithMs).toMSecsSinceEpoch() / 1000.0;
        }
    }
    // After an XML error the points read so far are thrown away, so a truncated file does not pass
    // for a shorter run.
    return xml.hasError() ? QList<TrackPoint>{} : points;
}

double trackLength(const QList<TrackPoint> &points)
{
    double metres = 0;
    for (int i = 1; i < points.size(); ++i)
        metres += platform::geodesicDistance(points[i - 1].latitude, points[i - 1].longitude, points[i].latitude,
                                             points[i].longitude);
    return metres;
}

// A run recorded by someone else's watch, replayed through the system
// provider into a workout's route as if the receiver reported it live.
TEST(RecordedRunTest, ARealRunKeepsItsLengthAndEveryAcceptedFixInOrder)
{
    const QList<TrackPoint> track = readGpxTrack(QStringLiteral(RECORDED_RUN_GPX));
    ASSERT_GT(track.size(), 7000);
    const double length = trackLength(track);
    ASSERT_GT(length, 20000);

    kova::test::resetAppData();
    platform::ScopedManualClock clock(track.first().timestamp);
    platform::LocationAuthorization::reset();
    // Filled in by the factory below once the location manager asks for a source, so it stays null
    // until GPS has been started.
    kova::test::ScriptedPositionSource *source = nullptr;
    platform::LocationManager::usePositionSourceForTests([&source](QObject *parent) -> QGeoPositionInfoSource * {
        source = new kova::test::ScriptedPositionSource(parent);
        return source;
    });
    SystemGpsProvider::setAlertPresenter([](const QString &, const QString &, const QString &) {});
    platform::Device::setModelIdentifier({});
    UserDefaultsExtension::saveIsUseGPS(true);

    auto listener = std::make_shared<kova::test::RecordingGpsListener>();
    auto helper = WorkoutDataHelper::create();
    helper->startGPsByStatusDelegate(listener);
    helper->startRecordGpsRoute();
    ASSERT_TRUE(source);
    for (const TrackPoint &point : track)
        source->report(point.latitude, point.longitude, 5, point.timestamp);
    // The helper reports miles, and dividing by miles per metre gives metres, the unit of the
    // track length.
    const double recorded = helper->distanceByType(WorkoutDataHelper::kCompleteType) / GPSRoute::kMilesPerMetre;

    // The watch smoothed its track already: smoothing it again must keep
    // its length.
    EXPECT_NEAR(recorded / length - 1, 0, 0.01) << "recorded " << recorded << " m of a " << length << " m track";
    // Every fix the route took is one of the track's, stamped as recorded,
    // in the track's order; only jumps may be missing.
    const QList<platform::Location> &points = helper->gpsRoute()->points();
    // Moves only forward, so each track point can match one route point at most and a route point
    // out of order runs off the end. The times are compared exactly, because a fix has to keep its
    // recorded timestamp unchanged.
    int next = 0;
    for (const platform::Location &point : points) {
        while (next < track.size() && track[next].timestamp != point.timestamp)
            ++next;
        ASSERT_LT(next, track.size()) << "a route point out of order or not from the track, at " << point.timestamp;
        ++next;
    }
    // Integer arithmetic: of 7200 points, at least 7128 must remain.
    EXPECT_GE(points.size(), track.size() * 99 / 100);

    helper->stopRecordGpsRoute();
    helper.reset();
    // The factory refers to a local variable of this test, so it is removed before the function
    // returns, and after the helper that used it is gone.
    platform::LocationManager::usePositionSourceForTests(std::nullopt);
    SystemGpsProvider::setAlertPresenter({});
    platform::LocationAuthorization::reset();
}

} // namespace
