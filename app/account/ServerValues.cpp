/*
 * Turns loosely typed variants into strings, integers, booleans and debug text, settling what a
 * missing value becomes. Lookups go through the safe dictionary read and integers through
 * PlanFileValues, while booleans and debug text treat an invalid variant and a JSON null alike. No
 * state is kept between calls.
 */
#include "app/account/ServerValues.h"

#include "app/coaching/PlanFileValues.h"
#include "app/foundation/DictionarySafeRead.h"

#include "platform/codec/Json.h"

namespace ServerValues {

QString stringForKey(const QVariantMap &dictionary, const QString &key, const QString &defaultValue)
{
    const QVariant value = DictionarySafeRead::safeObjectForKey(dictionary, key);
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

qint32 int32Value(const QVariant &value)
{
    return static_cast<qint32>(PlanFileValues::integerValue(value));
}

qint64 int64Value(const QVariant &value)
{
    return PlanFileValues::integerValue(value);
}

bool boolValue(const QVariant &value)
{
    if (!value.isValid() || platform::Json::isNull(value))
        return false;
    if (value.typeId() != QMetaType::QString)
        return value.canConvert<bool>() && value.toBool();
    // Text is true when, after spaces, one sign and leading zeros, the next character is Y, y, T,
    // t or 1 to 9. So "-007" is true at the 7, while "0" runs out and "no" stops at the n, both
    // false.
    const QString text = value.toString();
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    if (position < text.size() && (text.at(position) == u'+' || text.at(position) == u'-'))
        ++position;
    while (position < text.size() && text.at(position) == u'0')
        ++position;
    if (position == text.size())
        return false;
    const QChar first = text.at(position);
    return QStringLiteral("YyTt123456789").contains(first);
}

QString debugText(const QVariant &value)
{
    if (!value.isValid() || platform::Json::isNull(value))
        return QStringLiteral("(null)");
    return value.toString();
}

} // namespace ServerValues
