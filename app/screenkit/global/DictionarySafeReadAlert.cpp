#include "app/services/DictionarySafeReadAlert.h"

#include "app/services/Global.h"

namespace DictionarySafeRead {

bool isServiceSuccessOtherwiseAlertAndLogFailureForAction(const QVariantMap &answer, const QString &action,
                                                          const QString &location)
{
    if (Global::isServiceSuccess(answer))
        return true;
    Global::alertAndLogFailureForServiceAction(action, location, false);
    return false;
}

} // namespace DictionarySafeRead
