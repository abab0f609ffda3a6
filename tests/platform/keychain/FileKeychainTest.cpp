/*
 * Tests the keychain on its file store, where each item is a file sealed to a device key that lies
 * in a file beside the items. The fixture points the shared keychain at a temporary folder, and
 * the tests then work from both ends: through save, load, exists and remove, and directly on the
 * files to inspect or damage them. Much of it concerns the device key, because losing or replacing
 * it makes the stored items unreadable. The last test leaves the fixture and checks the default
 * store.
 */
#include "platform/keychain/Ecies.h"
#include "platform/keychain/FileKeychainBackend.h"
#include "platform/keychain/Keychain.h"

#include "platform/foundation/AppFolders.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::Error;
using platform::Keychain;

namespace {

const QByteArray kStoredToken = R"({"access_token":"secret-access-4711","refresh_token":"secret-refresh-0815"})";

// The keychain is shared by the whole process, so each test must select its own folder first and
// undo that afterwards; otherwise a later test would work on a folder that has been deleted.
class FileKeychain : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Keychain::useFileBackendForTests(folder());
    }
    void TearDown() override { Keychain::useFileBackendForTests(std::nullopt); }

    // Only the parent exists at first, so the store has to create this folder itself.
    QString folder() const { return m_dir.path() + QStringLiteral("/keychain"); }
    QString keyPath() const { return platform::FileKeychainBackend(folder()).deviceKeyPath(); }
    // Hidden files are listed too, so that a temporary file left behind would count. A missing
    // folder gives an empty list.
    QStringList itemFiles() const
    {
        QDir items(platform::FileKeychainBackend(folder()).itemsFolder());
        QStringList paths;
        for (const QString &name : items.entryList(QDir::Files | QDir::Hidden))
            paths.append(items.filePath(name));
        return paths;
    }
    // Returns empty bytes both for an empty file and for one that cannot be opened, so compare
    // against known content.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Creates the file when it is missing, but not its folder. A failed ASSERT in here leaves only
    // this helper; the calling test goes on.
    static void overwrite(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Bound while the fixture is constructed, before SetUp() picks the folder, so the switch must
    // act on this same object.
    Keychain &keychain = Keychain::shared();
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileKeychain, SavesLoadsReplacesAndRemovesItems)
{
    EXPECT_FALSE(keychain.exists("MTTokenKey"));
    Error error;
    EXPECT_EQ(keychain.load("MTTokenKey", &error), std::nullopt);
    // The error code is what separates an item that was never stored from one that is damaged or
    // whose key cannot be read.
    EXPECT_EQ(error.code, platform::KeychainItemNotFound);

    ASSERT_EQ(keychain.save("MTTokenKey", kStoredToken), std::nullopt);
    ASSERT_EQ(keychain.save("MTUserKey", "user"), std::nullopt);
    EXPECT_TRUE(keychain.exists("MTTokenKey"));
    EXPECT_EQ(keychain.load("MTTokenKey"), kStoredToken);

    ASSERT_EQ(keychain.save("MTTokenKey", "newer"), std::nullopt);
    EXPECT_EQ(keychain.load("MTTokenKey"), QByteArray("newer"));
    EXPECT_EQ(keychain.load("MTUserKey"), QByteArray("user"));

    EXPECT_EQ(keychain.remove("MTTokenKey"), std::nullopt);
    EXPECT_FALSE(keychain.exists("MTTokenKey"));
    EXPECT_EQ(keychain.remove("MTTokenKey"), std::nullopt) << "removing a missing item is not an error";
    EXPECT_EQ(keychain.load("MTUserKey"), QByteArray("user"));
}

TEST_F(FileKeychain, NamesCannotReachOutsideTheItemsFolder)
{
    // These cover a relative path to the device key, an absolute path, an empty name, a separator,
    // and 300 characters, more than the 255 bytes common file systems allow. Each item stores its
    // own name, so two names sharing a file would show up as a wrong value.
    const QStringList names{"../device-key/device-key.der", "/etc/passwd", "", "a/b", QString(300, QLatin1Char('n'))};
    for (const QString &name : names) {
        ASSERT_EQ(keychain.save(name, name.toUtf8()), std::nullopt) << name.toStdString();
        EXPECT_EQ(keychain.load(name), name.toUtf8());
    }
    EXPECT_EQ(itemFiles().size(), 5);
    for (const QString &name : names) // none of them overwrote the key or another item
        EXPECT_EQ(keychain.load(name), name.toUtf8()) << name.toStdString();
}

