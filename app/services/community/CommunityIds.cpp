/*
 * Reduces the number types and texts a decoded answer may hold to one signed 64-bit integer, or to
 * nullopt, never rounding or wrapping.
 */
#include "app/services/community/CommunityIds.h"

#include <QString>

#include <cmath>
#include <limits>

namespace CommunityIds {

std::optional<qint64> wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // A larger value would turn negative in the cast.
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max())
            ? std::optional<qint64>(qint64(value.toULongLong()))
            : std::nullopt;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // The bound lies just under 2^63, about 9.223e18, so the cast below stays defined; 12.0
        // gives 12, 12.5 nullopt.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= 9.2e18)
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString: {
        bool ok = false;
        // " 42 " gives 42, but "12.0" fails although the number 12.0 passes.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace CommunityIds
