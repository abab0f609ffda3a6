#pragma once

class Alert;

// The alert for a denied permission (GlobalAlerts::deniedPermissionAlertWithType):
// its texts by permission.
namespace GlobalPermissionAlert {

// The "Not Now" / "Settings" alert for the DeniedPermissionType `type`, not
// shown yet; an unknown type gives the two buttons with no title and no
// message. Main thread only.
Alert *make(int type);

} // namespace GlobalPermissionAlert
