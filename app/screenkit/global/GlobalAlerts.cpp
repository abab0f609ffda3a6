/*
 * Builds the app's message alerts from plain texts, errors and failed service requests, which all
 * end in the first alertWithTitle. Permission alerts are made elsewhere and handed back for the
 * caller to show.
 */
#include "app/screenkit/global/GlobalAlerts.h"

#include "app/screenkit/global/GlobalPermissionAlert.h"
#include "app/services/Global.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/views/AlertView.h"

namespace GlobalAlerts {

void alertWithTitle(const QString &title, const QString &message)
{
    platform::ui::AlertSpec spec;
    spec.title = title;
    spec.message = message;
    spec.cancelButtonTitle = QStringLiteral("OK");
    platform::ui::AlertView::showOnMainThread(spec);
}

void alertWithTitle(const QString &title, const platform::Error &error)
{
    QString message = error.userInfo.value(QStringLiteral("NSLocalizedFailureReason")).toString();
    if (message.isEmpty())
        message = error.description;
    // Only the message is dropped, in whatever case it is written; the alert still appears with
    // its title.
    if (message.contains(QStringLiteral("unknown error"), Qt::CaseInsensitive))
        message.clear();
    alertWithTitle(title, message);
}

void alertAndLogFailureForServiceAction(const QString &action, bool networkFailure)
{
    alertAndLogFailureForServiceAction(action, QString(), networkFailure);
}

void alertAndLogFailureForServiceAction(const QString &action, const QString &location, bool networkFailure)
{
    // The reachability monitor and the alert belong to the main thread; a
    // worker's request moves there whole, without waiting for it.
    if (!platform::Dispatch::isMainThread()) {
        // The texts are captured by value because the caller may be gone when the block runs. The
        // repeated call then finds itself on the main thread and goes on past this check.
        platform::Dispatch::runOnMainThread([action, location, networkFailure] {
            alertAndLogFailureForServiceAction(action, location, networkFailure);
        });
        return;
    }
    // Logging comes first because the same call also yields the alert's title and message.
    const Global::ServiceFailureAlert alert = Global::logFailureForServiceAction(action, location, networkFailure);
    alertWithTitle(alert.title, alert.message);
}

void alertNeedInternetConnection()
{
    alertWithTitle(QStringLiteral("No Internet Connection"),
                   QStringLiteral("Please connect to the Internet via WiFi or a cellular network."));
}

Alert *deniedPermissionAlertWithType(int type)
{
    return GlobalPermissionAlert::make(type);
}

} // namespace GlobalAlerts
