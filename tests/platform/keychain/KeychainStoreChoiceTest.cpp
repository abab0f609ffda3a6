// Which store the keychain uses from one launch to the next, with the Secret
// Service stood in for by an in-memory store whose presence on the bus the
// test sets. A "launch" is a fresh choice over the same stores.
#include "platform/keychain/FileKeychainBackend.h"
#include "platform/keychain/Keychain.h"
#include "platform/keychain/KeychainErrors.h"
#include "platform/keychain/KeychainStoreChoice.h"
#include "platform/keychain/SealedItems.h"
#include "tests/platform/keychain/KeyringStandIn.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::Error;
using platform::Keychain;
using platform::KeychainRead;
using platform::KeychainStoreRecord;
using platform::SecretServicePresence;
using kova::test::Keyring;
using kova::test::KeyringBackend;

namespace {

const QString kToken = QStringLiteral("MTTokenKey");
const QString kUser = QStringLiteral("MTUserKey");

// The temporary folder, the keyring and the presence value live as long as the test, while
// launch() sets the choice up anew each time. State can therefore pass from one launch to the next
// only through the stores and the record file, as it would between real processes.
class KeychainStoreChoice : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Drops the setup, so that later tests do not inherit stores belonging to this one.
    void TearDown() override { Keychain::useStoresForTests(std::nullopt); }

    // A new launch, with the Secret Service as `presence` says.
    Keychain &launch(SecretServicePresence presence)
    {
        // Builds the setup over the test's lasting stores, installs it and only then asks for the
        // shared keychain. A reference kept from an earlier launch should not be used to ask about
        // that launch once a new one has begun.
        platform::KeychainStoreSetup setup;
        setup.fileFolder = m_dir.path() + QStringLiteral("/Library/Keychain");
        setup.recordPath = recordPath();
        // The names the tests store; a move has to carry both of them over.
        setup.itemNames = {kToken, kUser};
        *m_presence = presence;
        // Captures the pointer and not the value, so a later setPresence() is seen by a keychain
        // that is already running.
        setup.secretService.presence = [current = m_presence] { return *current; };
        // Each call makes a new backend over the same keyring, so items outlive the backend that
        // wrote them.
        setup.secretService.open = [keyring = keyring]() -> std::unique_ptr<platform::KeychainBackend> {
            return std::make_unique<KeyringBackend>(keyring);
        };
        Keychain::useStoresForTests(setup);
        return Keychain::shared();
    }

    QString recordPath() const { return m_dir.path() + QStringLiteral("/Library/KeychainStore"); }
    // Reads the record from disk each time, which is what the next launch would find.
    KeychainStoreRecord::Store recorded() const { return KeychainStoreRecord(recordPath()).read(); }
    platform::FileKeychainBackend fileStore() const { return platform::FileKeychainBackend(m_dir.path() + QStringLiteral("/Library/Keychain")); }
    // Asks the file store directly, past the keychain. Found says that the sealed item is there,
    // not that it can be opened.
    bool fileHolds(const QString &name) const { return fileStore().readItem(name).status == KeychainRead::Status::Found; }

    // The file store as an earlier version left it: items, no record.
    void seedFileStore(const QMap<QString, QByteArray> &items)
    {
        // Writes through the sealing layer but not through Keychain, so no store is chosen and no
        // record appears.
        platform::FileKeychainBackend file = fileStore();
        for (auto it = items.begin(); it != items.end(); ++it)
            ASSERT_EQ(platform::SealedItems::save(file, it.key(), it.value()), std::nullopt);
    }
    // Looks into the keyring past the keychain's choice. No error is asked for, so a missing and
    // an unreadable item look alike here.
    std::optional<QByteArray> keyringValue(const QString &name)
    {
        KeyringBackend backend(keyring);
        return platform::SealedItems::load(backend, name, nullptr);
    }

    // Where the Secret Service stands now; a test may change it mid-launch.
    void setPresence(SecretServicePresence presence) { *m_presence = presence; }

    std::shared_ptr<Keyring> keyring = std::make_shared<Keyring>();
    // Shared with the lambda that launch() installs; launch() sets it before that lambda can run.
    std::shared_ptr<SecretServicePresence> m_presence = std::make_shared<SecretServicePresence>();
    QTemporaryDir m_dir;
};

