#include "app/services/history/LegacyRouteDocument.h"

#include "app/services/history/GpsDataEntity.h"

namespace {

// A location made from a bare coordinate knows no altitude and no vertical
// accuracy: 0 and -1 (invalid), as the platform gives such a location.
constexpr double kAltitude = 0;
constexpr double kVerticalAccuracy = -1;

std::shared_ptr<GpsPointEntity> pointEntity(const LegacyRoutePoint &point)
{
    const RouteLocation &location = point.location;
    auto entity = std::make_shared<GpsPointEntity>();
    entity->timeStamp = location.timestamp;
    entity->latitude = location.latitude;
    entity->longitude = location.longitude;
    entity->gpsStatus = 0;
    entity->speed = location.speed;
    entity->horizontalAccuracy = location.horizontalAccuracy;
    entity->verticalAccuracy = kVerticalAccuracy;
    entity->course = location.course;
    entity->altitude = kAltitude;
    entity->exerciseType = point.exerciseType;
    return entity;
}

} // namespace

QByteArray legacyRouteDocumentJson(const QString &gpsName, const QList<LegacyRoutePoint> &points)
{
    GpsDataEntity document;
    document.gpsName = gpsName;
    for (const LegacyRoutePoint &point : points)
        document.gpsData.append(pointEntity(point));
    return document.toJSONData().value_or(QByteArray());
}
