#pragma once

#include "platform/keychain/KeychainBackend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {

// Where the desktop's Secret Service stands on the session bus right now:
// owning its name, startable by the bus on first call, or not there at all.
enum class SecretServicePresence { Registered, Activatable, Absent };

// How the keychain reaches the Secret Service. The system probe asks the
// session bus and opens the qtkeychain backend; tests put stand-ins here.
struct SecretServiceAccess
{
    std::function<SecretServicePresence()> presence;
    std::function<std::unique_ptr<KeychainBackend>()> open;

    // Absent, always, when built without the Secret Service backend.
    static SecretServiceAccess system(const QString &service);
};

// Everything the choice of a store depends on.
struct KeychainStoreSetup
{
    QString fileFolder; // the file store (FileKeychainBackend)
    QString recordPath; // the owner-only record of the store that holds the items
    // The items a move between stores carries across: the file store keeps
    // names only as hashes, so it cannot list them itself.
    QStringList itemNames;
    SecretServiceAccess secretService;

    // The app's own: the file store in <data>/Library/Keychain, the record in
    // <data>/Library/KeychainStore, the session bus's Secret Service.
    static KeychainStoreSetup standard(const QString &service, const QStringList &itemNames);
};

// The record of the store that holds the items. One word in a 0600 file,
// replaced atomically.
class KeychainStoreRecord
{
public:
    enum class Store { None, File, SecretService };

    explicit KeychainStoreRecord(QString path) : m_path(std::move(path)) {}

    // None when there is no record yet (or it is not one of ours).
    Store read() const;
    bool write(Store store) const;

private:
    QString m_path;
};

struct ChosenKeychainStore
{
    enum class Kind { File, SecretService, Unavailable };
    Kind kind = Kind::Unavailable;
    std::unique_ptr<KeychainBackend> backend;
};

// Picks the store for this launch so that a user's items are never split
// between stores:
// - A recorded store is kept. A recorded Secret Service that is not on the
//   bus (nor startable) makes the keychain unavailable: every operation
//   fails, so nothing is read from or written to the other store.
// - A recorded file store (or, before any record, a file store that holds
//   items) moves its items into the Secret Service once it owns its name on
//   the bus. The move writes each item to the Secret Service, reads it back,
//   then records the Secret Service, and only then removes the file copies;
//   a failure or crash before the record leaves the file store in use and
//   complete, and the move is tried again on a later launch.
// - With no record and no items, a registered Secret Service is chosen; one
//   that is only startable is chosen when it answers once started; else the
//   file store. The choice is recorded.
ChosenKeychainStore chooseKeychainStore(const KeychainStoreSetup &setup);

} // namespace platform
