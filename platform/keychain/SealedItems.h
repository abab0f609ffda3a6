#pragma once

#include "platform/foundation/Error.h"
#include "platform/keychain/Ecies.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

class KeychainBackend;

// Items sealed under the device key of one backend (Ecies.h). The device key
// is read again for every operation, so the key in use is always the stored
// one, and only a key known to be absent is ever made: a key that cannot be
// read fails the operation instead of being replaced, which would lose every
// item.
namespace SealedItems {

// The stored device key; with `create`, a new one when none is stored.
std::optional<Ecies::PrivateKey> deviceKey(KeychainBackend &backend, bool create, Error *error);
// Error when nothing could be stored; nothing is stored unencrypted.
std::optional<Error> save(KeychainBackend &backend, const QString &name, const QByteArray &value);
// nullopt when the item is missing (KeychainItemNotFound), unreadable, or
// tampered with; `error` says which.
std::optional<QByteArray> load(KeychainBackend &backend, const QString &name, Error *error);

} // namespace SealedItems

} // namespace platform
