#pragma once

#include "platform/archive/ArchivableObject.h"

#include <QString>

#include <memory>

class MapLocation;

namespace platform {
class KeyedUnarchiver;
}

// The place the event search runs near: its display name, postal code and
// coordinate. The search sends only the settings' place name; the
// coordinate is kept, archived to single precision.
class Location : public platform::ArchivableObject
{
public:
    static inline const QString kClassName = QStringLiteral("Location");

    QString name;
    QString zip;   // may be null
    double latitude = 0;
    double longitude = 0;
    // The place is what the user typed or chose, not where the device is;
    // screens never call it the current location. Not archived.
    bool isChosenPlace = false;

    Location() = default;
    // Name from the place's display name, ZIP from its postal code, the
    // coordinate from its decimal texts (0 when not a number).
    explicit Location(const MapLocation &place);

    QStringList archiveClassNames() const override;
    void encode(platform::KeyedArchiver &archiver) const override;
    static void registerDecoder(platform::KeyedUnarchiver &coder);
};

using LocationPtr = std::shared_ptr<Location>;
