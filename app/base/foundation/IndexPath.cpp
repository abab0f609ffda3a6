/*
 * Formats both numbers as decimals, cast to long long to match the %lld specifiers.
 */
#include "app/base/foundation/IndexPath.h"

QString IndexPath::description() const
{
    return QString::asprintf("[Section = %lld, Row = %lld]", static_cast<long long>(section),
                             static_cast<long long>(row));
}
