#pragma once

#include "app/services/events/Location.h"

#include "platform/dispatch/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/location/LocationManager.h"
#include "platform/location/ReverseGeocoder.h"

#include <functional>
#include <memory>
#include <optional>

// The app's one source of the device's current place for the event search:
// starts the location service (asking for access while in use), turns each
// batch of fixes into a place through the installed reverse geocoder and
// hands back a Location (name "Locality, Area, CC", the postal code).
//
// - Every batch before stop() completes on its own, so one request may
//   complete several times; callers stop once they have a usable place.
// - stop() suppresses anything still on its way; a new request replaces the
//   completion of the last one, whose late answers are dropped.
// - No fix and no error within 15 s of a start (a machine without a
//   positioning source) completes once with kPickerErrorDomain / NoFix and
//   ends the request.
// - A place without a name completes with "reverse Geocode ErrorDomain" -1.
// - Each grant of location access writes one security event.
//
// Main thread only.
class GPSLocationPicker : public platform::LocationManagerDelegate
{
public:
    using Completion = std::function<void(LocationPtr location, const std::optional<platform::Error> &error)>;

    static inline const QString kReverseGeocodeErrorDomain = QStringLiteral("reverse Geocode ErrorDomain");
    static inline const QString kPickerErrorDomain = QStringLiteral("GPSLocationPicker");
    enum ErrorCode { NoFix = 1 };
    static constexpr double kFixTimeoutSeconds = 15.0;

    static GPSLocationPicker &shareGPSLocationPicker();

    void startLocationAndCompletion(Completion completion);
    void stop();
    bool isStop() const { return m_isStop; }

    static QString locationStringFromPlacemark(const platform::Placemark &placemark);
    platform::LocationManager &locationManager() { return *m_locationManager; }

    void didChangeAuthorizationStatus(platform::LocationManager &manager,
                                      platform::LocationAuthorizationStatus status) override;
    void didUpdateLocations(platform::LocationManager &manager, const QList<platform::Location> &locations) override;
    void didFailWithError(platform::LocationManager &manager, const platform::Error &error) override;

private:
    GPSLocationPicker();
    void geocodeAddressWithCoordinate(const platform::Location &location);
    void cancelFixTimeout();
    void complete(LocationPtr location, const std::optional<platform::Error> &error);

    std::unique_ptr<platform::LocationManager> m_locationManager;
    Completion m_locationResultBlock;
    bool m_isStop = true;
    quint64 m_request = 0;
    std::shared_ptr<platform::Timer> m_fixTimeout;
    bool m_granted = false;
};
