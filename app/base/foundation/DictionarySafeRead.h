#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Defensive reads of decoded web answers. The read that also alerts on a
// failed answer is the screen kit's (app/screenkit/global/DictionarySafeReadAlert.h).
namespace DictionarySafeRead {

// The value for key; defaultValue when the key is missing or holds nil (an
// invalid QVariant) or the null that JSON null decodes to. Empty strings and
// zeros are values and come back as they are.
QVariant safeObjectForKey(const QVariantMap &dictionary, const QString &key,
                          const QVariant &defaultValue = QVariant());

} // namespace DictionarySafeRead
