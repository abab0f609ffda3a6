#pragma once

#include "platform/foundation/Error.h"
#include "platform/keychain/KeychainErrors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

class KeychainBackend;
struct KeychainStoreSetup;

// Named secrets of one service ("app.kova.run"), each sealed under the
// device key (Ecies.h) before it reaches storage. Storage is the desktop's
// Secret Service or a private folder of the app's data (FileKeychainBackend.h,
// with its threat model), chosen at first use and recorded, so every launch
// uses the store that holds the items (KeychainStoreChoice.h). While the
// recorded Secret Service is not running the keychain is unavailable: every
// operation fails with KeychainStorageFailed and nothing is written anywhere;
// the choice is made afresh on the next call.
//
// The device key is made on the first save that finds none. It is read again
// for every operation, so the key in use is always the stored one, and only a
// key known to be absent is ever made: a key that cannot be read fails the
// operation instead of being replaced, which would lose every item.
//
// Usable from the main thread or any other; calls are serialised and return
// when storage has answered.
class Keychain
{
public:
    enum class Backend { File, SecretService, Unavailable };

    static Keychain &shared();
    ~Keychain();

    // Error when nothing could be stored; nothing is stored unencrypted.
    std::optional<Error> save(const QString &name, const QByteArray &value);
    // nullopt when the item is missing (KeychainItemNotFound), unreadable, or
    // tampered with; `error` says which.
    std::optional<QByteArray> load(const QString &name, Error *error = nullptr) const;
    // An item is stored under the name (it is not opened).
    bool exists(const QString &name) const;
    // Removing a missing item is not an error.
    std::optional<Error> remove(const QString &name);
    // Every item of the service (fresh install). The device key stays.
    std::optional<Error> removeAll();

    // Where the items are kept (chosen on first use).
    Backend backend() const;

    // The names of the items this program keeps. The file store holds names
    // only as hashes, so a move into the Secret Service carries these. Set
    // before the first operation.
    void setKnownItemNames(const QStringList &names);

    // Tests: use the file backend in `folder` (nullopt restores the default
    // choice, made afresh on the next call).
    static void useFileBackendForTests(const std::optional<QString> &folder);
    // Tests: choose among the stores of `setup` (a "launch": the choice is
    // made afresh on the next call); nullopt restores the default.
    static void useStoresForTests(const std::optional<KeychainStoreSetup> &setup);

    static inline const QString kServiceName = QStringLiteral("app.kova.run");

private:
    Keychain();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
