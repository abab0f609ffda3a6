/*
 * Keeps one process-wide record of the location permission, the services switch and the handler
 * that answers requests. A request passes the checks on what may still be asked, gets its answer
 * from the handler or by default, and goes through setStatus(), which tells the managers of a
 * change.
 */
#include "platform/location/LocationAuthorization.h"

#include "platform/location/LocationManager.h"

namespace platform {

namespace {

struct AuthorizationState
{
    LocationAuthorizationStatus status = LocationAuthorizationStatus::notDetermined;
    bool servicesEnabled = true;
    LocationAuthorization::RequestHandler handler;
};

AuthorizationState &state()
{
    static AuthorizationState instance;
    return instance;
}

bool isGrant(LocationAuthorizationStatus status)
{
    return status == LocationAuthorizationStatus::authorizedAlways
           || status == LocationAuthorizationStatus::authorizedWhenInUse;
}

} // namespace

LocationAuthorizationStatus LocationAuthorization::status()
{
    return state().status;
}

void LocationAuthorization::setStatus(LocationAuthorizationStatus status)
{
    if (state().status == status)
        return;
    // Stored before the managers are told, so a delegate that reads status() while being told sees
    // the new value.
    state().status = status;
    LocationManager::notifyAuthorizationChanged(status);
}

bool LocationAuthorization::locationServicesEnabled()
{
    return state().servicesEnabled;
}

void LocationAuthorization::setLocationServicesEnabled(bool enabled)
{
    state().servicesEnabled = enabled;
}

void LocationAuthorization::setRequestHandler(RequestHandler handler)
{
    state().handler = std::move(handler);
}

void LocationAuthorization::request(LocationAuthorizationStatus requested)
{
    if (!isGrant(requested) || !state().servicesEnabled)
        return;
    const LocationAuthorizationStatus current = state().status;
    // When-in-use to always may be asked again; always to when-in-use, or anything after a denial,
    // stops at the check below.
    const bool upgrade = current == LocationAuthorizationStatus::authorizedWhenInUse
                         && requested == LocationAuthorizationStatus::authorizedAlways;
    if (current != LocationAuthorizationStatus::notDetermined && !upgrade)
        return; // the user has answered already
    const LocationAuthorizationStatus answer = state().handler ? state().handler(requested) : requested;
    setStatus(answer);
}

void LocationAuthorization::reset()
{
    // Bypasses setStatus(), so no manager hears of this change.
    state() = AuthorizationState{};
}

} // namespace platform
