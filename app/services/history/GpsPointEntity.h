#pragma once

#include "platform/location/Location.h"

#include <QVariantMap>

#include <memory>
#include <optional>

// One point of a route document. Every field is optional: a field without a
// value is left out of the JSON, and a missing key or null reads as no value.
// Keys are the field names.
class GpsPointEntity
{
public:
    std::optional<double> timeOffset;          // seconds since the recording began (replay files)
    std::optional<double> timeStamp;           // seconds since 1970
    std::optional<quint64> gpsStatus;          // GpsSignalStatus
    std::optional<double> longitude;           // degrees
    std::optional<double> latitude;            // degrees
    std::optional<double> speed;               // m/s, negative when unknown
    std::optional<double> course;              // degrees, negative when unknown
    std::optional<double> altitude;            // metres
    std::optional<double> horizontalAccuracy;  // metres
    std::optional<double> verticalAccuracy;    // metres
    std::optional<qint64> exerciseType;        // -100: not set

    // A point recording `location`, with "exerciseType" -100 and no
    // "timeOffset"; the caller stamps the exercise type.
    static std::shared_ptr<GpsPointEntity> initWithLocation(const platform::Location &location);
    // The recorded status of a fix: always 0, grading belongs to the provider.
    static quint64 gpsStatusForLocation(const platform::Location &location);

    // The fix this point records; absent fields count as 0, and no exercise
    // type is attached.
    platform::Location pointToLocation() const;

    QVariantMap toJSONObject() const;
    // nullopt when a value is neither a number nor null.
    static std::optional<GpsPointEntity> fromJSONObject(const QVariantMap &object);
};
