/*
 * Converts a route point between a platform fix and a JSON map. A missing value stays missing on
 * the way to and from JSON, but becomes 0 on the way to a fix. Reading checks the whole map first
 * and then picks out the known keys, so the read helpers need not report a bad value.
 */
#include "app/services/history/GpsPointEntity.h"

#include "platform/codec/Json.h"

namespace {

constexpr qint64 kExerciseTypeNotSet = -100;

// A boolean or a text does not count, nor does an unsigned integer.
bool isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Double || type == QMetaType::Int;
}

template <typename T>
void write(QVariantMap &object, const char *key, const std::optional<T> &value)
{
    if (value)
        object.insert(QString::fromLatin1(key), QVariant::fromValue(*value));
}

std::optional<double> readDouble(const QVariantMap &object, const char *key)
{
    const QVariant value = object.value(QString::fromLatin1(key));
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

// Truncates toward zero: 2.9 reads as 2 and -2.9 as -2.
std::optional<qint64> readInteger(const QVariantMap &object, const char *key)
{
    const QVariant value = object.value(QString::fromLatin1(key));
    if (!isNumber(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::Double)
        return static_cast<qint64>(value.toDouble()); // a fraction is cut off
    return value.toLongLong();
}

} // namespace

std::shared_ptr<GpsPointEntity> GpsPointEntity::initWithLocation(const platform::Location &location)
{
    auto point = std::make_shared<GpsPointEntity>();
    point->timeStamp = location.timestamp;
    point->latitude = location.latitude;
    point->longitude = location.longitude;
    point->gpsStatus = gpsStatusForLocation(location);
    point->speed = location.speed;
    point->horizontalAccuracy = location.horizontalAccuracy;
    point->verticalAccuracy = location.verticalAccuracy;
    point->course = location.course;
    point->altitude = location.altitude;
    point->exerciseType = kExerciseTypeNotSet;
    return point;
}

quint64 GpsPointEntity::gpsStatusForLocation(const platform::Location &)
{
    return 0;
}

// Loses information: a missing speed or course turns into 0, which no longer says unknown as a
// negative value would, and a point without coordinates lands on latitude 0, longitude 0. The
// status and time offset are dropped.
platform::Location GpsPointEntity::pointToLocation() const
{
    platform::Location location;
    location.latitude = latitude.value_or(0);
    location.longitude = longitude.value_or(0);
    location.altitude = altitude.value_or(0);
    location.horizontalAccuracy = horizontalAccuracy.value_or(0);
    location.verticalAccuracy = verticalAccuracy.value_or(0);
    location.course = course.value_or(0);
    location.speed = speed.value_or(0);
    location.timestamp = timeStamp.value_or(0);
    return location;
}

// The status goes in as a signed integer because isNumber() accepts no unsigned type; otherwise
// fromJSONObject() would refuse this map.
QVariantMap GpsPointEntity::toJSONObject() const
{
    QVariantMap object;
    write(object, "timeOffset", timeOffset);
    write(object, "timeStamp", timeStamp);
    // JSON has no unsigned 64-bit numbers beyond INT64_MAX; statuses are small.
    if (gpsStatus)
        object.insert(QStringLiteral("gpsStatus"), static_cast<qint64>(*gpsStatus));
    write(object, "longitude", longitude);
    write(object, "latitude", latitude);
    write(object, "speed", speed);
    write(object, "course", course);
    write(object, "altitude", altitude);
    write(object, "horizontalAccuracy", horizontalAccuracy);
    write(object, "verticalAccuracy", verticalAccuracy);
    write(object, "exerciseType", exerciseType);
    return object;
}

std::optional<GpsPointEntity> GpsPointEntity::fromJSONObject(const QVariantMap &object)
{
    // Keys that are not read below are checked as well, so a text under an unknown key refuses the
    // point, and GpsDataEntity::initWithData then refuses the whole document. Past this loop, a
    // helper that finds no number has met an absent key or null.
    for (auto it = object.cbegin(); it != object.cend(); ++it) {
        if (!isNumber(it.value()) && !platform::Json::isNull(it.value()))
            return std::nullopt;
    }
    GpsPointEntity point;
    point.timeOffset = readDouble(object, "timeOffset");
    point.timeStamp = readDouble(object, "timeStamp");
    // A negative status reads as none, since the cast would turn -1 into a huge number. The
    // fraction is cut before the test, so -0.5 becomes 0 and is kept.
    if (const auto status = readInteger(object, "gpsStatus"); status && *status >= 0)
        point.gpsStatus = static_cast<quint64>(*status);
    point.longitude = readDouble(object, "longitude");
    point.latitude = readDouble(object, "latitude");
    point.speed = readDouble(object, "speed");
    point.course = readDouble(object, "course");
    point.altitude = readDouble(object, "altitude");
    point.horizontalAccuracy = readDouble(object, "horizontalAccuracy");
    point.verticalAccuracy = readDouble(object, "verticalAccuracy");
    point.exerciseType = readInteger(object, "exerciseType");
    return point;
}
