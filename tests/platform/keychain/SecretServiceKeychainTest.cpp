// The keychain against a real Secret Service: a private D-Bus session bus
// with its own keyring daemon, both started (and stopped) by this test.
#include "platform/keychain/Ecies.h"
#include "platform/keychain/FileKeychainBackend.h"
#include "platform/keychain/Keychain.h"

#include "platform/foundation/AppFolders.h"
#include "tests/support/TempHome.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using platform::Keychain;

namespace {

// org.freedesktop.Secret's secret struct (oayays).
struct StoredSecret
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// QtDBus reads a structure by position, not by field name, so the order here must stay that of the
// signature (oayays) and of the writing operator below.
const QDBusArgument &operator>>(const QDBusArgument &argument, StoredSecret &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// This test only reads secrets, but qDBusRegisterMetaType needs both stream operators for a type,
// so this one has to exist for the registration in storedValues to compile.
QDBusArgument &operator<<(QDBusArgument &argument, const StoredSecret &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specialises a Qt template and has to stand at global scope, which is why the unnamed
// namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(StoredSecret)

namespace {

const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kSecretPath = QStringLiteral("/org/freedesktop/secrets");
const QByteArray kToken = R"({"access_token":"secret-access-4711"})";

// The bus and the keyring daemon are started once and shared by all tests of the suite, while the
// items in the keyring are cleared before each test. The tests look at the result from two sides:
// through Keychain, as the application does, and through storedValues, which asks the daemon over
// D-Bus without going through Keychain.
class SecretServiceKeychain : public testing::Test
{
protected:
    // A step that cannot be done leaves its reason in s_skip and returns; SetUp then skips each
    // test with that reason instead of failing it. The order matters: the bus must run and its
    // address must be known before the keyring daemon starts, as the daemon registers its name on
    // that bus.
    static void SetUpTestSuite()
    {
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
#ifndef KOVA_KEYCHAIN_HAS_SECRET_SERVICE
        s_skip = "built without qtkeychain: no Secret Service backend";
        return;
#endif
        if (dbus.isEmpty() || keyring.isEmpty()) {
            s_skip = "needs dbus-daemon and gnome-keyring-daemon (packages dbus-daemon, gnome-keyring)";
            return;
        }

        s_bus = new QProcess;
        // With --print-address=1 the bus writes its address to standard output, where the readLine
        // below picks it up; --nofork keeps the daemon as the child process that the teardown can
        // kill.
        s_bus->start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!s_bus->waitForStarted() || !s_bus->waitForReadyRead(10000)) {
            s_skip = "dbus-daemon did not start";
            return;
        }
        const QByteArray address = s_bus->readLine().trimmed();
        // Set in this process before the keyring daemon is started, so the daemon inherits it as
        // its session bus. bus() reads the same variable later.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        s_keyring = new QProcess;
        s_keyring->setStandardOutputFile(QProcess::nullDevice());
        s_keyring->setStandardErrorFile(QProcess::nullDevice());
        s_keyring->start(keyring, {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                                   QStringLiteral("--unlock")});
        if (!s_keyring->waitForStarted()) {
            s_skip = "gnome-keyring-daemon did not start";
            return;
        }
        // The login keyring is created, unlocked with this password.
        // (No event loop runs here: flush before closing, or the daemon waits.)
        s_keyring->write("kova-test-password");
        s_keyring->waitForBytesWritten();
        s_keyring->closeWriteChannel();

        // A started process does not yet own its bus name, so the name is polled for up to 10
        // seconds. An invalid reply counts as not yet registered.
        if (QTest::qWaitFor([] {
                const QDBusReply<bool> owned = bus().interface()->isServiceRegistered(kSecrets);
                return owned.isValid() && owned.value();
            }, 10000))
            return;
        s_skip = "the keyring daemon did not take the Secret Service name";
    }

    static void TearDownTestSuite()
    {
        Keychain::useFileBackendForTests(std::nullopt);
        // The Secret Service client's bus connection ends the process with
        // SIGTERM when its bus goes away; this process is finishing anyway.
        if (s_bus)
            std::signal(SIGTERM, SIG_IGN);
        // The keyring daemon goes first, since it is a client of the bus. Either pointer can still
        // be null when the setup gave up early. Waiting after the kill keeps QProcess from being
        // destroyed while its process still runs.
        for (QProcess *process : {s_keyring, s_bus}) {
            if (!process)
                continue;
            process->kill();
            process->waitForFinished();
            delete process;
        }
        s_keyring = s_bus = nullptr;
    }

    // Keychain is a process-wide object, so each test has to bring it back to the same start:
    // clean folders first, then the store chosen anew, then an empty keyring. The assertion on the
    // backend stops a test that would otherwise run against the file store and prove nothing about
    // the keyring.
    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        // A fresh install: the file-store case leaves its folder behind.
        kova::test::resetAppData();
        keychain.setKnownItemNames({QStringLiteral("MTTokenKey"), QStringLiteral("MTUserKey")});
        Keychain::useFileBackendForTests(std::nullopt);
        ASSERT_EQ(keychain.backend(), Keychain::Backend::SecretService);
        // The daemon outlives the single test, so items of the test before would still be there
        // and upset the counts taken with storedValues.
        ASSERT_EQ(keychain.removeAll(), std::nullopt);
    }

    // The private bus (the application's session-bus connection may predate it).
    static QDBusConnection bus()
    {
        // connectToBus hands back the existing connection when the name is already in use, so
        // repeated calls share one connection.
        return QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                             QStringLiteral("kova-test-bus"));
    }

    // The values the keyring holds for `service`, as the keyring gives them.
    static QList<QByteArray> storedValues(const QString &service)
    {
        // The map must be known to QtDBus before it can be sent as the a{ss} argument of
        // SearchItems. Registering again on a later call does no harm.
        qDBusRegisterMetaType<StoredSecret>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusInterface secrets(kSecrets, kSecretPath, QStringLiteral("org.freedesktop.Secret.Service"), bus());
        // A "plain" session transfers secrets without encryption on the way, so the value read
        // below is exactly what was stored. The reply holds two values, the algorithm's output and
        // the session path, hence the size check and index 1.
        const QDBusMessage opened = secrets.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                                 QVariant::fromValue(QDBusVariant(QString())));
        if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2)
            return {};
        const QDBusObjectPath session = opened.arguments().at(1).value<QDBusObjectPath>();

