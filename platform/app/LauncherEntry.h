#pragma once

#include <QString>

namespace platform::LauncherEntry {

// The launcher-entry protocol desktop docks and task bars listen to: the
// signal "Update" of the interface com.canonical.Unity.LauncherEntry, with
// the app's desktop-entry URI ("application://<desktop file>") and the
// properties "count" (64-bit) and "count-visible" (false for 0 or less).
inline const QString kInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
inline const QString kPath = QStringLiteral("/com/canonical/unity/launcherentry/kova");

// "application://" and the desktop file name of the application object
// (its application name with ".desktop" when none is set).
QString appUri();

// Emits the signal on the session bus; nothing without a bus (or without
// Qt D-Bus in the build). Never blocks.
void publishCount(int count);

} // namespace platform::LauncherEntry
