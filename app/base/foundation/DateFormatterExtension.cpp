/*
 * Returns a separate formatter each time, so one caller's settings never reach another's.
 */
#include "app/base/foundation/DateFormatterExtension.h"

namespace DateFormatterExtension {

DateFormatter POSIXFormatter()
{
    DateFormatter formatter;
    formatter.setLocale(QStringLiteral("en_US_POSIX"));
    return formatter;
}

} // namespace DateFormatterExtension
