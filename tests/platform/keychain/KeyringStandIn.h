#pragma once

// An in-memory stand-in for the desktop's Secret Service: a keyring the
// keychain can be told to use as its store, with faults a test can set and
// a count of what was changed in it.
#include "platform/keychain/KeychainBackend.h"
#include "platform/keychain/KeychainErrors.h"
#include "platform/keychain/KeychainStoreChoice.h"

#include <QMap>

#include <chrono>
#include <memory>
#include <thread>

namespace kova::test {

// What the stand-in keeps, and the faults it can be told to have. It
// outlives the backends opened on it, as a keyring outlives a launch.
struct Keyring
{
    QMap<QString, QByteArray> items;
    std::optional<QByteArray> deviceKey;
    bool answers = true;          // false: every call fails (a service that does not start)
    int writesBeforeFailure = -1; // item writes that succeed before they fail; -1 never
    bool garblesReads = false;    // item reads answer other bytes
    int itemWrites = 0;           // items stored (added or replaced)
    int itemRemovals = 0;         // removals asked for, whether or not the item was there
    // How long every call takes to answer (a locked keyring's prompt, a
    // busy Secret Service), on the caller's thread.
    std::chrono::milliseconds answerDelay{0};
};

class KeyringBackend final : public platform::KeychainBackend
{
public:
    explicit KeyringBackend(std::shared_ptr<Keyring> keyring) : m_keyring(std::move(keyring)) {}

    platform::KeychainRead readItem(const QString &name) override
    {
        answerLate();
        if (!m_keyring->answers)
            return platform::KeychainRead::failed(down());
        if (!m_keyring->items.contains(name))
            return platform::KeychainRead::missing();
        QByteArray bytes = m_keyring->items.value(name);
        if (m_keyring->garblesReads)
            bytes[bytes.size() - 1] = char(bytes.back() ^ 1);
        return platform::KeychainRead::found(bytes);
    }
    std::optional<platform::Error> writeItem(const QString &name, const QByteArray &sealed) override
    {
        answerLate();
        if (!m_keyring->answers || m_keyring->writesBeforeFailure == 0)
            return down();
        if (m_keyring->writesBeforeFailure > 0)
            --m_keyring->writesBeforeFailure;
        m_keyring->items.insert(name, sealed);
        ++m_keyring->itemWrites;
        return std::nullopt;
    }
    std::optional<platform::Error> removeItem(const QString &name) override
    {
        answerLate();
        if (!m_keyring->answers)
            return down();
        m_keyring->items.remove(name);
        ++m_keyring->itemRemovals;
        return std::nullopt;
    }
    std::optional<platform::Error> removeAllItems() override
    {
        answerLate();
        m_keyring->items.clear();
        return std::nullopt;
    }
    platform::KeychainRead readDeviceKey() override
    {
        answerLate();
        if (!m_keyring->answers)
            return platform::KeychainRead::failed(down());
        return m_keyring->deviceKey ? platform::KeychainRead::found(*m_keyring->deviceKey)
                                    : platform::KeychainRead::missing();
    }
    AddResult addDeviceKey(const QByteArray &pkcs8, platform::Error *error) override
    {
        answerLate();
        if (!m_keyring->answers) {
            *error = down();
            return AddResult::Failed;
        }
        if (m_keyring->deviceKey)
            return AddResult::AlreadyPresent;
        m_keyring->deviceKey = pkcs8;
        return AddResult::Added;
    }

private:
    void answerLate() const { std::this_thread::sleep_for(m_keyring->answerDelay); }
    static platform::Error down()
    {
        return platform::keychainError(platform::KeychainStorageFailed, QStringLiteral("down"));
    }
    std::shared_ptr<Keyring> m_keyring;
};

// Stores whose Secret Service is `keyring`, running on the bus; the file
// store and the record of the choice go below `folder`.
inline platform::KeychainStoreSetup keyringStores(const std::shared_ptr<Keyring> &keyring, const QString &folder)
{
    platform::KeychainStoreSetup setup;
    setup.fileFolder = folder + QStringLiteral("/Library/Keychain");
    setup.recordPath = folder + QStringLiteral("/Library/KeychainStore");
    setup.secretService.presence = [] { return platform::SecretServicePresence::Registered; };
    setup.secretService.open = [keyring]() -> std::unique_ptr<platform::KeychainBackend> {
        return std::make_unique<KeyringBackend>(keyring);
    };
    return setup;
}

} // namespace kova::test
