/*
 * Reads a place from a service dictionary and composes its display name. The reader collects the
 * fields first and decides at the end whether the record stands, so a half-read place does not
 * reach the caller.
 */
#include "app/services/events/MapLocation.h"

#include "app/services/community/JsonModelReader.h"

std::shared_ptr<MapLocation> MapLocation::fromDictionary(const QVariant &json, platform::Error *error)
{
    JsonModelReader in(json, "MapLocation");
    auto place = std::make_shared<MapLocation>();
    place->country = in.optionalString(QStringLiteral("country"));
    place->stateCode = in.optionalString(QStringLiteral("stateCode"));
    place->stateName = in.optionalString(QStringLiteral("stateName"));
    place->city = in.optionalString(QStringLiteral("city"));
    place->zipCode = in.optionalString(QStringLiteral("zipCode"));
    place->formattedAddress = in.optionalString(QStringLiteral("formattedAddress"));
    place->latitude = in.optionalString(QStringLiteral("latitude"));
    place->longitude = in.optionalString(QStringLiteral("longitude"));
    return in.finish(place, error);
}

QString MapLocation::name() const
{
    QStringList parts;
    if (!city.isEmpty())
        parts << city;
    if (!stateCode.isEmpty())
        parts << stateCode;
    // A country alone does not count as a name: with only "US" set, the formatted address is
    // returned. "Austin", "TX" and "US" give "Austin, TX, US".
    if (parts.isEmpty())
        return formattedAddress;
    if (!country.isEmpty())
        parts << country;
    return parts.join(QStringLiteral(", "));
}