TEST_F(FileKeychain, FoldersAndFilesAreOwnerOnlyAndHoldNoPlaintext)
{
    ASSERT_EQ(keychain.save("MTTokenKey", kStoredToken), std::nullopt);

    // The iterator yields only what lies inside the folder, so the folder itself is added by hand.
    QStringList paths{folder()};
    QDirIterator it(folder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());

    int files = 0;
    for (const QString &path : paths) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        if (S_ISDIR(info.st_mode)) {
            // The mask drops the file type bits. Folders need the execute bit to be entered, hence
            // 0700 here against 0600 for files.
            EXPECT_EQ(info.st_mode & 0777, 0700u) << path.toStdString();
            continue;
        }
        ++files;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path.toStdString();
        const QByteArray bytes = contents(path);
        EXPECT_FALSE(bytes.contains("secret-access-4711")) << path.toStdString();
        // Encoding the token is not sealing it, so its base64 form must be absent as well.
        EXPECT_FALSE(bytes.contains(kStoredToken.toBase64())) << path.toStdString();
    }
    EXPECT_EQ(files, 2) << "one item and the device key, no temporary leftovers";
}

TEST_F(FileKeychain, DamagedItemsReadAsNothing)
{
    ASSERT_EQ(keychain.save("MTTokenKey", kStoredToken), std::nullopt);
    ASSERT_EQ(itemFiles().size(), 1);
    const QString item = itemFiles().first();
    const QByteArray sealed = contents(item);

    // One bit turned: a fixed replacement byte would match the random sealed
    // byte now and then and damage nothing.
    QByteArray flipped = sealed;
    // The item file holds the bare sealed value, so index 70 lies in the ciphertext, past the
    // 65-byte public key.
    flipped[70] = char(flipped.at(70) ^ 0x01);
    for (const QByteArray &damaged : {sealed.chopped(1), sealed.left(20), QByteArray(), flipped}) {
        // Every round starts from the intact value, so the damage does not add up.
        overwrite(item, damaged);
        Error error;
        EXPECT_EQ(keychain.load("MTTokenKey", &error), std::nullopt);
        EXPECT_EQ(error.code, platform::KeychainOpenFailed);
    }
}

TEST_F(FileKeychain, AnUnreadableDeviceKeyIsNeverReplaced)
{
    ASSERT_EQ(keychain.save("MTTokenKey", kStoredToken), std::nullopt);
    const QByteArray key = contents(keyPath());

    // Unreadable: a folder where the key file should be (works even as root).
    ASSERT_TRUE(QFile::rename(keyPath(), keyPath() + ".aside"));
    ASSERT_TRUE(QDir().mkdir(keyPath()));
    Error error;
    // A new key made here would let this save succeed but leave MTTokenKey sealed to a key nobody
    // holds, so the save has to fail instead.
    EXPECT_NE(keychain.save("MTUserKey", "user"), std::nullopt);
    EXPECT_EQ(keychain.load("MTTokenKey", &error), std::nullopt);
    EXPECT_EQ(error.code, platform::KeychainKeyUnavailable);
    EXPECT_FALSE(keychain.exists("MTUserKey")) << "nothing is stored without the key";
    EXPECT_TRUE(QFileInfo(keyPath()).isDir()) << "the key's place was left alone";

    // Damaged: a key file that does not parse is kept for recovery.
    ASSERT_TRUE(QDir().rmdir(keyPath()));
    // Unlike the folder, this file can be read but does not parse; treating it as missing would
    // overwrite it.
    overwrite(keyPath(), "not a key");
    EXPECT_NE(keychain.save("MTUserKey", "user"), std::nullopt);
    EXPECT_EQ(contents(keyPath()), QByteArray("not a key"));

    // Once the key is back, the old item opens again.
    ASSERT_TRUE(QFile::remove(keyPath()));
    // QFile::rename() does not replace an existing file, which is why the damaged one is removed
    // first.
    ASSERT_TRUE(QFile::rename(keyPath() + ".aside", keyPath()));
    EXPECT_EQ(keychain.load("MTTokenKey"), kStoredToken);
    EXPECT_EQ(contents(keyPath()), key);
}

