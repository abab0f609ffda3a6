/*
 * Converts loosely typed answer values for the account records by handing them to the shared
 * readers of PlanFileValues, DictionarySafeRead and the platform, so the number and boolean rules
 * are not repeated here.
 */
#include "app/services/account/ServerValues.h"

#include "app/services/plan/PlanFileValues.h"
#include "app/base/foundation/DictionarySafeRead.h"

#include "platform/codec/Json.h"
#include "platform/foundation/BoolValue.h"

namespace ServerValues {

QString stringForKey(const QVariantMap &dictionary, const QString &key, const QString &defaultValue)
{
    const QVariant value = DictionarySafeRead::safeObjectForKey(dictionary, key);
    // Only an absent value takes the default; an entry holding an empty text is returned as that
    // empty text.
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

qint32 int32Value(const QVariant &value)
{
    // 4294967298 (2^32 + 2) comes out as 2.
    return static_cast<qint32>(PlanFileValues::integerValue(value));
}

qint64 int64Value(const QVariant &value)
{
    return PlanFileValues::integerValue(value);
}

bool boolValue(const QVariant &value)
{
    return platform::boolValue(value);
}

QString debugText(const QVariant &value)
{
    if (!value.isValid() || platform::Json::isNull(value))
        return QStringLiteral("(null)");
    return value.toString();
}

} // namespace ServerValues
