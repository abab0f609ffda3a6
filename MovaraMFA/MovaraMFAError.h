#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <optional>

namespace movaramfa {

// The codes of the MFA library's error domain "MovaraMFA": 1000 to 1004.
enum class MovaraMFAErrorCode : int {
    noUrlFound = 1000,
    // The sign-in's callback could not be trusted: its state was missing or
    // not this sign-in's, or the sign-on service reported an error.
    invalidRedirect = 1001,
    noParamFound = 1002,
    canceled = 1003,
    presentationContextInvalid = 1004,
};

// nullopt for any integer outside 1000...1004.
std::optional<MovaraMFAErrorCode> movaraMFAErrorCodeFromRawValue(int rawValue);

// Makes the errors of the MFA library: domain "MovaraMFA", the code's raw
// value and the given text as the description, nothing else.
class MovaraMFAError
{
public:
    MovaraMFAError() = delete;

    static QString domain();
    static platform::Error error(MovaraMFAErrorCode code, const QString &description);
    // 1003 "MFA canceled".
    static platform::Error canceled();
    // 1004 "Presentation context invalid".
    static platform::Error contenxtInvalid();
    // True when `error` is of this domain (exact, case-sensitive) with this code.
    static bool is(const platform::Error &error, MovaraMFAErrorCode code);
};

} // namespace movaramfa
