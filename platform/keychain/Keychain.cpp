/*
 * Puts one lock and a lazily chosen storage backend in front of the sealed-item routines. Each
 * operation takes the mutex, gets the storage from Private::backend(), and passes it on: save and
 * load go through SealedItems, while exists and the removals talk to the backend directly because
 * they open nothing. A choice stays until a test override drops it, or until the next call if it
 * was Unavailable.
 */
#include "platform/keychain/Keychain.h"

#include "platform/keychain/FileKeychainBackend.h"
#include "platform/keychain/KeychainStoreChoice.h"
#include "platform/keychain/SealedItems.h"

#include <mutex>

namespace platform {

// Nothing in here locks. Callers must hold `mutex`, which is not recursive.
struct Keychain::Private
{
    std::mutex mutex;
    std::optional<QString> testFolder;
    std::optional<KeychainStoreSetup> testSetup;
    QStringList itemNames;
    std::unique_ptr<KeychainBackend> storage;
    Backend kind = Backend::File;

    KeychainBackend &backend()
    {
        // An unavailable store is looked for again on every call, so the
        // keychain recovers once the Secret Service runs.
        if (!storage || kind == Backend::Unavailable)
            choose();
        return *storage;
    }

    // A test folder wins over a test setup. `itemNames` is read only at this moment, so names set
    // after a store was chosen do not affect that choice.
    void choose()
    {
        if (testFolder) {
            storage = std::make_unique<FileKeychainBackend>(*testFolder);
            kind = Backend::File;
            return;
        }
        ChosenKeychainStore chosen =
            chooseKeychainStore(testSetup ? *testSetup : KeychainStoreSetup::standard(kServiceName, itemNames));
        // backend() dereferences this for the Unavailable kind too, so the chooser has to supply
        // an object in that case as well.
        storage = std::move(chosen.backend);
        switch (chosen.kind) {
        case ChosenKeychainStore::Kind::File:
            kind = Backend::File;
            break;
        case ChosenKeychainStore::Kind::SecretService:
            kind = Backend::SecretService;
            break;
        case ChosenKeychainStore::Kind::Unavailable:
            kind = Backend::Unavailable;
            break;
        }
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
    // Each override clears the other, so the latest call decides; dropping the storage forces a
    // new choice.
    p.testFolder = folder;
    p.testSetup.reset();
    p.storage.reset();
}

void Keychain::useStoresForTests(const std::optional<KeychainStoreSetup> &setup)
{
    Private &p = *shared().d;
    std::lock_guard lock(p.mutex);
    p.testFolder.reset();
    p.testSetup = setup;
    p.storage.reset();
}

void Keychain::setKnownItemNames(const QStringList &names)
{
    std::lock_guard lock(d->mutex);
    d->itemNames = names;
}

Keychain::Backend Keychain::backend() const
{
    std::lock_guard lock(d->mutex);
    // Called for its effect on `kind`, which before the first choice holds just its initial File.
    d->backend();
    return d->kind;
}

std::optional<Error> Keychain::save(const QString &name, const QByteArray &value)
{
    std::lock_guard lock(d->mutex);
    return SealedItems::save(d->backend(), name, value);
}

std::optional<QByteArray> Keychain::load(const QString &name, Error *error) const
{
    std::lock_guard lock(d->mutex);
    return SealedItems::load(d->backend(), name, error);
}

bool Keychain::exists(const QString &name) const
{
    std::lock_guard lock(d->mutex);
    // A failed read also gives false, so false does not prove that the item is absent.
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
