#pragma once

#include "platform/keychain/KeychainBackend.h"

namespace platform {

// The keychain in the app's private data folder, for desktops without a
// Secret Service:
//   <folder>/items/<SHA-256 of the item name, hex>   sealed values
//   <folder>/device-key/device-key.der              the device key (PKCS#8)
// Folders are 0700 and files 0600; items are written atomically, and the key
// is added with link(2) so it never replaces a key that is already there.
//
// Threat model: the owner-only modes keep the key and the items from other
// local users, and a copy of the items folder alone is of no use. Code that
// runs as the same user, or a copy of the whole folder, gets both the items
// and the key: this backend does not protect against that. The Secret Service
// backend, which keeps the key in the user's unlocked keyring, is preferred
// once it is registered: these items move into it (KeychainStoreChoice.h).
class FileKeychainBackend final : public KeychainBackend
{
public:
    explicit FileKeychainBackend(QString folder);

    KeychainRead readItem(const QString &name) override;
    std::optional<Error> writeItem(const QString &name, const QByteArray &sealed) override;
    std::optional<Error> removeItem(const QString &name) override;
    std::optional<Error> removeAllItems() override;

    KeychainRead readDeviceKey() override;
    AddResult addDeviceKey(const QByteArray &pkcs8, Error *error) override;

    QString itemsFolder() const;
    QString deviceKeyFolder() const;
    QString deviceKeyPath() const;
    // Item names are hashed, so no name can reach outside the items folder.
    QString itemPath(const QString &name) const;

private:
    QString m_folder;
};

} // namespace platform
