/*
 * Substring search on QString that answers -1 for an empty needle, where Qt's indexOf would answer
 * 0.
 */
#include "app/base/foundation/Util.h"

std::int32_t Util::locationOfString(const QString &needle, const QString &haystack)
{
    if (needle.isEmpty())
        return -1;
    return static_cast<std::int32_t>(haystack.indexOf(needle, 0, Qt::CaseSensitive));
}
