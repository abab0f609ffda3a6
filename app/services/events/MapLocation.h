#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariant>

#include <memory>

// A place as the city search or the reverse geocoder finds it. All fields
// are optional texts read from keys of the same names; the coordinate is
// kept as decimal text.
class MapLocation
{
public:
    QString country;
    QString stateCode;
    QString stateName;
    QString city;
    QString zipCode;
    QString formattedAddress;
    QString latitude;
    QString longitude;
    // Named from what the user typed or chose (the local geocoder), not
    // from where the device is: never shown as the current place.
    bool isChosenPlace = false;

    // nullptr (and *error) when the value is not a dictionary or a field is
    // of a type no text converts from.
    static std::shared_ptr<MapLocation> fromDictionary(const QVariant &json, platform::Error *error);

    // City and state code joined with ", " (the country added when there is
    // at least one of them); with neither, the formatted address.
    QString name() const;
};

using MapLocationPtr = std::shared_ptr<MapLocation>;
