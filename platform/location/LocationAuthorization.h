#pragma once

#include <functional>

namespace platform {

// The app's permission to read the location, with the phone's raw values.
enum class LocationAuthorizationStatus : int {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorizedAlways = 3,
    authorizedWhenInUse = 4,
};

// The process-wide location permission and the device switch for location
// services. A desktop has no permission prompt of its own: unless a handler
// is installed, a request while the permission is not determined is granted
// at the level asked for. Tests install a handler to play the user, or set
// the state directly. Every change is reported to each live LocationManager.
// Main thread only.
class LocationAuthorization
{
public:
    // What the user answers to a request for `requested` (always or when in
    // use) while the permission is not determined.
    using RequestHandler = std::function<LocationAuthorizationStatus(LocationAuthorizationStatus requested)>;

    static LocationAuthorizationStatus status();
    // Sets the permission; the managers hear of it when it changes.
    static void setStatus(LocationAuthorizationStatus status);

    static bool locationServicesEnabled();
    static void setLocationServicesEnabled(bool enabled);

    // Empty handler: back to granting what is asked.
    static void setRequestHandler(RequestHandler handler);

    // Asks for `requested`: answered only while not determined, or to upgrade
    // when-in-use to always; otherwise nothing changes, as on the phone.
    static void request(LocationAuthorizationStatus requested);

    // Back to not determined, services on, no handler (tests).
    static void reset();
};

} // namespace platform
