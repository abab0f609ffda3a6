#pragma once

#include <QByteArray>
#include <QList>
#include <QVariantMap>

#include <optional>

// One point of a stored route as far as the log store needs it; `fields`
// keeps every key of the point as read ("timeStamp", "speed", ...).
struct GpsRoutePoint
{
    double latitude = 0;
    double longitude = 0;
    int gpsStatus = 0;
    QVariantMap fields;
};

// Reads a route document: a JSON object whose "gpsData" is an array of point
// objects with number values ("latitude", "longitude", "gpsStatus", ...; a
// missing key or null counts as 0). nullopt for anything else.
std::optional<QList<GpsRoutePoint>> decodeRouteDocument(const QByteArray &bytes);
