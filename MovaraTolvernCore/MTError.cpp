/*
 * Ties the codes to one error domain: making an error and matching it both go through domain(), so
 * they agree on the string.
 */
#include "MovaraTolvernCore/MTError.h"

namespace movaratolvern {

std::optional<MTErrorCode> mtErrorCodeFromRawValue(int rawValue)
{
    // A range check is enough because the enumerators have no gaps: 10003 passes though reserved,
    // 10011 gives nullopt.
    if (rawValue < static_cast<int>(MTErrorCode::serviceNotSetUp) || rawValue > static_cast<int>(MTErrorCode::unauthorized))
        return std::nullopt;
    return static_cast<MTErrorCode>(rawValue);
}

QString MTError::domain()
{
    return QStringLiteral("MovaraTolvern");
}

platform::Error MTError::error(MTErrorCode code, const QString &description)
{
    return platform::Error::make(domain(), static_cast<int>(code), description);
}

bool MTError::is(const platform::Error &error, MTErrorCode code)
{
    return error.domain == domain() && error.code == static_cast<int>(code);
}

} // namespace movaratolvern
