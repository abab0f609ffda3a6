/*
 * Turns the location manager's callbacks into GPS status, route data and permission news for the
 * app. The constructor creates the manager and makes this object its delegate; from then on
 * authorisation changes, batches of fixes and errors arrive through the three did... methods and
 * go out through sendStatus, sendData and sendError. Callers check or request permission first,
 * then start tracking. The alert presenter and the source of the user's id are process-wide,
 * shared by all instances.
 */
#include "app/services/coaching/SystemGpsProvider.h"

#include "app/services/coaching/GpsSignalStatus.h"
#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLog.h"
#include "Quillon/SecurityPermissionType.h"
#include "platform/views/AlertView.h"


using platform::LocationAuthorizationStatus;

namespace {

// A function-local static is built on first use, so a presenter can be installed before any
// provider exists.
SystemGpsProvider::AlertPresenter &alertPresenter()
{
    static SystemGpsProvider::AlertPresenter presenter;
    return presenter;
}

SystemGpsProvider::SourceUserProvider &sourceUserProvider()
{
    static SystemGpsProvider::SourceUserProvider provider;
    return provider;
}

// The platform's alert, a dialog of the app's window; a desktop message box
// would open as a window of its own.
void showMessageBox(const QString &title, const QString &message, const QString &button)
{
    platform::ui::AlertView::showOnMainThread({title, message, nullptr, button, {}});
}

int rawStatus(LocationAuthorizationStatus status)
{
    return static_cast<int>(status);
}

// Both grants count alike here; callers that must tell them apart compare raw values instead.
bool isGranted(LocationAuthorizationStatus status)
{
    return status == LocationAuthorizationStatus::authorizedAlways
           || status == LocationAuthorizationStatus::authorizedWhenInUse;
}

void logLocationPermissionGranted()
{
    // The provider is tested before it is called, because calling an empty std::function throws.
    // With none installed the event carries no user.
    const std::optional<QString> user = sourceUserProvider() ? sourceUserProvider()() : std::nullopt;
    const auto event = quillon::RequestPermissionEvent::initWithType(
        quillon::rawValue(quillon::SecurityPermissionType::location),
        QStringLiteral("reqeust location in system gps provider"), user);
    // The audit line is best effort: a full disk must not stop the workout.
    quillon::SecurityLog::logEvent(event);
}

} // namespace

SystemGpsProvider::SystemGpsProvider()
{
    setupLocationManager();
}

SystemGpsProvider::~SystemGpsProvider()
{
    // Detaches this object while the manager still exists; the manager itself is destroyed only
    // after this body has run.
    m_locationManager->setDelegate(nullptr);
}

void SystemGpsProvider::setupLocationManager()
{
    m_locationManager = std::make_unique<platform::LocationManager>();
    m_locationManager->setDelegate(this);
    m_locationManager->setDesiredAccuracy(platform::kLocationAccuracyBest);
    m_locationManager->setActivityType(platform::ActivityType::fitness);
    m_locationManager->setDistanceFilter(platform::kDistanceFilterNone);
}

void SystemGpsProvider::setAlertPresenter(AlertPresenter presenter)
{
    alertPresenter() = std::move(presenter);
}

void SystemGpsProvider::setSourceUserProvider(SourceUserProvider provider)
{
    sourceUserProvider() = std::move(provider);
}

bool SystemGpsProvider::gpsEnable() const
{
    return isGranted(platform::LocationManager::authorizationStatus())
           && platform::LocationManager::locationServicesEnabled();
}

// Tells whether the current authorisation satisfies the one asked for. With location services on,
// asking for 4 (when in use) while holding 3 (always) gives true, but asking for 3 while holding 4
// gives false.
bool SystemGpsProvider::isEnableGpsForStatus(int status) const
{
    if (!platform::LocationManager::locationServicesEnabled())
        return false;
    const int current = rawStatus(platform::LocationManager::authorizationStatus());
    if (current == status)
        return true;
    // Always covers when in use.
    return status == rawStatus(LocationAuthorizationStatus::authorizedWhenInUse)
           && current == rawStatus(LocationAuthorizationStatus::authorizedAlways);
}

// A request makes sense while the user has not decided yet, whatever the status asked for, or as a
// step up from when in use to always. A denied status gives false.
bool SystemGpsProvider::canRequestForStatus(int status) const
{
    if (!platform::LocationManager::locationServicesEnabled())
        return false;
    const LocationAuthorizationStatus current = platform::LocationManager::authorizationStatus();
    if (current == LocationAuthorizationStatus::notDetermined)
        return true;
    return status == rawStatus(LocationAuthorizationStatus::authorizedAlways)
           && current == LocationAuthorizationStatus::authorizedWhenInUse;
}

// Values other than the two grants are ignored. The answer comes back through
// didChangeAuthorizationStatus, not from this call.
void SystemGpsProvider::requestForStatus(int status)
{
    if (status == rawStatus(LocationAuthorizationStatus::authorizedAlways))
        m_locationManager->requestAlwaysAuthorization();
    else if (status == rawStatus(LocationAuthorizationStatus::authorizedWhenInUse))
        m_locationManager->requestWhenInUseAuthorization();
}

void SystemGpsProvider::alertUserChangePermisson()
{
    const QString title = QStringLiteral("App Permission Denied");
    const QString message = QStringLiteral("To re-enable, please go to Settings and turn on Location Service for this app.");
    const QString button = QStringLiteral("OK");
    if (alertPresenter())
        alertPresenter()(title, message, button);
    else
        showMessageBox(title, message, button);
}

void SystemGpsProvider::startGpsTracking()
{
    // A repeated start returns here, before the base class or the manager is touched again.
    if (isStartGps())
        return;
    GpsProvider::startGpsTracking();
    // Asked only where the platform reports support; tracking starts either way.
    if (platform::LocationManager::supportsBackgroundLocationUpdates())
        m_locationManager->setAllowsBackgroundLocationUpdates(true);
    m_locationManager->startUpdatingLocation();
}

void SystemGpsProvider::stopGpsTracking()
{
    m_locationManager->stopUpdatingLocation();
    GpsProvider::stopGpsTracking();
}

void SystemGpsProvider::didChangeAuthorizationStatus(platform::LocationManager &, LocationAuthorizationStatus status)
{
    if (isGranted(status)) {
        // The locked pointer keeps the delegate alive for the duration of the call; if it has
        // already gone, the status is still sent.
        if (const auto delegate = permissonDelegate())
            delegate->didApprovedPermisson();
        sendStatus(GpsSignalStatusSearching);
        logLocationPermissionGranted();
    } else {
        if (const auto delegate = permissonDelegate())
            delegate->didRejectedPermisson();
        sendStatus(GpsSignalStatusNotPermitted);
    }
}

void SystemGpsProvider::didUpdateLocations(platform::LocationManager &, const QList<platform::Location> &locations)
{
    // Fixes are never written to the console: a run's coordinates are as
    // private as the user's address.
    for (const platform::Location &location : locations) {
        if (!location.hasValidCoordinate())
            return; // the rest of a batch after a broken fix is not trusted either
        // The grade goes out before the accuracy test, so a poor fix still updates the signal
        // display though it never reaches the route. In a batch of three whose second fix is
        // broken, the first is handled and the third is dropped.
        sendStatus(gpsSignalStatusForAccuracy(location.horizontalAccuracy));
        if (isAccurateEnoughForRoute(location.horizontalAccuracy))
            sendData(location);
    }
}

void SystemGpsProvider::didFailWithError(platform::LocationManager &, const platform::Error &error)
{
    sendError(error);
}
