/*
 * Runs two independent lookups, one from a position and one from a typed text, and turns both
 * kinds of answer into map locations. Position lookups answer through their completion, text
 * lookups through the delegate. Callbacks hold only a weak link to this object, and text lookups
 * also carry a number that must still be the newest when the answer arrives.
 */
#include "app/services/events/MapLocationSearch.h"

#include "platform/location/ReverseGeocoder.h"

MapLocationSearch::MapLocationSearch()
    : m_searchCityAPIManager(std::make_unique<SearchCityAPIManager>()),
      m_self(std::make_shared<MapLocationSearch *>(this))
{
}

MapLocationSearch::~MapLocationSearch()
{
    *m_self = nullptr;
}

void MapLocationSearch::geocodeLocation(const platform::Location &location, GeocodeCompletion completion)
{
    std::weak_ptr<MapLocationSearch *> self = m_self;
    platform::ReverseGeocoder::current()->reverseGeocodeLocation(
        location, [self, completion = std::move(completion)](const QList<platform::Placemark> &placemarks,
                                                             const std::optional<platform::Error> &error) {
            const auto search = self.lock();
            // The holder can outlive the object while a callback has it locked, so the pointer
            // inside is tested as well as the lock.
            if (!search || !*search || !completion)
                return;
            if (placemarks.isEmpty())
                return completion(nullptr, error);
            const platform::Placemark &first = placemarks.first();
            auto place = std::make_shared<MapLocation>();
            place->city = first.locality;
            place->stateCode = first.administrativeArea;
            // The placemark's one region text fills both state fields. The local geocoder sets
            // none, so name() then gives the typed locality unchanged.
            place->stateName = first.administrativeArea;
            place->country = first.country;
            place->zipCode = first.postalCode;
            place->isChosenPlace = first.isUserProvided;
            completion(place, std::nullopt);
        });
}

void MapLocationSearch::geolocateWithString(const QString &text)
{
    // Only the latest text may answer.
    m_searchCityAPIManager->cancelAll();
    // If text 1 is pending and text 2 starts, the number becomes 2, and a late answer carrying 1
    // no longer matches and is dropped.
    const quint64 search = ++m_search;
    std::weak_ptr<MapLocationSearch *> self = m_self;
    const auto current = [self, search]() -> MapLocationSearch * {
        const auto alive = self.lock();
        return alive && *alive && (*alive)->m_search == search ? *alive : nullptr;
    };
    m_searchCityAPIManager->searchCityByKeyword(
        text,
        [current](const QString &, const QVariant &answer) {
            if (MapLocationSearch *owner = current())
                owner->decodeResponse(answer);
        },
        [current](const QString &, const std::optional<platform::Error> &error) {
            MapLocationSearch *owner = current();
            if (owner && owner->m_delegate)
                owner->m_delegate->locationSearchDidFail(error);
        });
}

void MapLocationSearch::decodeResponse(const QVariant &answer)
{
    const QVariant result = answer.toMap().value(QStringLiteral("result"));
    // A result that is not a dictionary is read as an empty one, and a field that does not convert
    // gives no place. Both end as a completed search with an empty list, not as a failure.
    const MapLocationPtr place = MapLocation::fromDictionary(
        result.typeId() == QMetaType::QVariantMap ? result : QVariant(QVariantMap()), nullptr);
    QList<MapLocationPtr> places;
    if (place && !place->name().isEmpty())
        places << place;
    if (m_delegate)
        m_delegate->locationSearchDidComplete(places);
}