        // The match is on the whole attribute value: a search for the service name does not bring
        // up the device key, which is filed under that name with "/device-key" added.
        const QMap<QString, QString> attributes{{QStringLiteral("server"), service}};
        const QDBusMessage found = secrets.call(QStringLiteral("SearchItems"), QVariant::fromValue(attributes));
        if (found.type() != QDBusMessage::ReplyMessage)
            return {};
        QList<QDBusObjectPath> items;
        // SearchItems answers two lists, the unlocked items and then the locked ones. Only the
        // first is read here.
        found.arguments().at(0).value<QDBusArgument>() >> items;

        QList<QByteArray> values;
        for (const QDBusObjectPath &item : items) {
            QDBusInterface itemInterface(kSecrets, item.path(), QStringLiteral("org.freedesktop.Secret.Item"), bus());
            const QDBusMessage reply = itemInterface.call(QStringLiteral("GetSecret"), QVariant::fromValue(session));
            StoredSecret secret;
            // An item whose secret cannot be read is left out, so it shows up in the tests as a
            // count that is too low.
            if (reply.type() == QDBusMessage::ReplyMessage) {
                reply.arguments().at(0).value<QDBusArgument>() >> secret;
                values.append(secret.value);
            }
        }
        // No match gives an empty list, and so does a failed session or search. A check for
        // emptiness therefore says most after a count that was not zero, as in the test of
        // removeAll.
        return values;
    }

    Keychain &keychain = Keychain::shared();
    // Empty as long as the suite can run; otherwise the reason shown for each skipped test.
    static inline std::string s_skip;
    static inline QProcess *s_bus = nullptr;
    static inline QProcess *s_keyring = nullptr;
};

} // namespace

// Three saves under one name must leave a single item, so saving replaces and does not add. The
// last save puts kToken back because the size and content checks below are made against it.
TEST_F(SecretServiceKeychain, KeepsOnlySealedValuesInTheKeyring)
{
    ASSERT_EQ(keychain.save("MTTokenKey", kToken), std::nullopt);
    EXPECT_TRUE(keychain.exists("MTTokenKey"));
    EXPECT_EQ(keychain.load("MTTokenKey"), kToken);
    ASSERT_EQ(keychain.save("MTTokenKey", "newer"), std::nullopt);
    EXPECT_EQ(keychain.load("MTTokenKey"), QByteArray("newer"));
    ASSERT_EQ(keychain.save("MTTokenKey", kToken), std::nullopt);

    const QList<QByteArray> values = storedValues(Keychain::kServiceName);
    ASSERT_EQ(values.size(), 1);
    // The keyring holds base64 text. Decoded, it must be as long as the plain value plus the fixed
    // overhead of the sealing: the 37 bytes of kToken become 37 + kOverhead.
    const QByteArray sealed = QByteArray::fromBase64(values.first());
    EXPECT_EQ(sealed.size(), kToken.size() + platform::Ecies::kOverhead);
    EXPECT_FALSE(sealed.contains("secret-access-4711"));
    // The undecoded text is checked as well: a token stored in the clear would be mangled by the
    // base64 decoding and could slip past the check above.
    EXPECT_FALSE(values.first().contains("secret-access-4711"));
    EXPECT_EQ(storedValues(Keychain::kServiceName + QStringLiteral("/device-key")).size(), 1);

    // Nothing went to the private folder.
    EXPECT_FALSE(QDir(platform::AppFolders::root() + QStringLiteral("/Library/Keychain")).exists());

    EXPECT_EQ(keychain.remove("MTTokenKey"), std::nullopt);
    EXPECT_FALSE(keychain.exists("MTTokenKey"));
    EXPECT_EQ(keychain.load("MTTokenKey"), std::nullopt);
    // Removing an item that is already gone counts as success.
    EXPECT_EQ(keychain.remove("MTTokenKey"), std::nullopt);
}

