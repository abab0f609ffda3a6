#pragma once

#include "MovaraTolvernCore/MovaraTolvernConfigure.h"

namespace movaratolvern {

class MovaraTolvernConfigureFactory
{
public:
    // The configuration class of the environment `env` (raw value; any value
    // outside 0...10 gives QA), holding the two strings unchecked.
    static MovaraTolvernConfigurePtr createConfiguration(const QString &clientId, const QString &redirectURI,
                                                         int env);
};

} // namespace movaratolvern
