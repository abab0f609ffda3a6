#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <optional>

namespace movaratolvern {

// The codes of the sign-on core's error domain. Only 10000 to 10010 are
// codes; the reserved ones are never raised but keep their numbers.
enum class MTErrorCode : int {
    serviceNotSetUp = 10000,
    notLoggedIn = 10001,
    configureNotSetUp = 10002,
    reserved10003 = 10003,
    reserved10004 = 10004,
    failedToGetUserInfo = 10005,
    reserved10006 = 10006,
    missingParameters = 10007,
    reserved10008 = 10008,
    loginCanceled = 10009,
    unauthorized = 10010,
};

// nullopt for any integer outside 10000...10010.
std::optional<MTErrorCode> mtErrorCodeFromRawValue(int rawValue);

// Makes the errors of the sign-on core: domain "MovaraTolvern", the code's
// raw value and the given text as the description (nothing else).
class MTError
{
public:
    MTError() = delete;

    static QString domain();
    static platform::Error error(MTErrorCode code, const QString &description);
    // True when `error` is of this domain (exact match) with this code.
    static bool is(const platform::Error &error, MTErrorCode code);
};

} // namespace movaratolvern
