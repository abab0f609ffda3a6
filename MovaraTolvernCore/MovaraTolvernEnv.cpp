/*
 * Converts a raw number to an environment, or to nullopt when it is out of range.
 */
#include "MovaraTolvernCore/MovaraTolvernEnv.h"

namespace movaratolvern {

std::optional<MovaraTolvernEnv> movaraTolvernEnvFromRawValue(int rawValue)
{
    // Testing the two ends is enough only while the enumerators run from QA to PROD without gaps.
    if (rawValue < static_cast<int>(MovaraTolvernEnv::QA) || rawValue > static_cast<int>(MovaraTolvernEnv::PROD))
        return std::nullopt;
    return static_cast<MovaraTolvernEnv>(rawValue);
}

} // namespace movaratolvern
