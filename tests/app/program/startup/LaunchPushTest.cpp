/*
 * Drives the launch with a push or a device token already in place and checks the badge counts and
 * the registration requests that result. The fixture adds a reset of the shared push service and
 * permission to the launch fixture, before and after each test. Both tests must set their push
 * state before launching, because the launch is what picks it up.
 */
#include "tests/app/program/startup/StartupTestSupport.h"

#include "platform/app/NotificationAuthorization.h"
#include "platform/app/RemoteNotifications.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

namespace kova::test {
namespace {

// The launch's share of pushes: a launch push counted before the app comes
// to the front, and the push token registered once permission and token
// are there, and again at each signed-in activation.
class LaunchPushTest : public LaunchTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, and the push state is cleared after it so that each test
        // begins without a token or launch push.
        LaunchTest::SetUp();
        platform::RemoteNotifications::shared().reset();
        platform::NotificationAuthorization::shared().reset();
    }
    void TearDown() override
    {
        platform::RemoteNotifications::shared().reset();
        platform::NotificationAuthorization::shared().reset();
        // The icon badge belongs to the shared application object and would otherwise carry over
        // into the next test.
        platform::Application::shared().setApplicationIconBadgeNumber(0);
        LaunchTest::TearDown();
    }

    static QByteArray tokenWithLeadingZero()
    {
        // Byte 0 stays zero and byte i holds i * 11 cut to eight bits: byte 1 is 11 and byte 24 is
        // 264 - 256 = 8. A conversion that drops leading zeros would shorten the hex text.
        QByteArray token(32, '\0');
        for (int i = 1; i < 32; ++i)
            token[i] = char(i * 11);
        return token;
    }
};

TEST_F(LaunchPushTest, ALaunchPushIsCountedBeforeTheAppComesToTheFront)
{
    platform::RemoteNotifications::shared().setLaunchRemoteNotification(
        QVariantMap{{"aps", QVariantMap{{"alert", "Sam liked your run"}}}});

    // Called directly, with no event processing in between, so the count is seen before the queued
    // activation runs.
    ASSERT_TRUE(app.didFinishLaunchingWithOptions());
    // The first activation is still queued: the push counts already.
    EXPECT_EQ(kovaAppDelegate::badgeCountForKey(kovaAppDelegate::kNewsItemAlertKey), 1);
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 1);
    ASSERT_TRUE(waitUntil([this] { return app.firstFrameShown(); }));
    MovaraTolvern::waitForKeychainForTesting();
    // The tab's badge is read only after the keychain work and the queued events have run out.
    drainEvents();
    EXPECT_EQ(tabs()->tabBar()->items().value(TabRoots::CommunityTab)->badgeValue(), QStringLiteral("1"));
}

TEST_F(LaunchPushTest, SignedInTheTokenIsRegisteredAtLaunchAndAtEachActivation)
{
    const QByteArray token = tokenWithLeadingZero();
    const QString hex = QString::fromLatin1(token.toHex());
    platform::RemoteNotifications::shared().setDeviceToken(token);
    restoreSignedIn();

    launch();
    ASSERT_TRUE(waitUntil([this] { return !posts(QStringLiteral("/secure_notification/registerIos")).isEmpty(); }));
    const QVariantMap body = bodyOf(posts(QStringLiteral("/secure_notification/registerIos")).constLast());
    EXPECT_EQ(body.value(QStringLiteral("token")).toString(), hex);
    EXPECT_EQ(hex.size(), 64);
    EXPECT_TRUE(hex.startsWith(QStringLiteral("00")));
    EXPECT_TRUE(body.contains(QStringLiteral("appVersion")));

    // The launch may already have registered more than once, so only growth beyond this count
    // shows that the activation registered again.
    const auto registrations = posts(QStringLiteral("/secure_notification/registerIos")).size();
    app.applicationDidBecomeActive();
    ASSERT_TRUE(waitUntil([&] { return posts(QStringLiteral("/secure_notification/registerIos")).size() > registrations; }));
}

} // namespace
} // namespace kova::test
