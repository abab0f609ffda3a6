/*
 * Answers the stored identifier, or makes one and stores it before handing it out.
 */
#include "app/services/device/DeviceIdentifier.h"

#include "platform/foundation/UserDefaults.h"

#include <QUuid>

namespace DeviceIdentifier {

QString identifierForVendor()
{
    auto &defaults = platform::UserDefaults::standard();
    const QString stored = defaults.objectForKey(kPreferenceKey).toString();
    // Text that does not parse, and the null UUID, count as absent and are replaced.
    if (!QUuid::fromString(stored).isNull())
        return stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!defaults.setObject(made, kPreferenceKey))
        return QString();
    defaults.synchronize();
    return made;
}

} // namespace DeviceIdentifier
