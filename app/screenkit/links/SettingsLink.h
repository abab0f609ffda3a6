#pragma once

#include <functional>

// The way from a permission alert to where the permission is turned back
// on. A desktop has no per-app page of the system settings that could grant
// it: the app's own Settings are that page. The settings feature installs
// the opener (its Settings screen over whatever is on screen, brought to
// the row of the permission); until one is installed the Settings tab is
// selected (Global::openSettingsUrl). Main thread only.
namespace SettingsLink {

// `deniedPermissionType` is a DeniedPermissionType (Global.h), or -1 for
// none. False when nothing could be opened.
bool openForPermission(int deniedPermissionType);

using Opener = std::function<bool(int deniedPermissionType)>;
// An empty opener restores the Settings tab.
void setOpener(Opener opener);

} // namespace SettingsLink
