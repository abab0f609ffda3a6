#pragma once

#include "app/services/history/RouteLocation.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The route document stored with a log, as JSON bytes: {"gpsName": name,
// "gpsData": [point, ...]} with each point's "timeStamp", "latitude",
// "longitude", "gpsStatus" (always 0), "speed", "horizontalAccuracy",
// "verticalAccuracy", "course", "altitude" and "exerciseType".
//
// The migration of old route files builds its documents here, through the
// route document model (GpsDataEntity). Empty when a value has no JSON form.
struct LegacyRoutePoint
{
    RouteLocation location;
    qint64 exerciseType = -100;   // -100: not set
};

QByteArray legacyRouteDocumentJson(const QString &gpsName, const QList<LegacyRoutePoint> &points);
