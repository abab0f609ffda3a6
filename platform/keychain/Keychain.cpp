#include "platform/keychain/Keychain.h"

#include "platform/foundation/AppFolders.h"
#include "platform/keychain/Ecies.h"
#include "platform/keychain/FileKeychainBackend.h"

#ifdef KOVA_HAVE_QTKEYCHAIN
#include "platform/keychain/SecretServiceKeychainBackend.h"
#endif

#include <mutex>

namespace platform {

struct Keychain::Private
{
    std::mutex mutex;
    std::optional<QString> testFolder;
    std::unique_ptr<KeychainBackend> storage;
    Backend kind = Backend::File;

    KeychainBackend &backend()
    {
        if (!storage)
            choose();
        return *storage;
    }

    void choose()
    {
        if (testFolder) {
            storage = std::make_unique<FileKeychainBackend>(*testFolder);
            kind = Backend::File;
            return;
        }
#ifdef KOVA_HAVE_QTKEYCHAIN
        if (SecretServiceKeychainBackend::isReachable()) {
            storage = std::make_unique<SecretServiceKeychainBackend>(kServiceName);
            kind = Backend::SecretService;
            return;
        }
#endif
        const QString root = AppFolders::root();
        storage = std::make_unique<FileKeychainBackend>(root.isEmpty() ? QString() : root + QStringLiteral("/Library/Keychain"));
        kind = Backend::File;
    }

    // The stored device key; with `create`, a new one when none is stored.
    std::optional<Ecies::PrivateKey> deviceKey(bool create, Error *error)
    {
        KeychainRead stored = backend().readDeviceKey();
        if (stored.status == KeychainRead::Status::Missing && create) {
            const std::optional<Ecies::PrivateKey> made = Ecies::PrivateKey::generate();
            const QByteArray pkcs8 = made ? made->toPkcs8() : QByteArray();
            if (pkcs8.isEmpty()) {
                *error = keychainError(KeychainKeyUnavailable, QStringLiteral("cannot make a device key"));
                return std::nullopt;
            }
            switch (backend().addDeviceKey(pkcs8, error)) {
            case KeychainBackend::AddResult::Added:
                return made;
            case KeychainBackend::AddResult::AlreadyPresent:
                stored = backend().readDeviceKey(); // someone else's key wins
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
};

Keychain::Keychain() : d(std::make_unique<Private>()) {}
Keychain::~Keychain() = default;

Keychain &Keychain::shared()
{
    static Keychain keychain;
    return keychain;
}

void Keychain::useFileBackendForTests(const std::optional<QString> &folder)
{
    Private &p = *shared().d;
    std::lock_guard lock(p.mutex);
    p.testFolder = folder;
    p.storage.reset();
}

Keychain::Backend Keychain::backend() const
{
    std::lock_guard lock(d->mutex);
    d->backend();
    return d->kind;
}

std::optional<Error> Keychain::save(const QString &name, const QByteArray &value)
{
    std::lock_guard lock(d->mutex);
    Error error;
    const std::optional<Ecies::PrivateKey> key = d->deviceKey(true, &error);
    if (!key)
        return error;
    const std::optional<QByteArray> sealed = Ecies::seal(key->publicKey(), value);
    if (!sealed)
        return keychainError(KeychainSealFailed, QStringLiteral("cannot encrypt the item; nothing was stored"));
    return d->backend().writeItem(name, *sealed);
}

std::optional<QByteArray> Keychain::load(const QString &name, Error *error) const
{
    std::lock_guard lock(d->mutex);
    Error failure;
    auto fail = [&](Error reason) -> std::optional<QByteArray> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    const KeychainRead stored = d->backend().readItem(name);
    if (stored.status == KeychainRead::Status::Missing)
        return fail(keychainError(KeychainItemNotFound, QStringLiteral("no such keychain item")));
    if (stored.status == KeychainRead::Status::Failed)
        return fail(*stored.error);
    const std::optional<Ecies::PrivateKey> key = d->deviceKey(false, &failure);
    if (!key)
        return fail(failure);
    std::optional<QByteArray> value = Ecies::open(*key, stored.bytes);
    if (!value)
        return fail(keychainError(KeychainOpenFailed, QStringLiteral("the keychain item cannot be decrypted")));
    return value;
}

bool Keychain::exists(const QString &name) const
{
    std::lock_guard lock(d->mutex);
    return d->backend().readItem(name).status == KeychainRead::Status::Found;
}

std::optional<Error> Keychain::remove(const QString &name)
{
    std::lock_guard lock(d->mutex);
    return d->backend().removeItem(name);
}

std::optional<Error> Keychain::removeAll()
{
    std::lock_guard lock(d->mutex);
    return d->backend().removeAllItems();
}

} // namespace platform
