#pragma once

#include <optional>

namespace movaratolvern {

// The deployments of the sign-on services. The app passes the raw value
// (always 10, production) to MovaraTolvern::setup.
enum class MovaraTolvernEnv : int {
    QA = 0,
    GCPQA = 1,
    INT = 2,
    STAGE = 3,
    PERF = 4,
    PERFGCP = 5,
    REG = 6,
    UAT = 7,
    DR = 8,
    GCPPROD = 9,
    PROD = 10,
};

// Succeeds exactly for 0...10.
std::optional<MovaraTolvernEnv> movaraTolvernEnvFromRawValue(int rawValue);

} // namespace movaratolvern
