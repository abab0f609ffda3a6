/*
 * Gives the GPS tests a listener that keeps each callback in a list for its channel, and a builder
 * for fixes. A test hands the listener to a provider as a delegate, lets fixes arrive, then reads
 * the lists in arrival order.
 */
#pragma once

#include "app/services/coaching/GpsDelegates.h"

#include <QList>

#include <memory>

namespace kova::test {

// Listens to a GPS provider or route on every channel and keeps what it hears.
class RecordingGpsListener : public GpsStatusDelegate, public GpsDataDelegate, public GpsPermissonDelegate
{
public:
    void didGetGpsStatus(quint64 status) override { statuses.append(status); }
    void didGetGpsData(const platform::Location &location) override { fixes.append(location); }
    void didGetGpsError(const platform::Error &error) override { errors.append(error); }
    void didApprovedPermisson() override { permissions.append(QStringLiteral("approved")); }
    void didRejectedPermisson() override { permissions.append(QStringLiteral("rejected")); }

    QList<quint64> statuses;
    QList<platform::Location> fixes;
    QList<platform::Error> errors;
    QList<QString> permissions;
};

// Only these four fields are set; speed, course and altitude keep the defaults of
// platform::Location.
inline platform::Location fixAt(double latitude, double longitude, double timestamp = 0, double accuracy = 5)
{
    platform::Location location;
    location.latitude = latitude;
    location.longitude = longitude;
    location.timestamp = timestamp;
    location.horizontalAccuracy = accuracy;
    return location;
}

} // namespace kova::test
