#pragma once

#include <functional>

// The way from a permission alert to where the permission is turned back
// on. A desktop has no per-app page of the system settings that could grant
// it: the app's own Settings are that page. The settings feature installs
// the opener (its Settings screen over whatever is on screen, brought to
// the row of the permission); until one is installed the Settings tab is
// selected (openSettingsUrl). Main thread only.
namespace SettingsLink {

// `deniedPermissionType` is a DeniedPermissionType (Global.h), or -1 for
// none. False when nothing could be opened.
bool openForPermission(int deniedPermissionType);

using Opener = std::function<bool(int deniedPermissionType)>;
// An empty opener restores the Settings tab.
void setOpener(Opener opener);

// Global's way to the settings: selects the app's own Settings tab (tab 4
// of the key window's tab bar), the closest a desktop has to the app's page
// of the system settings; false when there is no such tab.
bool openSettingsUrl();

} // namespace SettingsLink
