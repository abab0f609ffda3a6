// The icon badge number against a private session bus: each change reaches
// the desktop's launcher as the launcher-entry "Update" signal.

#include "platform/app/Application.h"
#include "platform/app/LauncherEntry.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

// The launcher as the bus shows it: records every update it hears.
class FakeLauncher : public QObject
{
    Q_OBJECT
public:
    struct Update
    {
        QString appUri;
        QVariantMap properties;
    };
    QList<Update> updates;

public slots:
    void Update(const QString &appUri, const QVariantMap &properties) { updates.append({appUri, properties}); }
};

namespace {

class LauncherBadgeTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString dbus = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (dbus.isEmpty())
            return;
        s_bus = new QProcess;
        s_bus->start(dbus, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!s_bus->waitForStarted() || !s_bus->waitForReadyRead(10000))
            return;
        // Set before the first use of the session bus in this process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", s_bus->readLine().trimmed());
    }
    static void TearDownTestSuite()
    {
        if (s_bus) {
            s_bus->kill();
            s_bus->waitForFinished();
            delete s_bus;
            s_bus = nullptr;
        }
    }
    void SetUp() override
    {
        if (!s_bus || s_bus->state() != QProcess::Running)
            GTEST_SKIP() << "needs dbus-daemon (package dbus-daemon)";
    }

    static inline QProcess *s_bus = nullptr;
};

TEST_F(LauncherBadgeTest, EachChangeOfTheNumberIsPublishedWithItsVisibility)
{
    // The launcher on a connection of its own, as another program would be.
    QDBusConnection launcherBus = QDBusConnection::connectToBus(
        QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("launcher"));
    ASSERT_TRUE(launcherBus.isConnected());
    FakeLauncher launcher;
    ASSERT_TRUE(launcherBus.connect(QString(), QString(), platform::LauncherEntry::kInterface, QStringLiteral("Update"),
                                    &launcher, SLOT(Update(QString, QVariantMap))));

    auto &app = platform::Application::shared();
    app.setApplicationIconBadgeNumber(5);
    app.setApplicationIconBadgeNumber(5); // unchanged: nothing new to tell
    app.setApplicationIconBadgeNumber(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.updates.size() == 2; }, 5000));

    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(launcher.updates[0].appUri, platform::LauncherEntry::appUri());
    EXPECT_TRUE(launcher.updates[0].appUri.startsWith(QLatin1String("application://")));
    EXPECT_TRUE(launcher.updates[0].appUri.endsWith(QLatin1String(".desktop")));
    EXPECT_EQ(launcher.updates[0].properties.value(QStringLiteral("count")).toLongLong(), 5);
    EXPECT_EQ(launcher.updates[0].properties.value(QStringLiteral("count")).metaType(), QMetaType::fromType<qint64>());
    EXPECT_EQ(launcher.updates[0].properties.value(QStringLiteral("count-visible")), QVariant(true));
    EXPECT_EQ(launcher.updates[1].properties.value(QStringLiteral("count")).toLongLong(), 0);
    EXPECT_EQ(launcher.updates[1].properties.value(QStringLiteral("count-visible")), QVariant(false));
}

} // namespace

#include "LauncherBadgeTest.moc"
