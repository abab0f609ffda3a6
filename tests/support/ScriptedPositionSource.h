#pragma once

#include <QDateTime>
#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include <cmath>

namespace kova::test {

// A positioning source a test drives in place of the machine's own (install it
// with LocationManager::usePositionSourceForTests): it counts what the
// location manager asks of it, and the test emits its fixes and errors.
class ScriptedPositionSource : public QGeoPositionInfoSource
{
public:
    explicit ScriptedPositionSource(QObject *parent) : QGeoPositionInfoSource(parent) {}

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    void startUpdates() override { ++starts; }
    void stopUpdates() override { ++stops; }
    void requestUpdate(int) override {}

    void report(double latitude, double longitude, double accuracy)
    {
        QGeoPositionInfo info(QGeoCoordinate(latitude, longitude), QDateTime::currentDateTimeUtc());
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
        emit positionUpdated(info);
    }
    // A fix stamped `timestamp` (seconds since 1970, millisecond precision).
    void report(double latitude, double longitude, double accuracy, double timestamp)
    {
        QGeoPositionInfo info(QGeoCoordinate(latitude, longitude),
                              QDateTime::fromMSecsSinceEpoch(qint64(std::llround(timestamp * 1000)), Qt::UTC));
        info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
        emit positionUpdated(info);
    }

    // A fix made up beforehand (benchmarks: no construction in the timed part).
    void report(const QGeoPositionInfo &info) { emit positionUpdated(info); }

    int starts = 0;
    int stops = 0;
};

} // namespace kova::test