// A state of the service on the second launch, and whether the item saved on the first can still
// be read.
struct LaterLaunch
{
    const char *name;
    SecretServicePresence presence;
    bool readable;
};

// Makes GoogleTest print the case by name instead of dumping the bytes of the struct.
void PrintTo(const LaterLaunch &c, std::ostream *os) { *os << c.name; }

class SecretServiceOnLaterLaunch : public KeychainStoreChoice, public testing::WithParamInterface<LaterLaunch>
{
};

// Signed in with the Secret Service running; on a later launch the service is
// registered, only startable, or gone.
TEST_P(SecretServiceOnLaterLaunch, NeverFallsBackToTheFileStore)
{
    const LaterLaunch &c = GetParam();
    ASSERT_EQ(launch(SecretServicePresence::Registered).save(kToken, "session-1"), std::nullopt);
    EXPECT_EQ(recorded(), KeychainStoreRecord::Store::SecretService);

    // The record now names the Secret Service, and from here on only that store may answer,
    // whatever its state.
    Keychain &keychain = launch(c.presence);
    Error error;
    const std::optional<QByteArray> token = keychain.load(kToken, &error);
    if (c.readable) {
        EXPECT_EQ(keychain.backend(), Keychain::Backend::SecretService);
        EXPECT_EQ(token, QByteArray("session-1"));
        return;
    }
    // Unknown, not signed out: the failure is not "no such item".
    EXPECT_EQ(keychain.backend(), Keychain::Backend::Unavailable);
    EXPECT_EQ(token, std::nullopt);
    EXPECT_EQ(error.code, platform::KeychainStorageFailed);
    // exists() says false here just as for a missing item; only the error from load() tells the
    // two apart.
    EXPECT_FALSE(keychain.exists(kToken));
    // Accepting this would start a second session in another store, and the older one would come
    // back with the service.
    EXPECT_NE(keychain.save(kToken, "session-2"), std::nullopt);
    EXPECT_NE(keychain.remove(kToken), std::nullopt);
    EXPECT_FALSE(fileHolds(kToken)) << "nothing went to the file store";
    EXPECT_EQ(keyringValue(kToken), QByteArray("session-1")) << "nothing was overwritten";
    EXPECT_EQ(recorded(), KeychainStoreRecord::Store::SecretService);
}

// Being startable is enough here because the record already names the service. Only a service that
// is gone makes the keychain unavailable.
INSTANTIATE_TEST_SUITE_P(Presence, SecretServiceOnLaterLaunch,
                         testing::Values(LaterLaunch{"Registered", SecretServicePresence::Registered, true},
                                         LaterLaunch{"OnlyActivatable", SecretServicePresence::Activatable, true},
                                         LaterLaunch{"Absent", SecretServicePresence::Absent, false}),
                         [](const testing::TestParamInfo<LaterLaunch> &info) { return std::string(info.param.name); });

TEST_F(KeychainStoreChoice, ALaunchWithTheServiceOnlyStartableDoesNotBringAnOlderSessionBack)
{
    ASSERT_EQ(launch(SecretServicePresence::Registered).save(kToken, "older"), std::nullopt);
    // This save must reach the same store as the first. Had it gone to a file, the third launch
    // would read "older" from the keyring and undo the newer sign-in.
    ASSERT_EQ(launch(SecretServicePresence::Activatable).save(kToken, "newer"), std::nullopt);
    EXPECT_EQ(launch(SecretServicePresence::Registered).load(kToken), QByteArray("newer"));
    EXPECT_FALSE(fileHolds(kToken));
}

TEST_F(KeychainStoreChoice, TheUnavailableKeychainRecoversOnceTheServiceRuns)
{
    ASSERT_EQ(launch(SecretServicePresence::Registered).save(kToken, "session"), std::nullopt);
    Keychain &keychain = launch(SecretServicePresence::Absent);
    // Fails once on purpose: the failure must not stick for the rest of the launch.
    ASSERT_EQ(keychain.load(kToken), std::nullopt);

    setPresence(SecretServicePresence::Registered); // the same launch, the service now up
    // No new launch() comes before this, so the running keychain has to notice the change by
    // itself.
    EXPECT_EQ(keychain.load(kToken), QByteArray("session"));
    EXPECT_EQ(keychain.backend(), Keychain::Backend::SecretService);
}

