/*
 * Looks the key up once and tests the iterator against the end before dereferencing it for the
 * invalid and JSON null checks.
 */
#include "app/base/foundation/DictionarySafeRead.h"

#include "platform/codec/Json.h"

namespace DictionarySafeRead {

QVariant safeObjectForKey(const QVariantMap &dictionary, const QString &key,
                          const QVariant &defaultValue)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd() || !it->isValid() || platform::Json::isNull(*it))
        return defaultValue;
    return *it;
}

} // namespace DictionarySafeRead
