/*
 * Finds the user's place: it takes position fixes from the location manager, has them reverse
 * geocoded and hands a named place or an error to the completion. Each start gets a new request
 * number and a timeout that runs until the first fix, failure or stop. Timer and geocoder answers
 * arrive later, so they compare the number they captured with the current one and check the stop
 * flag before reporting. Permission changes are watched alongside, and a new grant is written to
 * the security log.
 */
#include "app/services/events/GPSLocationPicker.h"

#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"

#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLog.h"
#include "Quillon/SecurityPermissionType.h"
#include "platform/location/ReverseGeocoder.h"

namespace {

using platform::LocationAuthorizationStatus;

bool isGranted(LocationAuthorizationStatus status)
{
    return status == LocationAuthorizationStatus::authorizedAlways
           || status == LocationAuthorizationStatus::authorizedWhenInUse;
}

// Gives no id when nobody is signed in, the user object is missing, or its id is invalid or null.
// The id is used only for the audit event.
std::optional<QString> signedInUserId()
{
    auto &login = LoginManager::sharedInstance();
    const auto user = login.isLoggedIn() ? login.loggedInUser() : nullptr;
    if (!user || !user->userId().isValid() || user->userId().isNull())
        return std::nullopt;
    return user->userId().toString();
}

} // namespace

GPSLocationPicker &GPSLocationPicker::shareGPSLocationPicker()
{
    static GPSLocationPicker picker;
    return picker;
}

// m_granted starts from the current status, so a permission granted earlier is not logged as new
// when the manager repeats it.
GPSLocationPicker::GPSLocationPicker()
    : m_locationManager(std::make_unique<platform::LocationManager>()),
      m_granted(isGranted(platform::LocationManager::authorizationStatus()))
{
    m_locationManager->setDesiredAccuracy(platform::kLocationAccuracyBest);
    m_locationManager->setDistanceFilter(platform::kDistanceFilterNone);
    m_locationManager->setDelegate(this);
}

// A new start replaces the completion of a search still running, and that earlier completion is
// not called any more. Raising m_request is what makes the earlier search's pending answers stale.
void GPSLocationPicker::startLocationAndCompletion(Completion completion)
{
    m_isStop = false;
    ++m_request;
    m_locationResultBlock = std::move(completion);
    m_locationManager->setDelegate(this);
    m_granted = isGranted(platform::LocationManager::authorizationStatus());
    // The search needs the place only while the app is in use.
    m_locationManager->requestWhenInUseAuthorization();
    m_locationManager->startUpdatingLocation();
    cancelFixTimeout();
    // Captured by value: if this is 4 and a later start has raised m_request to 5, the old timer
    // returns without reporting.
    const quint64 request = m_request;
    m_fixTimeout = platform::Clock::current().scheduleTimer(kFixTimeoutSeconds, false, [this, request] {
        if (m_isStop || request != m_request)
            return;
        // Stopping comes before the call, because the completion may start a new search, which a
        // later stop() would end at once.
        const Completion completion = m_locationResultBlock;
        stop();
        if (completion)
            completion(nullptr, platform::Error::make(kPickerErrorDomain, NoFix,
                                                      QStringLiteral("No location fix within 15 seconds.")));
    });
}

// Reports nothing to the completion. The block and the request number stay as they are; m_isStop
// alone silences a geocoder answer still on its way.
void GPSLocationPicker::stop()
{
    m_isStop = true;
    cancelFixTimeout();
    m_locationManager->stopUpdatingLocation();
}

void GPSLocationPicker::cancelFixTimeout()
{
    if (m_fixTimeout)
        m_fixTimeout->invalidate();
    m_fixTimeout.reset();
}

// Empty parts are skipped, so no stray comma appears: "Berlin", "" and "DE" give "Berlin, DE".
// With all three empty the result is empty, which the geocoding step reports as an error.
QString GPSLocationPicker::locationStringFromPlacemark(const platform::Placemark &placemark)
{
    QStringList parts;
    for (const QString &part : {placemark.locality, placemark.administrativeArea, placemark.isoCountryCode}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

void GPSLocationPicker::didChangeAuthorizationStatus(platform::LocationManager &, LocationAuthorizationStatus status)
{
    const bool granted = isGranted(status);
    // The manager repeats the current status; only a grant is an event.
    if (granted && !m_granted) {
        const auto event = quillon::RequestPermissionEvent::initWithType(
            quillon::rawValue(quillon::SecurityPermissionType::location),
            QStringLiteral("request location in gps location picker"), signedInUserId());
        // The audit line is best effort; the search goes on without it.
        quillon::SecurityLog::logEvent(event);
    }
    // Updated after the comparison, and on refusals too, so a grant that follows a withdrawal is
    // logged again.
    m_granted = granted;
}

// An empty batch leaves the timeout running. Updates are not stopped here: until stop(), each
// later batch is geocoded too, so one request can call its completion more than once.
void GPSLocationPicker::didUpdateLocations(platform::LocationManager &, const QList<platform::Location> &locations)
{
    if (m_isStop || locations.isEmpty())
        return;
    cancelFixTimeout();
    geocodeAddressWithCoordinate(locations.first());
}

// The timeout is cancelled so that the same request does not report NoFix after this error.
void GPSLocationPicker::didFailWithError(platform::LocationManager &, const platform::Error &error)
{
    if (m_isStop)
        return;
    cancelFixTimeout();
    complete(nullptr, error);
}

void GPSLocationPicker::geocodeAddressWithCoordinate(const platform::Location &location)
{
    if (m_isStop)
        return;
    const quint64 request = m_request;
    platform::ReverseGeocoder::current()->reverseGeocodeLocation(
        location, [this, request](const QList<platform::Placemark> &placemarks, const std::optional<platform::Error> &error) {
            // Stopped meanwhile, or the answer belongs to an earlier request.
            if (m_isStop || request != m_request)
                return;
            if (error)
                return complete(nullptr, error);
            // value(0) yields a default-constructed placemark for an empty list, where first()
            // would need an element.
            const platform::Placemark placemark = placemarks.value(0);
            auto place = std::make_shared<Location>();
            place->name = locationStringFromPlacemark(placemark);
            place->zip = placemark.postalCode.isEmpty() ? QString() : placemark.postalCode;
            place->isChosenPlace = placemark.isUserProvided;
            if (place->name.isEmpty())
                return complete(nullptr, platform::Error::make(kReverseGeocodeErrorDomain, -1, QString()));
            complete(place, std::nullopt);
        });
}

void GPSLocationPicker::complete(LocationPtr location, const std::optional<platform::Error> &error)
{
    // A copy: the completion may start a new request, replacing the block.
    const Completion completion = m_locationResultBlock;
    if (completion)
        completion(std::move(location), error);
}
