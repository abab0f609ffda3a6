// The idle timer flag against a screen saver service on a private session
// bus: disabling the idle timer holds an inhibition, enabling it lets go.

#include "platform/app/Application.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

// The desktop's screen saver as the bus shows it: counts the holds.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    QList<uint> held;

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        calls << QStringLiteral("Inhibit ") + application + QStringLiteral(": ") + reason;
        held << 41 + uint(calls.size());
        return held.last();
    }
    void UnInhibit(uint cookie)
    {
        calls << QStringLiteral("UnInhibit %1").arg(cookie);
        held.removeAll(cookie);
    }
};

namespace {

class ScreenSaverInhibitTest : public testing::Test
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

TEST_F(ScreenSaverInhibitTest, WithoutTheServiceOnlyTheFlagChanges)
{
    platform::Application::shared().setIdleTimerDisabled(true);
    EXPECT_TRUE(platform::Application::shared().idleTimerDisabled());
    platform::Application::shared().setIdleTimerDisabled(false);
    EXPECT_FALSE(platform::Application::shared().idleTimerDisabled());
}

TEST_F(ScreenSaverInhibitTest, DisabledIdleTimerHoldsTheScreenSaverUntilEnabledAgain)
{
    // The service on a connection of its own, as another program would be.
    QDBusConnection service =
        QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("saver"));
    ASSERT_TRUE(service.isConnected());
    FakeScreenSaver saver;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    auto &app = platform::Application::shared();
    app.setIdleTimerDisabled(true);
    app.setIdleTimerDisabled(true); // no second hold
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.held.size() == 1; }, 5000));
    EXPECT_TRUE(saver.calls.first().startsWith(QStringLiteral("Inhibit ")));

    app.setIdleTimerDisabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.held.isEmpty(); }, 5000));
    EXPECT_EQ(saver.calls.size(), 2);

    // Enabled again before the service answered: the hold is let go as soon
    // as its cookie arrives.
    app.setIdleTimerDisabled(true);
    app.setIdleTimerDisabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saver.calls.size() == 4; }, 5000));
    EXPECT_TRUE(saver.held.isEmpty());

    service.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("saver"));
}

} // namespace

#include "ScreenSaverInhibitTest.moc"
