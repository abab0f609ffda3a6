#pragma once

class Alert;

// Global's alert for a denied permission (Global::deniedPermissionAlertWithType):
// an app alert, so it is made here; the program's launch installs it as
// Global's factory.
namespace GlobalPermissionAlert {

// The "Not Now" / "Settings" alert for the DeniedPermissionType `type`, not
// shown yet; an unknown type gives the two buttons with no title and no
// message. Main thread only.
Alert *make(int type);

} // namespace GlobalPermissionAlert