TEST_F(FileKeychain, AnUnwritableFolderRefusesTheSave)
{
    // A file where the items folder belongs: nothing can be written.
    ASSERT_TRUE(QDir().mkpath(folder()));
    // With a plain file at that path the items folder can be neither created nor entered,
    // whichever user runs the test.
    overwrite(platform::FileKeychainBackend(folder()).itemsFolder(), "in the way");
    const std::optional<Error> failure = keychain.save("MTTokenKey", kStoredToken);
    ASSERT_NE(failure, std::nullopt);
    EXPECT_EQ(failure->code, platform::KeychainStorageFailed);
    EXPECT_FALSE(keychain.exists("MTTokenKey"));
}

TEST_F(FileKeychain, RemoveAllEmptiesTheServiceButKeepsTheKey)
{
    // The store's folder has not been created yet, and that counts as already empty.
    EXPECT_EQ(keychain.removeAll(), std::nullopt) << "nothing stored yet";
    ASSERT_EQ(keychain.save("MTTokenKey", kStoredToken), std::nullopt);
    ASSERT_EQ(keychain.save("MTUserKey", "user"), std::nullopt);
    const QByteArray key = contents(keyPath());

    EXPECT_EQ(keychain.removeAll(), std::nullopt);
    EXPECT_FALSE(keychain.exists("MTTokenKey"));
    EXPECT_FALSE(keychain.exists("MTUserKey"));
    EXPECT_TRUE(itemFiles().isEmpty());
    // Only the items go. Keeping the key means that a later save needs no new one.
    EXPECT_EQ(contents(keyPath()), key);

    ASSERT_EQ(keychain.save("MTTokenKey", "again"), std::nullopt);
    EXPECT_EQ(keychain.load("MTTokenKey"), QByteArray("again"));
}

TEST_F(FileKeychain, TheFirstStoredDeviceKeyWins)
{
    // A key stored by someone else between our read and our add is kept.
    platform::FileKeychainBackend backend(folder());
    const auto first = platform::Ecies::PrivateKey::generate();
    const auto second = platform::Ecies::PrivateKey::generate();
    Error error;
    EXPECT_EQ(backend.addDeviceKey(first->toPkcs8(), &error), platform::KeychainBackend::AddResult::Added);
    // The second add reports AlreadyPresent and writes nothing, so two processes that start
    // together end up with one key.
    EXPECT_EQ(backend.addDeviceKey(second->toPkcs8(), &error), platform::KeychainBackend::AddResult::AlreadyPresent);
    EXPECT_EQ(contents(keyPath()), first->toPkcs8());

    ASSERT_EQ(keychain.save("MTTokenKey", kStoredToken), std::nullopt);
    // Opening the raw file with the first key proves that save() used the key already stored
    // instead of making its own.
    EXPECT_EQ(platform::Ecies::open(*first, contents(itemFiles().first())), kStoredToken);
}

TEST(KeychainDefault, UsesTheAppLibraryWithoutASecretService)
{
#ifdef KOVA_KEYCHAIN_HAS_SECRET_SERVICE
    // Only builds with Secret Service support can choose it, and a session bus is needed to reach
    // it, so the file default is certain only without one.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is around; the default may be the Secret Service";
#endif
    kova::test::resetAppData();
    // Passing nullopt drops any test folder and leaves the keychain to its normal choice.
    Keychain::useFileBackendForTests(std::nullopt);
    Keychain &keychain = Keychain::shared();
    EXPECT_EQ(keychain.backend(), Keychain::Backend::File);
    ASSERT_EQ(keychain.save("MTTokenKey", kStoredToken), std::nullopt);
    const QString folder = platform::AppFolders::root() + QStringLiteral("/Library/Keychain");
    EXPECT_TRUE(QFile::exists(platform::FileKeychainBackend(folder).itemPath("MTTokenKey")));
    EXPECT_EQ(keychain.load("MTTokenKey"), kStoredToken);
    kova::test::resetAppData();
}
