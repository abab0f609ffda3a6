#pragma once

#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/RecordAccessors.h"
#include "platform/store/FetchRequest.h"

#include <functional>
#include <memory>
#include <optional>

class WorkoutLogRecord;

// The GPS route of one log, kept apart from the log so its bytes are read only
// when asked for.
#define GPS_ROUTE_DATA_RECORD_ATTRIBUTES(X) \
    X(Binary, gpsRouteData, setGpsRouteData)                                                                           \
    X(Int32, workoutId, setWorkoutId)

class GpsRouteDataRecord : public platform::ManagedObject
{
public:
    // A record of the log database's model, in no context until inserted.
    GpsRouteDataRecord();

    static platform::EntityDescription entityDescription();
    static platform::FetchRequest fetchRequest();

    KOVA_RECORD_ATTRIBUTES(GPS_ROUTE_DATA_RECORD_ATTRIBUTES)

    // The owning log (inverse of its "routeData").
    std::shared_ptr<WorkoutLogRecord> workoutLog() const;
    void setWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log);

    // The route's points in stored order; nullopt when the bytes do not
    // decode as a route document.
    std::optional<QList<GpsRoutePoint>> locationArray() const;
    // YES when the route has at least one point.
    bool hasData() const;
    // Length in metres over the pairs of consecutive points whose later
    // point has GPS status 2 or 3; 0 without two decodable points.
    double distance() const;
    // The record's object ID as a URI string.
    QString uniqueID() const;

    // Turns route bytes into points. The route document code installs its
    // own decoder; without one, decodeRouteDocument() is used.
    using RouteDecoder = std::function<std::optional<QList<GpsRoutePoint>>(const QByteArray &)>;
    static void setRouteDecoder(RouteDecoder decoder); // empty: back to the default
};
