#include "platform/keychain/KeychainStoreChoice.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Logging.h"
#include "platform/keychain/FileKeychainBackend.h"
#include "platform/keychain/KeychainErrors.h"
#include "platform/keychain/SealedItems.h"

#ifdef KOVA_HAVE_QTKEYCHAIN
#include "platform/keychain/SecretServiceKeychainBackend.h"
#endif

#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

const QByteArray kRecordFile = "file";
const QByteArray kRecordSecretService = "secret-service";

// Stands in for a store that holds the items but cannot be reached: every
// operation fails, so the caller can tell "unknown" from "signed out".
class UnavailableKeychainBackend final : public KeychainBackend
{
public:
    KeychainRead readItem(const QString &) override { return KeychainRead::failed(reason()); }
    std::optional<Error> writeItem(const QString &, const QByteArray &) override { return reason(); }
    std::optional<Error> removeItem(const QString &) override { return reason(); }
    std::optional<Error> removeAllItems() override { return reason(); }
    KeychainRead readDeviceKey() override { return KeychainRead::failed(reason()); }
    AddResult addDeviceKey(const QByteArray &, Error *error) override
    {
        if (error)
            *error = reason();
        return AddResult::Failed;
    }

private:
    static Error reason()
    {
        return keychainError(KeychainStorageFailed,
                             QStringLiteral("the keychain is kept in the Secret Service, which is not running"));
    }
};

ChosenKeychainStore fileStore(const KeychainStoreSetup &setup)
{
    return {ChosenKeychainStore::Kind::File, std::make_unique<FileKeychainBackend>(setup.fileFolder)};
}

ChosenKeychainStore secretServiceStore(std::unique_ptr<KeychainBackend> backend)
{
    return {ChosenKeychainStore::Kind::SecretService, std::move(backend)};
}

// Some named item is stored in `backend`; a store that cannot say counts as
// holding items, so it is never passed over.
bool holdsItems(KeychainBackend &backend, const QStringList &names)
{
    for (const QString &name : names) {
        if (backend.readItem(name).status != KeychainRead::Status::Missing)
            return true;
    }
    return false;
}

// Moves the named items from `from` into `to` (see chooseKeychainStore). True
// once the record names the Secret Service; false leaves `from` complete and
// in charge.
bool moveItems(KeychainBackend &from, KeychainBackend &to, const KeychainStoreSetup &setup)
{
    // A device key that cannot be read now may be readable later; one that
    // is missing or damaged has taken its items with it.
    if (from.readDeviceKey().status == KeychainRead::Status::Failed) {
        qCWarning(lcPlatform) << "keychain items not moved to the Secret Service: cannot read the device key";
        return false;
    }
    QStringList moved;
    for (const QString &name : setup.itemNames) {
        Error error;
        const std::optional<QByteArray> value = SealedItems::load(from, name, &error);
        if (!value) {
            // Items that nothing opens any more stay behind, lost already; a
            // read that fails may be passing, so the move waits for a later launch.
            if (error.code == KeychainItemNotFound || error.code == KeychainOpenFailed
                || error.code == KeychainKeyUnavailable)
                continue;
            qCWarning(lcPlatform) << "keychain items not moved to the Secret Service: cannot read them";
            return false;
        }
        if (SealedItems::save(to, name, *value)
            || SealedItems::load(to, name, nullptr) != value) {
            qCWarning(lcPlatform) << "keychain items not moved to the Secret Service: cannot store them there";
            return false;
        }
        moved.append(name);
    }
    if (!KeychainStoreRecord(setup.recordPath).write(KeychainStoreRecord::Store::SecretService))
        return false;
    for (const QString &name : moved) {
        // A copy left behind is removed on a later launch.
        (void)from.removeItem(name);
    }
    return true;
}

} // namespace

SecretServiceAccess SecretServiceAccess::system(const QString &service)
{
#ifdef KOVA_HAVE_QTKEYCHAIN
    return {[] { return SecretServiceKeychainBackend::presence(); },
            [service]() -> std::unique_ptr<KeychainBackend> {
                return std::make_unique<SecretServiceKeychainBackend>(service);
            }};
#else
    Q_UNUSED(service);
    return {[] { return SecretServicePresence::Absent; }, []() -> std::unique_ptr<KeychainBackend> { return nullptr; }};
#endif
}

KeychainStoreSetup KeychainStoreSetup::standard(const QString &service, const QStringList &itemNames)
{
    const QString library = AppFolders::library();
    KeychainStoreSetup setup;
    if (!library.isEmpty()) {
        setup.fileFolder = library + QStringLiteral("/Keychain");
        setup.recordPath = library + QStringLiteral("/KeychainStore");
    }
    setup.itemNames = itemNames;
    setup.secretService = SecretServiceAccess::system(service);
    return setup;
}

KeychainStoreRecord::Store KeychainStoreRecord::read() const
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Store::None;
    const QByteArray word = file.readAll().trimmed();
    if (word == kRecordSecretService)
        return Store::SecretService;
    if (word == kRecordFile)
        return Store::File;
    return Store::None;
}

bool KeychainStoreRecord::write(Store store) const
{
    if (m_path.isEmpty() || store == Store::None)
        return false;
    const QByteArray word = store == Store::SecretService ? kRecordSecretService : kRecordFile;
    if (!AppFolders::ensureFolder(QFileInfo(m_path).absolutePath()))
        return false;
    return FileProtection::writeFile(m_path, word + '\n', FileProtection::Write::Atomic);
}

ChosenKeychainStore chooseKeychainStore(const KeychainStoreSetup &setup)
{
    using Store = KeychainStoreRecord::Store;
    const KeychainStoreRecord record(setup.recordPath);
    const Store recorded = record.read();
    const SecretServicePresence presence =
        setup.secretService.presence ? setup.secretService.presence() : SecretServicePresence::Absent;
    const bool reachable = presence != SecretServicePresence::Absent && setup.secretService.open;

    if (recorded == Store::SecretService) {
        if (!reachable) {
            qCWarning(lcPlatform) << "the keychain's Secret Service is not running; the keychain is unavailable";
            return {ChosenKeychainStore::Kind::Unavailable, std::make_unique<UnavailableKeychainBackend>()};
        }
        // Copies a move left behind before it could remove them.
        if (!setup.fileFolder.isEmpty()) {
            FileKeychainBackend file(setup.fileFolder);
            for (const QString &name : setup.itemNames)
                (void)file.removeItem(name);
        }
        return secretServiceStore(setup.secretService.open());
    }

    FileKeychainBackend file(setup.fileFolder);
    const bool registered = presence == SecretServicePresence::Registered && setup.secretService.open;
    if (recorded == Store::File || holdsItems(file, setup.itemNames)) {
        if (registered) {
            std::unique_ptr<KeychainBackend> secretService = setup.secretService.open();
            if (moveItems(file, *secretService, setup))
                return secretServiceStore(std::move(secretService));
        }
        if (recorded != Store::File)
            record.write(Store::File);
        return fileStore(setup);
    }

    // A first choice: no record, and nothing in the file store.
    if (reachable) {
        std::unique_ptr<KeychainBackend> secretService = setup.secretService.open();
        // Only startable: it must answer once started to be chosen.
        if (registered || secretService->readDeviceKey().status != KeychainRead::Status::Failed) {
            record.write(Store::SecretService);
            return secretServiceStore(std::move(secretService));
        }
    }
    record.write(Store::File);
    return fileStore(setup);
}

} // namespace platform
