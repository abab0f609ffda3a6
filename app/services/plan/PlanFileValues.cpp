/*
 * Reads loosely typed plan values without ever failing. Each function looks at the type the
 * variant really holds and falls back to 0, a null string or an empty map when it does not fit.
 * Integers pass through one of two helpers when they come as text or floating point, and both
 * saturate at the 64-bit limits instead of wrapping.
 */
#include "app/services/plan/PlanFileValues.h"

#include <cmath>
#include <limits>

namespace PlanFileValues {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Leading whitespace, an optional sign, then digits up to the first other
// character; no digits gives 0 and overflow saturates.
qint64 leadingInteger(const QString &text)
{
    // For " 90 s" the space is skipped, 9 and then 90 build up, and the second space ends the loop
    // with 90.
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    bool negative = false;
    if (position < text.size() && (text.at(position) == u'-' || text.at(position) == u'+')) {
        negative = text.at(position) == u'-';
        ++position;
    }
    quint64 magnitude = 0;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign.
    const quint64 limit = negative ? static_cast<quint64>(kMax) + 1 : static_cast<quint64>(kMax);
    for (; position < text.size(); ++position) {
        const QChar character = text.at(position);
        if (character < u'0' || character > u'9')
            break;
        const auto digit = static_cast<quint64>(character.unicode() - u'0');
        // Tested before multiplying, so the magnitude never passes the limit. With
        // 922337203685477580 read so far and no minus sign, a next digit 7 still fits exactly,
        // while 8 returns kMax.
        if (magnitude > (limit - digit) / 10)
            return negative ? kMin : kMax;
        magnitude = magnitude * 10 + digit;
    }
    // A magnitude of 2^63 has no positive qint64 to negate, so kMin is returned directly.
    if (negative)
        return magnitude == static_cast<quint64>(kMax) + 1 ? kMin : -static_cast<qint64>(magnitude);
    return static_cast<qint64>(magnitude);
}

qint64 truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    if (value >= 9223372036854775808.0)
        return kMax;
    if (value < -9223372036854775808.0)
        return kMin;
    return static_cast<qint64>(value);
}

} // namespace

qint64 integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return leadingInteger(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        // Compared while still unsigned, because a cast first would turn large values negative.
        const quint64 unsignedValue = value.toULongLong();
        return unsignedValue > static_cast<quint64>(kMax) ? kMax : static_cast<qint64>(unsignedValue);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return truncated(value.toDouble());
    default:
        return 0;
    }
}

QString stringValue(const QVariant &value)
{
    // Numbers are not converted to text: a name stored as 5 reads as null.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QVariantMap dictionaryValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

} // namespace PlanFileValues
