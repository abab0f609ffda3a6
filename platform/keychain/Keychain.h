#pragma once

#include "platform/foundation/Error.h"
#include "platform/keychain/KeychainErrors.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

class KeychainBackend;

// Named secrets of one service ("app.kova.run"), each sealed under the
// device key (Ecies.h) before it reaches storage. Storage is the desktop's
// Secret Service when one is running at first use, otherwise a private folder
// of the app's data (FileKeychainBackend.h, with its threat model).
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
    enum class Backend { File, SecretService };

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

    // Tests: use the file backend in `folder` (nullopt restores the default
    // choice, made afresh on the next call).
    static void useFileBackendForTests(const std::optional<QString> &folder);

    static inline const QString kServiceName = QStringLiteral("app.kova.run");

private:
    Keychain();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