TEST_F(SecretServiceKeychain, RemoveAllEmptiesTheServiceAndKeepsWorking)
{
    ASSERT_EQ(keychain.save("MTTokenKey", kToken), std::nullopt);
    ASSERT_EQ(keychain.save("MTUserKey", "user"), std::nullopt);
    ASSERT_EQ(storedValues(Keychain::kServiceName).size(), 2);

    EXPECT_EQ(keychain.removeAll(), std::nullopt);
    EXPECT_FALSE(keychain.exists("MTTokenKey"));
    EXPECT_FALSE(keychain.exists("MTUserKey"));
    EXPECT_TRUE(storedValues(Keychain::kServiceName).isEmpty());

    // Removing everything must not leave the keychain unable to seal: a new value has to be saved
    // and opened again straight away.
    ASSERT_EQ(keychain.save("MTUserKey", "again"), std::nullopt);
    EXPECT_EQ(keychain.load("MTUserKey"), QByteArray("again"));
}

// The main thread is blocked in join() while the worker saves and loads, so it handles no events
// in that time. A keychain call that needed the main thread's event loop to finish would hang
// here.
TEST_F(SecretServiceKeychain, AnswersCallsFromOtherThreads)
{
    std::optional<QByteArray> loaded;
    std::thread worker([&] {
        // save answers an error or nothing, so the negation means success. If it fails, `loaded`
        // stays empty and the comparison after the join reports it.
        if (!keychain.save("MTTokenKey", kToken))
            loaded = keychain.load("MTTokenKey");
    });
    worker.join();
    EXPECT_EQ(loaded, kToken);
    EXPECT_EQ(keychain.load("MTTokenKey"), kToken) << "and the main thread sees the same item";
}

TEST_F(SecretServiceKeychain, MovesTheItemsOfTheFileStoreIntoTheKeyringOnce)
{
    // An earlier version, on a launch without the Secret Service, kept the
    // items in files and recorded no store.
    const QString folder = platform::AppFolders::library() + QStringLiteral("/Keychain");
    Keychain::useFileBackendForTests(folder);
    ASSERT_EQ(keychain.save("MTTokenKey", kToken), std::nullopt);
    ASSERT_EQ(keychain.save("MTUserKey", "user"), std::nullopt);
    // Takes away any record of the store choice that the saves above left, so that the next launch
    // finds files but no recorded store.
    QFile::remove(platform::AppFolders::library() + QStringLiteral("/KeychainStore"));

    Keychain::useFileBackendForTests(std::nullopt); // the next launch
    EXPECT_EQ(keychain.backend(), Keychain::Backend::SecretService);
    // Loading shows that the moved values can still be opened; the count from storedValues shows
    // that they really are in the keyring and not still served from the files.
    EXPECT_EQ(keychain.load("MTTokenKey"), kToken);
    EXPECT_EQ(keychain.load("MTUserKey"), QByteArray("user"));
    EXPECT_EQ(storedValues(Keychain::kServiceName).size(), 2);
    const platform::FileKeychainBackend files(folder);
    EXPECT_FALSE(QFile::exists(files.itemPath("MTTokenKey"))) << "the file copies are gone";
    EXPECT_FALSE(QFile::exists(files.itemPath("MTUserKey")));

    // Once: a later launch keeps the keyring's items as they are.
    ASSERT_EQ(keychain.save("MTTokenKey", "refreshed"), std::nullopt);
    // The value was changed after the move, so a second move that brought back an old copy would
    // show as kToken here.
    Keychain::useFileBackendForTests(std::nullopt);
    EXPECT_EQ(keychain.load("MTTokenKey"), QByteArray("refreshed"));
}
