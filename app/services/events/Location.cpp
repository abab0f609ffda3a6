/*
 * Builds a place from a found map location and moves it in and out of a keyed archive. The encoder
 * and the registered factory share their key texts and the float type, so both must change
 * together.
 */
#include "app/services/events/Location.h"

#include "app/services/events/MapLocation.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

namespace {

// Keeps a null text apart from an empty one: null is encoded as a null object, "" as a text.
QVariant object(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

Location::Location(const MapLocation &place)
    : name(place.name()), zip(place.zipCode), latitude(place.latitude.toDouble()), longitude(place.longitude.toDouble())
{
}

QStringList Location::archiveClassNames() const
{
    return {kClassName, QStringLiteral("NSObject")};
}

void Location::encode(platform::KeyedArchiver &archiver) const
{
    archiver.encodeObject(object(name), QStringLiteral("name"));
    archiver.encodeObject(object(zip), QStringLiteral("zip"));
    // Single precision, as stored places always were.
    archiver.encodeFloat(static_cast<float>(latitude), QStringLiteral("latitude"));
    // Narrowing loses digits: a longitude of 0.1 comes back as about 0.10000000149, so a restored
    // coordinate should not be compared exactly with the original.
    archiver.encodeFloat(static_cast<float>(longitude), QStringLiteral("longitude"));
}

// Call this on an unarchiver before decoding an archive that holds a place.
void Location::registerDecoder(platform::KeyedUnarchiver &coder)
{
    coder.registerClass(kClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
        auto place = std::make_shared<Location>();
        place->name = in.decodeString(QStringLiteral("name"));
        place->zip = in.decodeString(QStringLiteral("zip"));
        place->latitude = in.decodeFloat(QStringLiteral("latitude"));
        place->longitude = in.decodeFloat(QStringLiteral("longitude"));
        return place;
    });
}
