/*
 * Encrypts item values on their way into a backend and decrypts them on the way out, so that
 * values are stored only in sealed form. Both save and load obtain the device key through
 * deviceKey, then seal with its public half or open with the private key. Saving may create the
 * key; loading may not, since a new key could not open an item sealed earlier. No state is kept
 * between calls.
 */
#include "platform/keychain/SealedItems.h"

#include "platform/keychain/KeychainBackend.h"
#include "platform/keychain/KeychainErrors.h"

namespace platform::SealedItems {

std::optional<Ecies::PrivateKey> deviceKey(KeychainBackend &backend, bool create, Error *error)
{
    KeychainRead stored = backend.readDeviceKey();
    // Only Missing leads to a new key. A Failed read skips this block and ends as an error in the
    // switch below.
    if (stored.status == KeychainRead::Status::Missing && create) {
        const std::optional<Ecies::PrivateKey> made = Ecies::PrivateKey::generate();
        const QByteArray pkcs8 = made ? made->toPkcs8() : QByteArray();
        if (pkcs8.isEmpty()) {
            *error = keychainError(KeychainKeyUnavailable, QStringLiteral("cannot make a device key"));
            return std::nullopt;
        }
        switch (backend.addDeviceKey(pkcs8, error)) {
        case KeychainBackend::AddResult::Added:
            return made;
        case KeychainBackend::AddResult::AlreadyPresent:
            // Control goes on to the switch below, so the key read here is parsed like any stored
            // key. If it is missing again, the call fails and does not loop.
            stored = backend.readDeviceKey(); // someone else's key wins
            break;
        case KeychainBackend::AddResult::Failed:
            return std::nullopt;
        }
    }
    switch (stored.status) {
    case KeychainRead::Status::Missing:
        *error = keychainError(KeychainKeyUnavailable, QStringLiteral("no device key"));
        return std::nullopt;
    case KeychainRead::Status::Failed:
        *error = keychainError(KeychainKeyUnavailable, stored.error->description);
        return std::nullopt;
    case KeychainRead::Status::Found:
        break;
    }
    std::optional<Ecies::PrivateKey> key = Ecies::PrivateKey::fromPkcs8(stored.bytes);
    if (!key)
        *error = keychainError(KeychainKeyUnavailable, QStringLiteral("the stored device key is damaged"));
    return key;
}

std::optional<Error> save(KeychainBackend &backend, const QString &name, const QByteArray &value)
{
    Error error;
    const std::optional<Ecies::PrivateKey> key = deviceKey(backend, true, &error);
    if (!key)
        return error;
    const std::optional<QByteArray> sealed = Ecies::seal(key->publicKey(), value);
    if (!sealed)
        return keychainError(KeychainSealFailed, QStringLiteral("cannot encrypt the item; nothing was stored"));
    return backend.writeItem(name, *sealed);
}

std::optional<QByteArray> load(KeychainBackend &backend, const QString &name, Error *error)
{
    auto fail = [&](Error reason) -> std::optional<QByteArray> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    // The item is read before the key, so an absent item gives KeychainItemNotFound even where no
    // device key exists.
    const KeychainRead stored = backend.readItem(name);
    if (stored.status == KeychainRead::Status::Missing)
        return fail(keychainError(KeychainItemNotFound, QStringLiteral("no such keychain item")));
    // The backend's own error passes through unchanged, whereas deviceKey recodes a failed key
    // read as KeychainKeyUnavailable.
    if (stored.status == KeychainRead::Status::Failed)
        return fail(*stored.error);
    Error failure;
    const std::optional<Ecies::PrivateKey> key = deviceKey(backend, false, &failure);
    if (!key)
        return fail(failure);
    std::optional<QByteArray> value = Ecies::open(*key, stored.bytes);
    if (!value)
        return fail(keychainError(KeychainOpenFailed, QStringLiteral("the keychain item cannot be decrypted")));
    return value;
}

} // namespace platform::SealedItems
