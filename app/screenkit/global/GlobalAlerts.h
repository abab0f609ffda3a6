#pragma once

#include "platform/foundation/Error.h"

#include <QString>

class Alert;

// The app's plain message alerts, which every screen uses: one "OK" button,
// no delegate. They may be asked for from any thread and are always built on
// the main thread (at once when asked there, else by a hop that does not
// wait). Code below the screen kit shows its alerts through AlertPresenter.
namespace GlobalAlerts {

// A single "OK" alert with no delegate.
void alertWithTitle(const QString &title, const QString &message);
// The error's failure reason (userInfo "NSLocalizedFailureReason"), else
// its description; a text that mentions "unknown error" is not shown.
void alertWithTitle(const QString &title, const platform::Error &error);
// The standard failure alert of web requests, with its "SERVICE_ERROR"
// analytics event (Global::logFailureForServiceAction). An empty action
// reads "perform requested action".
void alertAndLogFailureForServiceAction(const QString &action, bool networkFailure);
void alertAndLogFailureForServiceAction(const QString &action, const QString &location, bool networkFailure);
void alertNeedInternetConnection();

// A "Not Now" / "Settings" alert for a denied permission (a
// DeniedPermissionType, Global.h), not shown yet; show it with
// Alert::showWithHandler and open the settings (SettingsLink) when the
// tapped button is not the cancel button. An unknown type gives the two
// buttons with no title and no message. Main thread only; it deletes itself
// once dismissed.
Alert *deniedPermissionAlertWithType(int type);

} // namespace GlobalAlerts