TEST_F(KeychainStoreChoice, FileItemsMoveIntoTheSecretServiceOnceItRegisters)
{
    // An earlier version kept the items in files.
    seedFileStore({{kToken, "token"}, {kUser, "user"}});

    // Only startable: the files stay in use, and are recorded as such.
    Keychain &before = launch(SecretServicePresence::Activatable);
    // With items already in files, a service that is merely startable is not reason enough to move
    // them; compare the first launch without items, where it can be chosen.
    EXPECT_EQ(before.backend(), Keychain::Backend::File);
    EXPECT_EQ(before.load(kToken), QByteArray("token"));
    EXPECT_EQ(recorded(), KeychainStoreRecord::Store::File);
    // Nothing may be copied before the service registers, or the keyring would hold values that go
    // stale while the files stay in use.
    EXPECT_TRUE(keyring->items.isEmpty());

    // Now the move runs: both items must be readable from the service, the record must change, and
    // the file copies must be gone.
    Keychain &after = launch(SecretServicePresence::Registered);
    EXPECT_EQ(after.backend(), Keychain::Backend::SecretService);
    EXPECT_EQ(after.load(kToken), QByteArray("token"));
    EXPECT_EQ(after.load(kUser), QByteArray("user"));
    EXPECT_EQ(recorded(), KeychainStoreRecord::Store::SecretService);
    EXPECT_FALSE(fileHolds(kToken));
    EXPECT_FALSE(fileHolds(kUser));

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(recordPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the record is owner-only";

    // From now on the Secret Service holds them, even when it is gone.
    EXPECT_EQ(launch(SecretServicePresence::Absent).backend(), Keychain::Backend::Unavailable);
}

TEST_F(KeychainStoreChoice, FileItemsThatNothingOpensDoNotHoldTheMoveBack)
{
    seedFileStore({{kToken, "token"}});
    // The sealed items are still there, but without their key they can never be opened, so waiting
    // for them would block the move for good.
    ASSERT_TRUE(QFile::remove(fileStore().deviceKeyPath())); // their key is gone

    Keychain &keychain = launch(SecretServicePresence::Registered);
    EXPECT_EQ(keychain.backend(), Keychain::Backend::SecretService);
    Error error;
    EXPECT_EQ(keychain.load(kToken, &error), std::nullopt);
    // Not found, and not a storage failure: the app may treat this as signed out and store a new
    // token.
    EXPECT_EQ(error.code, platform::KeychainItemNotFound) << "signed out, and free to sign in";
    EXPECT_EQ(recorded(), KeychainStoreRecord::Store::SecretService);
}

// A named fault that is switched on in the keyring before the move starts.
struct MoveFault
{
    const char *name;
    std::function<void(Keyring &)> inject;
};

void PrintTo(const MoveFault &c, std::ostream *os) { *os << c.name; }

class InterruptedMove : public KeychainStoreChoice, public testing::WithParamInterface<MoveFault>
{
};

// A move that fails at any of these points must leave the file store as it was, still in charge
// and still writable. The next launch then starts the move over from the files.
TEST_P(InterruptedMove, KeepsTheFileStoreCompleteAndInChargeUntilALaterLaunch)
{
    seedFileStore({{kToken, "token"}, {kUser, "user"}});
    GetParam().inject(*keyring);

    Keychain &failed = launch(SecretServicePresence::Registered);
    EXPECT_EQ(failed.backend(), Keychain::Backend::File);
    EXPECT_EQ(failed.load(kToken), QByteArray("token"));
    EXPECT_EQ(failed.load(kUser), QByteArray("user"));
    // Either no record or one naming the file store will do; naming the Secret Service now would
    // cut off the items still in files.
    EXPECT_NE(recorded(), KeychainStoreRecord::Store::SecretService);
    // The file copy is now newer than anything the broken move may have left in the keyring, which
    // is what the retry below depends on.
    ASSERT_EQ(failed.save(kToken, "refreshed"), std::nullopt) << "written to the file store in charge";

    *keyring = Keyring{keyring->items, keyring->deviceKey};
    Keychain &retried = launch(SecretServicePresence::Registered);
    EXPECT_EQ(retried.backend(), Keychain::Backend::SecretService);
    // Skipping an item because the keyring already has it would return the stale "token" here.
    EXPECT_EQ(retried.load(kToken), QByteArray("refreshed")) << "partial copies are replaced";
    EXPECT_EQ(retried.load(kUser), QByteArray("user"));
    EXPECT_FALSE(fileHolds(kToken));
}

// The write faults stop the copying at the start or partway. With garbled reads the writes
// themselves go through, so the move has to read the items back and compare them before it gives
// up the files. The last case is a service that is registered but does not reply.
INSTANTIATE_TEST_SUITE_P(
    Faults, InterruptedMove,
    testing::Values(MoveFault{"FirstWriteFails", [](Keyring &k) { k.writesBeforeFailure = 0; }},
                    MoveFault{"SecondWriteFails", [](Keyring &k) { k.writesBeforeFailure = 1; }},
                    MoveFault{"ReadBackDiffers", [](Keyring &k) { k.garblesReads = true; }},
                    MoveFault{"ServiceDoesNotAnswer", [](Keyring &k) { k.answers = false; }}),
    [](const testing::TestParamInfo<MoveFault> &info) { return std::string(info.param.name); });

TEST_F(KeychainStoreChoice, CopiesLeftByAMoveThatStoppedAfterTheRecordAreRemoved)
{
    // Moved and recorded, then the process died before the file copies went.
    seedFileStore({{kToken, "token"}});
    // This launch completes a normal move, leaving the record on the Secret Service and no file
    // copies.
    ASSERT_EQ(launch(SecretServicePresence::Registered).load(kToken), QByteArray("token"));
    // Puts the file copy back to recreate the moment between writing the record and deleting the
    // files.
    seedFileStore({{kToken, "token"}});
    ASSERT_TRUE(fileHolds(kToken));

    // The service is only startable now, yet the leftovers must go, because the record alone
    // decides which store counts.
    Keychain &keychain = launch(SecretServicePresence::Activatable);
    EXPECT_EQ(keychain.load(kToken), QByteArray("token"));
    EXPECT_FALSE(fileHolds(kToken));
}

// Presence is what the bus reports and answers is whether the service replies when used; they are
// separate because a startable service may still fail to start.
struct FirstChoice
{
    const char *name;
    SecretServicePresence presence;
    bool answers;
    Keychain::Backend chosen;
};

void PrintTo(const FirstChoice &c, std::ostream *os) { *os << c.name; }

class FirstLaunch : public KeychainStoreChoice, public testing::WithParamInterface<FirstChoice>
{
};

TEST_P(FirstLaunch, ChoosesAndRecordsAStore)
{
    const FirstChoice &c = GetParam();
    keyring->answers = c.answers;
    Keychain &keychain = launch(c.presence);
    EXPECT_EQ(keychain.backend(), c.chosen);
    // The record must match the choice at once, before anything is saved, so that the next launch
    // stays with the same store.
    EXPECT_EQ(recorded(), c.chosen == Keychain::Backend::SecretService ? KeychainStoreRecord::Store::SecretService
                                                                      : KeychainStoreRecord::Store::File);
    ASSERT_EQ(keychain.save(kToken, "token"), std::nullopt);
    // The save must land in the chosen store: in a file when that is the file store, and not in
    // one otherwise.
    EXPECT_EQ(fileHolds(kToken), c.chosen == Keychain::Backend::File);
}

// With no record and no file items a startable service is tried, and its answer decides:
// StartsWhenCalled gets the Secret Service, DoesNotStart falls back to files. Absent has answers
// set to true to show that a service missing from the bus is not chosen even if it would reply.
INSTANTIATE_TEST_SUITE_P(
    Presence, FirstLaunch,
    testing::Values(FirstChoice{"Registered", SecretServicePresence::Registered, true, Keychain::Backend::SecretService},
                    FirstChoice{"StartsWhenCalled", SecretServicePresence::Activatable, true,
                                Keychain::Backend::SecretService},
                    FirstChoice{"DoesNotStart", SecretServicePresence::Activatable, false, Keychain::Backend::File},
                    FirstChoice{"Absent", SecretServicePresence::Absent, true, Keychain::Backend::File}),
    [](const testing::TestParamInfo<FirstChoice> &info) { return std::string(info.param.name); });

} // namespace
