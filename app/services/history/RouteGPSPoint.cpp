#include "app/services/history/RouteGPSPoint.h"

#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

constexpr int kVersion0Size = 16;
constexpr int kVersion1Size = 32;

// Tenths of a non-negative value, truncated, low 16 bits; -1 for a negative
// (unknown) value. NaN and infinities count as unknown too.
qint16 tenths(double value)
{
    if (!(value >= 0) || !std::isfinite(value))
        return -1;
    const double truncated = std::trunc(value * 10.0);
    if (!std::isfinite(truncated))
        return -1;
    return qint16(quint16(std::fmod(truncated, 65536.0)));
}

qint64 wholeSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    if (seconds >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (seconds <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(seconds);   // toward zero
}

double doubleAt(const char *bytes)
{
    return qFromLittleEndian<double>(bytes);
}

} // namespace

std::optional<RouteGPSPoint> RouteGPSPoint::fromLocation(const std::optional<RouteLocation> &location, qint8 exerciseType)
{
    if (!location)
        return std::nullopt;
    RouteGPSPoint point;
    point.latitude = location->latitude;
    point.longitude = location->longitude;
    point.timestamp = wholeSeconds(location->timestamp);
    point.accuracy = tenths(location->horizontalAccuracy);
    point.course = tenths(location->course);
    point.speed = tenths(location->speed);
    point.satellites = -1;
    point.exerciseType = exerciseType;
    point.version = 1;
    return point;
}

std::optional<RouteGPSPoint> RouteGPSPoint::fromData(const QByteArray &bytes, quint32 version)
{
    const int size = binarySizeOfGPSPointForVersion(version);
    if (size == 0 || bytes.size() != size)
        return std::nullopt;
    const char *data = bytes.constData();
    RouteGPSPoint point;
    point.latitude = doubleAt(data);
    point.longitude = doubleAt(data + 8);
    if (!isValidCoordinate(point.latitude, point.longitude))
        return std::nullopt;
    point.version = version;
    if (version == 1) {
        point.timestamp = qFromLittleEndian<qint64>(data + 16);
        point.accuracy = qFromLittleEndian<qint16>(data + 24);
        point.course = qFromLittleEndian<qint16>(data + 26);
        point.speed = qFromLittleEndian<qint16>(data + 28);
        point.satellites = qint8(data[30]);
        point.exerciseType = qint8(data[31]);
    }
    return point;
}

int RouteGPSPoint::binarySizeOfGPSPointForVersion(quint32 version)
{
    return version == 0 ? kVersion0Size : version == 1 ? kVersion1Size : 0;
}

QByteArray RouteGPSPoint::binaryData() const
{
    QByteArray bytes(kVersion1Size, '\0');
    char *data = bytes.data();
    qToLittleEndian(latitude, data);
    qToLittleEndian(longitude, data + 8);
    qToLittleEndian(timestamp, data + 16);
    qToLittleEndian(accuracy, data + 24);
    qToLittleEndian(course, data + 26);
    qToLittleEndian(speed, data + 28);
    data[30] = char(satellites);
    data[31] = char(exerciseType);
    return bytes;
}

RouteLocation RouteGPSPoint::pointToLocation() const
{
    return RouteLocation::fromCoordinate(latitude, longitude);
}
