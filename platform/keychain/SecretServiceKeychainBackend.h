#pragma once

#include "platform/keychain/KeychainBackend.h"
#include "platform/keychain/KeychainStoreChoice.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace QKeychain {
class Job;
}

namespace platform {

// The keychain in the desktop's Secret Service (through qtkeychain), where
// the device key and the sealed items live in the user's keyring:
//   service <service>             one secret per item name
//   service <service>/device-key  the device key (PKCS#8)
//   service <service>/index       the item names, for removeAllItems()
//
// qtkeychain works asynchronously on an event loop. Every job runs on one
// worker thread of the process and the caller waits for it, so a call from
// the main thread neither spins the main event loop nor waits for it. All of
// the process's qtkeychain use must go through here: qtkeychain's job queue
// lives in the thread that first used it.
class SecretServiceKeychainBackend final : public KeychainBackend
{
public:
    explicit SecretServiceKeychainBackend(QString service);
    ~SecretServiceKeychainBackend() override;

    // Whether a Secret Service owns its name on the session bus now, or the
    // bus would start one on the first call.
    static SecretServicePresence presence();

    KeychainRead readItem(const QString &name) override;
    std::optional<Error> writeItem(const QString &name, const QByteArray &sealed) override;
    std::optional<Error> removeItem(const QString &name) override;
    std::optional<Error> removeAllItems() override;

    KeychainRead readDeviceKey() override;
    AddResult addDeviceKey(const QByteArray &pkcs8, Error *error) override;

private:
    struct Outcome;
    Outcome run(const std::function<QKeychain::Job *()> &makeJob);
    KeychainRead read(const QString &service, const QString &key);
    std::optional<Error> write(const QString &service, const QString &key, const QByteArray &bytes);
    std::optional<Error> remove(const QString &service, const QString &key);

    std::optional<QStringList> readIndex(Error *error, bool *malformed = nullptr);
    std::optional<Error> writeIndex(const QStringList &names);

    QString m_service;
};

} // namespace platform
