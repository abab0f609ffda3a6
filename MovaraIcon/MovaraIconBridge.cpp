/*
 * Turns an integer into icon text by way of MovaraIcon's range check.
 */
#include "MovaraIcon/MovaraIconBridge.h"

#include "MovaraIcon/MovaraIcon.h"

namespace movaraicon {

QString MovaraIconBridge::string(qint64 icon)
{
    const std::optional<MovaraIcon> value = MovaraIcon::fromRawValue(icon);
    return value ? value->string() : QString();
}

} // namespace movaraicon
