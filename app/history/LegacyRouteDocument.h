#pragma once

#include "app/history/RouteLocation.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The route document stored with a log, as JSON bytes: {"gpsName": name,
// "gpsData": [point, ...]} with each point's "timeStamp", "latitude",
// "longitude", "gpsStatus" (always 0), "speed", "horizontalAccuracy",
// "verticalAccuracy", "course", "altitude" and "exerciseType".
//
// Stand-in until the route document model of the workout code exists: the
// migration of old route files and the sync's route download build their
// documents here, and that model's writer replaces this function.
struct LegacyRoutePoint
{
    RouteLocation location;
    qint64 exerciseType = -100;   // -100: not set
};

QByteArray legacyRouteDocumentJson(const QString &gpsName, const QList<LegacyRoutePoint> &points);
