/*
 * Makes and recognises the MFA library's errors: the ready-made ones go through error(), which
 * sets domain(), and is() compares with that same domain, so both sides stay in step.
 */
#include "MovaraMFA/MovaraMFAError.h"

namespace movaramfa {

std::optional<MovaraMFAErrorCode> movaraMFAErrorCodeFromRawValue(int rawValue)
{
    // Works only while the codes are consecutive: a code added after the last must also move this
    // bound. 1004 passes, 1005 gives nullopt.
    if (rawValue < static_cast<int>(MovaraMFAErrorCode::noUrlFound)
        || rawValue > static_cast<int>(MovaraMFAErrorCode::presentationContextInvalid))
        return std::nullopt;
    return static_cast<MovaraMFAErrorCode>(rawValue);
}

QString MovaraMFAError::domain()
{
    return QStringLiteral("MovaraMFA");
}

platform::Error MovaraMFAError::error(MovaraMFAErrorCode code, const QString &description)
{
    return platform::Error::make(domain(), static_cast<int>(code), description);
}

platform::Error MovaraMFAError::canceled()
{
    return error(MovaraMFAErrorCode::canceled, QStringLiteral("MFA canceled"));
}

platform::Error MovaraMFAError::contenxtInvalid()
{
    return error(MovaraMFAErrorCode::presentationContextInvalid, QStringLiteral("Presentation context invalid"));
}

bool MovaraMFAError::is(const platform::Error &error, MovaraMFAErrorCode code)
{
    return error.domain == domain() && error.code == static_cast<int>(code);
}

} // namespace movaramfa
