#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Defensive reads of decoded web answers.
namespace DictionarySafeRead {

// The value for key; defaultValue when the key is missing or holds nil (an
// invalid QVariant) or the null that JSON null decodes to. Empty strings and
// zeros are values and come back as they are.
QVariant safeObjectForKey(const QVariantMap &dictionary, const QString &key,
                          const QVariant &defaultValue = QVariant());

// Whether the decoded service answer reports success (Global::isServiceSuccess).
// When it does not, shows the "Service Problem" failure alert for `action`
// and logs its analytics event before answering false.
bool isServiceSuccessOtherwiseAlertAndLogFailureForAction(const QVariantMap &answer, const QString &action,
                                                          const QString &location = QString());

} // namespace DictionarySafeRead
