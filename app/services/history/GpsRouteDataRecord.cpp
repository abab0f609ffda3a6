/*
 * Keeps a run's route as bytes and answers questions about it by decoding them. hasData() and
 * distance() both get their points from locationArray(), which uses the installed decoder or,
 * without one, decodeRouteDocument. The decoder is shared by all records of the process. No points
 * are cached, so each of these calls decodes the route again.
 */
#include "app/services/history/GpsRouteDataRecord.h"

#include "app/services/history/KovaModel.h"

#include "app/services/history/WorkoutLogRecord.h"

GpsRouteDataRecord::GpsRouteDataRecord()
    : platform::ManagedObject(KovaModel::model(), KovaModel::entityIndex<GpsRouteDataRecord>())
{
}

platform::EntityDescription GpsRouteDataRecord::entityDescription()
{
    return platform::EntityDescription{
        QStringLiteral("GpsRouteDataRecord"),
        {GPS_ROUTE_DATA_RECORD_ATTRIBUTES(KOVA_RECORD_ATTRIBUTE_DESCRIPTION)},
        {platform::RelationshipDescription{QStringLiteral("workoutLog"), QStringLiteral("WorkoutLogRecord"),
                                           QStringLiteral("routeData"), false, platform::DeleteRule::Nullify}}};
}

platform::FetchRequest GpsRouteDataRecord::fetchRequest()
{
    return platform::FetchRequest::fetchRequestWithEntityName(QStringLiteral("GpsRouteDataRecord"));
}

std::shared_ptr<WorkoutLogRecord> GpsRouteDataRecord::workoutLog() const
{
    return toOneAs<WorkoutLogRecord>(QStringLiteral("workoutLog"));
}

void GpsRouteDataRecord::setWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log)
{
    setToOne(QStringLiteral("workoutLog"), log);
}

#include "platform/location/Location.h"

namespace {

GpsRouteDataRecord::RouteDecoder &installedDecoder()
{
    static GpsRouteDataRecord::RouteDecoder decoder;
    return decoder;
}

} // namespace

// Passing an empty function brings back the built-in decoding. The change reaches existing records
// too, from their next call on.
void GpsRouteDataRecord::setRouteDecoder(RouteDecoder decoder)
{
    installedDecoder() = std::move(decoder);
}

std::optional<QList<GpsRoutePoint>> GpsRouteDataRecord::locationArray() const
{
    const QByteArray bytes = gpsRouteData();
    const RouteDecoder &decoder = installedDecoder();
    return decoder ? decoder(bytes) : decodeRouteDocument(bytes);
}

bool GpsRouteDataRecord::hasData() const
{
    // Bytes that do not decode count as no data, the same as an empty route.
    const auto points = locationArray();
    return points && !points->isEmpty();
}

double GpsRouteDataRecord::distance() const
{
    const auto points = locationArray();
    if (!points)
        return 0;
    double metres = 0;
    // A leg counts by the status of its end point, whatever its start: with statuses 3, 0, 2 the
    // first leg is left out and the second is added in full. An empty or one-point route has no
    // leg and gives 0.
    for (qsizetype i = 0; i + 1 < points->size(); ++i) {
        const GpsRoutePoint &from = (*points)[i];
        const GpsRoutePoint &to = (*points)[i + 1];
        // Only fixes of a good signal (statuses 2 and 3) count.
        if (to.gpsStatus == 2 || to.gpsStatus == 3)
            metres += platform::geodesicDistance(from.latitude, from.longitude, to.latitude, to.longitude);
    }
    return metres;
}

QString GpsRouteDataRecord::uniqueID() const
{
    return objectID().uriRepresentation();
}
