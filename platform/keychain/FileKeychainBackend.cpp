/*
 * Stores sealed items and the device key as separate files below one folder, keeping "not there"
 * apart from "cannot tell". Reads go through readFile and deletions through removeFile; both
 * consult presence(), so a permission problem surfaces as an error and not as a missing file.
 * Callers depend on that, since a device key wrongly taken for missing would invite a new one.
 * Items may be overwritten, the device key may not, so each has its own way of writing. The folder
 * path is the only state, and there is no locking here.
 */
#include "platform/keychain/FileKeychainBackend.h"

#include "platform/foundation/AppFolders.h"
#include "platform/keychain/KeychainErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Unknown covers failures such as a parent folder that may not be searched (EACCES).
enum class Presence { Present, Absent, Unknown };

// QFileInfo::exists() says "absent" for a file it is not allowed to look at;
// only ENOENT/ENOTDIR mean the file is really not there.
Presence presence(const QString &path, int *reason)
{
    // `reason` is set only when stat fails, and is meaningful to callers only for Unknown.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return Presence::Present;
    *reason = errno;
    return (errno == ENOENT || errno == ENOTDIR) ? Presence::Absent : Presence::Unknown;
}

Error storageError(const QString &what, const QString &reason)
{
    return keychainError(KeychainStorageFailed, what + QStringLiteral(": ") + reason);
}

// An empty file is found with empty bytes, not missing. A file that vanishes between the check and
// the open is reported as failed.
KeychainRead readFile(const QString &path, const QString &what)
{
    int reason = 0;
    switch (presence(path, &reason)) {
    case Presence::Absent:
        return KeychainRead::missing();
    case Presence::Unknown:
        return KeychainRead::failed(storageError(what, QString::fromLocal8Bit(std::strerror(reason))));
    case Presence::Present:
        break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return KeychainRead::failed(storageError(what, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so without this test a partial read would
    // pass for the whole file.
    if (file.error() != QFileDevice::NoError)
        return KeychainRead::failed(storageError(what, file.errorString()));
    return KeychainRead::found(std::move(bytes));
}

std::optional<Error> removeFile(const QString &path, const QString &what)
{
    QFile file(path);
    // Removal is tried first and presence asked only after a failure, so a file that is already
    // gone, or that someone else deletes meanwhile, counts as success.
    if (file.remove())
        return std::nullopt;
    int reason = 0;
    if (presence(path, &reason) == Presence::Absent)
        return std::nullopt;
    return storageError(what, file.errorString());
}

} // namespace

FileKeychainBackend::FileKeychainBackend(QString folder) : m_folder(std::move(folder)) {}

QString FileKeychainBackend::itemsFolder() const { return m_folder + QStringLiteral("/items"); }
QString FileKeychainBackend::deviceKeyFolder() const { return m_folder + QStringLiteral("/device-key"); }
QString FileKeychainBackend::deviceKeyPath() const { return deviceKeyFolder() + QStringLiteral("/device-key.der"); }

QString FileKeychainBackend::itemPath(const QString &name) const
{
    // Any name becomes 64 hex digits. The hash cannot be turned back into the name, and changing
    // the encoding or digest would leave existing items unreachable.
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return itemsFolder() + QLatin1Char('/') + QString::fromLatin1(digest.toHex());
}

KeychainRead FileKeychainBackend::readItem(const QString &name)
{
    return readFile(itemPath(name), QStringLiteral("cannot read keychain item"));
}

std::optional<Error> FileKeychainBackend::writeItem(const QString &name, const QByteArray &sealed)
{
    // With an empty folder the path would become "/items", at the root of the file system.
    if (m_folder.isEmpty() || !AppFolders::ensureFolder(itemsFolder()))
        return storageError(QStringLiteral("cannot write keychain item"), QStringLiteral("no keychain folder"));
    if (!FileProtection::writeFile(itemPath(name), sealed, FileProtection::Write::Atomic))
        return storageError(QStringLiteral("cannot write keychain item"), QStringLiteral("write failed"));
    return std::nullopt;
}

std::optional<Error> FileKeychainBackend::removeItem(const QString &name)
{
    return removeFile(itemPath(name), QStringLiteral("cannot remove keychain item"));
}

std::optional<Error> FileKeychainBackend::removeAllItems()
{
    QDir dir(itemsFolder());
    int reason = 0;
    switch (presence(dir.path(), &reason)) {
    // No items folder means nothing was ever written, which is success.
    case Presence::Absent:
        return std::nullopt;
    case Presence::Unknown:
        return storageError(QStringLiteral("cannot remove keychain items"), QString::fromLocal8Bit(std::strerror(reason)));
    case Presence::Present:
        break;
    }
    // One failure does not stop the loop: the remaining files are still removed, and the first
    // error is the one returned.
    std::optional<Error> firstError;
    // Leftover temporary files of interrupted writes go too.
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (auto error = removeFile(dir.filePath(entry), QStringLiteral("cannot remove keychain item")); error && !firstError)
            firstError = error;
    }
    if (!firstError && !dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
        firstError = storageError(QStringLiteral("cannot remove keychain items"), QStringLiteral("folder not readable"));
    return firstError;
}

KeychainRead FileKeychainBackend::readDeviceKey()
{
    return readFile(deviceKeyPath(), QStringLiteral("cannot read device key"));
}

// AlreadyPresent is not a failure and leaves `error` untouched: another writer got there first,
// and the key in storage is the one that counts, not `pkcs8`. `error` may be null.
KeychainBackend::AddResult FileKeychainBackend::addDeviceKey(const QByteArray &pkcs8, Error *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = storageError(QStringLiteral("cannot store device key"), reason);
        return AddResult::Failed;
    };
    if (m_folder.isEmpty() || !AppFolders::ensureFolder(deviceKeyFolder()))
        return fail(QStringLiteral("no keychain folder"));

    // Write the whole key under a private temporary name (0600), make it
    // durable, then link it into place: link(2) fails rather than replace.
    QTemporaryFile temporary(deviceKeyFolder() + QStringLiteral("/.device-key-XXXXXX"));
    if (!temporary.open())
        return fail(temporary.errorString());
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The order matters: flush moves Qt's buffer to the system, then fsync moves it to disk.
    // Linking earlier could leave a truncated key under the final name after a crash.
    if (temporary.write(pkcs8) != pkcs8.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return fail(QStringLiteral("write failed"));

    // link needs both names on one file system, which is why the temporary file sits in the same
    // folder. On success the key has two names, and the destructor of `temporary` removes only the
    // private one.
    if (::link(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(deviceKeyPath()).constData()) == 0)
        return AddResult::Added;
    if (errno == EEXIST)
        return AddResult::AlreadyPresent;
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace platform
