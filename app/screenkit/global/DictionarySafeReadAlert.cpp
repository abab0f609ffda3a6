/*
 * Joins the success check of a service answer with the alert and log entry for its failure.
 */
#include "app/screenkit/global/DictionarySafeReadAlert.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"

namespace DictionarySafeRead {

bool isServiceSuccessOtherwiseAlertAndLogFailureForAction(const QVariantMap &answer, const QString &action,
                                                          const QString &location)
{
    if (Global::isServiceSuccess(answer))
        return true;
    // The false says this is no network failure: an answer did arrive.
    GlobalAlerts::alertAndLogFailureForServiceAction(action, location, false);
    return false;
}

} // namespace DictionarySafeRead
