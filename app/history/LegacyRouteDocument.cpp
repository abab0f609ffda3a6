/*
 * Turns a list of route points into compact JSON: each point becomes an object, the objects go
 * into an array in list order, and that array is wrapped together with the name.
 */
#include "app/history/LegacyRouteDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A location made from a bare coordinate knows no altitude and no vertical
// accuracy: 0 and -1 (invalid), as the platform gives such a location.
constexpr double kAltitude = 0;
constexpr double kVerticalAccuracy = -1;

// Status, altitude and vertical accuracy are the same for every point; an exerciseType left at
// -100 is written as that number.
QJsonObject pointObject(const LegacyRoutePoint &point)
{
    const RouteLocation &location = point.location;
    return QJsonObject{
        {QStringLiteral("timeStamp"), location.timestamp},
        {QStringLiteral("latitude"), location.latitude},
        {QStringLiteral("longitude"), location.longitude},
        {QStringLiteral("gpsStatus"), 0},
        {QStringLiteral("speed"), location.speed},
        {QStringLiteral("horizontalAccuracy"), location.horizontalAccuracy},
        {QStringLiteral("verticalAccuracy"), kVerticalAccuracy},
        {QStringLiteral("course"), location.course},
        {QStringLiteral("altitude"), kAltitude},
        {QStringLiteral("exerciseType"), point.exerciseType},
    };
}

} // namespace

QByteArray legacyRouteDocumentJson(const QString &gpsName, const QList<LegacyRoutePoint> &points)
{
    // An empty list still gives "gpsData" as an empty array, not a missing key.
    QJsonArray data;
    for (const LegacyRoutePoint &point : points)
        data.append(pointObject(point));
    // QJsonObject keeps its keys sorted, so "gpsData" comes out before "gpsName".
    const QJsonObject document{{QStringLiteral("gpsName"), gpsName}, {QStringLiteral("gpsData"), data}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}
