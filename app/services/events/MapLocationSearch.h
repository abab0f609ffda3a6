#pragma once

#include "app/services/events/MapLocation.h"
#include "app/services/events/SearchCityAPIManager.h"

#include "platform/location/Location.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

// Told of a city search's outcome; both do nothing by default.
class MapLocationSearchDelegate
{
public:
    virtual ~MapLocationSearchDelegate() = default;
    // Zero or one place.
    virtual void locationSearchDidComplete(const QList<MapLocationPtr> &places) {}
    virtual void locationSearchDidFail(const std::optional<platform::Error> &error) {}
};

// The location settings screen's searches: a position named by the reverse
// geocoder, and a typed city looked up on the city-search service. Only the
// latest city search answers: a new one cancels the pending one, whose
// cancellation is not reported. Main thread only.
class MapLocationSearch
{
public:
    using GeocodeCompletion = std::function<void(MapLocationPtr place, const std::optional<platform::Error> &error)>;

    MapLocationSearch();
    ~MapLocationSearch();

    // Not owned; the owner clears it before it goes away.
    void setDelegate(MapLocationSearchDelegate *delegate) { m_delegate = delegate; }
    SearchCityAPIManager &searchCityAPIManager() { return *m_searchCityAPIManager; }

    void geocodeLocation(const platform::Location &location, GeocodeCompletion completion);
    void geolocateWithString(const QString &text);
    // The answer's "result" as one place, or none when it has no name.
    void decodeResponse(const QVariant &answer);

private:
    std::unique_ptr<SearchCityAPIManager> m_searchCityAPIManager;
    MapLocationSearchDelegate *m_delegate = nullptr;
    quint64 m_search = 0;
    std::shared_ptr<MapLocationSearch *> m_self;
};
