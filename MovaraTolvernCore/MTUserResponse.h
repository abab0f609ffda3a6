#pragma once

#include "MovaraTolvernCore/MTUser.h"

namespace movaratolvern {

// {"mobileUser": <MTUser>}
struct MTUserResults
{
    MTUserPtr mobileUser;
};

// The user endpoint's answer: {"success": <bool>, "results": {...}}. Both
// keys are required; the flag's value is not consulted by anyone.
struct MTUserResponse
{
    bool success = false;
    MTUserResults results;

    static std::optional<MTUserResponse> decode(const QByteArray &json, platform::Error *error = nullptr);
};

} // namespace movaratolvern
