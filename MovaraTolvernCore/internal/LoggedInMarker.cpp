/*
 * Keeps one boolean under a single key that reader and writer share, so what markLoggedIn() stores
 * is what isLoggedInMarkerSet() later reads.
 */
#include "MovaraTolvernCore/internal/LoggedInMarker.h"

#include "platform/foundation/UserDefaults.h"

namespace movaratolvern::detail {

namespace {
const QString kLoggedInKey = QStringLiteral("MTLoggedInKey");
}

bool isLoggedInMarkerSet()
{
    return platform::UserDefaults::standard().boolForKey(kLoggedInKey);
}

void markLoggedIn()
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setBool(true, kLoggedInKey);
    defaults.synchronize();
}

} // namespace movaratolvern::detail
