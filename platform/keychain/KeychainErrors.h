#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform {

inline const QString kKeychainErrorDomain = QStringLiteral("platform.keychain");

enum KeychainErrorCode {
    KeychainItemNotFound = 1,   // no item under that name
    KeychainStorageFailed = 2,  // the backend could not read or write
    KeychainKeyUnavailable = 3, // the device key could not be read, parsed or made
    KeychainSealFailed = 4,     // encryption failed; nothing was stored
    KeychainOpenFailed = 5,     // the item is tampered, truncated or not for this key
};

inline Error keychainError(KeychainErrorCode code, const QString &description)
{
    return Error::make(kKeychainErrorDomain, code, description);
}

} // namespace platform
