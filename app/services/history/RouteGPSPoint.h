#pragma once

#include "app/services/history/RouteLocation.h"

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// One record of a route point file. Version 0 is 16 bytes (latitude and
// longitude, little-endian doubles); version 1 is 32 bytes:
//   0  double  latitude          16 int64  timestamp (s since 1970, truncated)
//   8  double  longitude         24 int16  accuracy  (tenths of a metre, -1 invalid)
//   26 int16   course (tenths of a degree, -1 unknown)
//   28 int16   speed (tenths of m/s, -1 unknown)
//   30 int8    satellites (always -1)   31 int8 exerciseType (-100: last point before a pause)
// The tenths fields keep the low 16 bits of the truncated product.
class RouteGPSPoint
{
public:
    static constexpr qint8 kPauseMark = -100;

    // A version-1 point of the location; nothing without a location.
    static std::optional<RouteGPSPoint> fromLocation(const std::optional<RouteLocation> &location, qint8 exerciseType);

    // A point from one record; nothing when the version is not 0 or 1, the
    // size is not that version's record size or the coordinate is not valid.
    static std::optional<RouteGPSPoint> fromData(const QByteArray &bytes, quint32 version);

    // 16 for version 0, 32 for version 1, 0 otherwise.
    static int binarySizeOfGPSPointForVersion(quint32 version);

    // The 32-byte version-1 record.
    QByteArray binaryData() const;

    // A location with this coordinate only.
    RouteLocation pointToLocation() const;

    double latitude = 0;
    double longitude = 0;
    qint64 timestamp = -1;
    qint16 accuracy = -1;
    qint16 course = -1;
    qint16 speed = -1;
    qint8 satellites = -1;
    qint8 exerciseType = -1;
    quint32 version = 0;
};
