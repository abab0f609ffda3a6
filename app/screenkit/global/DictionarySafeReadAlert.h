#pragma once

#include "app/base/foundation/DictionarySafeRead.h"

namespace DictionarySafeRead {

// Whether the decoded service answer reports success (Global::isServiceSuccess).
// When it does not, shows the "Service Problem" failure alert for `action`
// and logs its analytics event before answering false.
bool isServiceSuccessOtherwiseAlertAndLogFailureForAction(const QVariantMap &answer, const QString &action,
                                                          const QString &location = QString());

} // namespace DictionarySafeRead
