#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <memory>

namespace movaramfa {

// Words a load error for the sign-in screen's error view.
class MovaraWebAuthenticationErrorLocalization
{
public:
    virtual ~MovaraWebAuthenticationErrorLocalization() = default;
    virtual QString localizedDescription(const platform::Error &error) = 0;
};

using MovaraWebAuthenticationErrorLocalizationPtr = std::shared_ptr<MovaraWebAuthenticationErrorLocalization>;

} // namespace movaramfa
