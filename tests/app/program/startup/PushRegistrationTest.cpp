// Permission at launch, the push token and its registration with the push
// service (against the local HTTPS stand-in).

#include "app/features/settings/root/SettingsView.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/program/startup/NotificationsTestSupport.h"

#include "app/services/account/LoginManager.h"
#include "tests/app/services/network/AppNetworkTestSupport.h"

#include <QMutex>
#include <QRegularExpression>

namespace kova::test {
namespace {

// 32 bytes whose first is 0: its leading zeros must stay.
QByteArray thirtyTwoByteToken()
{
    // Byte i is 7 * i + 3 after the first, so the values run 0, 10, 17 and on to 220. All fit in
    // one byte, and the hex form begins "000a11" and ends "dc".
    QByteArray token;
    for (int i = 0; i < 32; ++i)
        token.append(char(i * 7 + (i == 0 ? 0 : 3)));
    return token;
}

TEST_F(NotificationsTest, RefusedPermissionFromVersion10OnRegistersNothingAndShowsNoAlert)
{
    // No option allowed means the user refused. The question is still asked once, but no
    // registration may follow it.
    platform::NotificationAuthorization::shared().setAllowedOptions(0);
    delegate.requestNotificationPermission();
    settleAnswers();

    EXPECT_EQ(platform::NotificationAuthorization::shared().requestCount(), 1);
    EXPECT_EQ(platform::RemoteNotifications::shared().registrationRequestCount(), 0);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
}

TEST_F(NotificationsTest, GrantedPermissionRegistersOnTheMainThreadAfterTheAnswer)
{
    delegate.requestNotificationPermission();
    // Waiting for the pool without running the event loop separates the two steps: the answer has
    // been given, but whatever it queued for the main thread has not run. A count of 0 here shows
    // that the registration is not made on the pool's thread.
    QThreadPool::globalInstance()->waitForDone(); // answered off the main thread...
    EXPECT_EQ(platform::RemoteNotifications::shared().registrationRequestCount(), 0);

    QCoreApplication::processEvents(); // ...and the registration waits for the main thread
    EXPECT_EQ(platform::RemoteNotifications::shared().registrationRequestCount(), 1);
    settleAnswers();
    EXPECT_TRUE(delegate.devToken().isEmpty()) << "the desktop has no push service: the failure changes nothing";
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
}

TEST_F(NotificationsTest, BelowVersion10TheSettingsPathShowsTheDeniedAlertThatLeadsToTheSettings)
{
    // Any version below 10 takes the older settings path, which does not go through
    // NotificationAuthorization's request, hence its count of 0.
    platform::Device::setSystemVersion(QStringLiteral("9.3.5"));
    // Granting the badge alone is a partial permission: enough to bring up the denied alert, but
    // no reason to hold back the registration.
    platform::NotificationAuthorization::shared().setAllowedOptions(platform::kUserNotificationTypeBadge);
    delegate.requestNotificationPermission();
    EXPECT_EQ(platform::NotificationAuthorization::shared().requestCount(), 0) << "not the version-10 question";
    settleAnswers();

    EXPECT_EQ(platform::LocalNotificationCenter::shared().currentUserNotificationSettings().types,
              platform::kUserNotificationTypeBadge);
    const QList<platform::ui::AlertView *> alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1);
    platform::ui::AlertView *alert = alerts.first();
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), QStringLiteral("Not Now"));
    EXPECT_EQ(platform::RemoteNotifications::shared().registrationRequestCount(), 1) << "registers all the same";

    // The first button other than cancel is the one that leads to the settings. They are looked
    // for only after the event loop has run once more.
    alert->dismissWithClickedButtonIndex(alert->firstOtherButtonIndex(), false);
    QCoreApplication::processEvents();
    // The app's settings open over the tabs, to be brought to the
    // Notifications row.
    auto *settings = qobject_cast<platform::ui::NavigationController *>(
        shell->tabBarController()->presentedViewController());
    // The cast gives null both when nothing is presented and when something else is, so this must
    // stop the test before the pointer is used below.
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(qobject_cast<SettingsView *>(settings->topViewController()), nullptr);
}

TEST_F(NotificationsTest, BelowVersion10WithEverythingAllowedThereIsNoAlert)
{
    // A version without a minor part. It must be compared as a number, since as text "9" sorts
    // after "10" and would choose the newer path.
    platform::Device::setSystemVersion(QStringLiteral("9"));
    delegate.requestNotificationPermission();
    settleAnswers();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(platform::RemoteNotifications::shared().registrationRequestCount(), 1);
}

// A signed-in fake user against the local service; the sign-in manager
// exists before the fake replaces it as authorization provider.
class PushTokenRegistrationTest : public AppNetworkTest
{
protected:
    void SetUp() override
    {
        LoginManager::sharedInstance();
        AppNetworkTest::SetUp();
        resetPushPlatform();
    }
    void TearDown() override
    {
        // The token is held outside the fixture and would otherwise still be set when the next
        // test starts.
        PushToken::setDeviceToken(QString());
        resetPushPlatform(QString());
        AppNetworkTest::TearDown();
    }

    // As a member, the clock is in place before SetUp runs and is released only after TearDown has
    // finished.
    platform::ScopedManualClock clock;
};

TEST_F(PushTokenRegistrationTest, TheTokenIsHexWithLeadingZerosHandedOverAndRegisteredButNeverLogged)
{
    // The answer is scripted before anything can send the request.
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/secure_notification/registerIos"), ok());
    const QByteArray token = thirtyTwoByteToken();
    const QString hex = QString::fromLatin1(token.toHex());

    // Messages may come from the network's threads too.
    static QMutex loggedLock;
    // Static because a message handler is a plain function pointer, so the lambda cannot capture
    // anything. The list therefore outlives one run and is cleared first, in case the test is
    // repeated in the same process.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            const QMutexLocker locker(&loggedLock);
            logged << message;
        });
    // With a token set, the platform's registration succeeds, so asking for permission is enough
    // to set off the whole chain up to the request.
    platform::RemoteNotifications::shared().setDeviceToken(token);
    kovaAppDelegate::shared().requestNotificationPermission();
    // The result is kept and asserted only once the previous handler is back; a failing ASSERT
    // returns at once and would leave this handler installed for later tests.
    const bool sent = waitForRequests(1);
    drainEvents();
    qInstallMessageHandler(previous);

    ASSERT_TRUE(sent);
    EXPECT_EQ(kovaAppDelegate::shared().devToken(), hex);
    // One zero and 63 more digits make the 64 digits of 32 bytes. A conversion that dropped
    // leading zeros would come out shorter and fail.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0[0-9a-f]{63}$")).match(hex).hasMatch()) << qPrintable(hex);
    EXPECT_EQ(auth->pushToken, hex) << "handed to the sign-in manager";

    const RecordedRequest request = service.requests().first();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(jsonBody(request), (QVariantMap{{QStringLiteral("appVersion"), QStringLiteral("1.0.0")},
                                              {QStringLiteral("token"), hex},
                                              {QStringLiteral("appName"), QStringLiteral("Kova-5K")}}));
    // Proves that the handler did capture this request's logging; with an empty list the next
    // check would pass without showing anything.
    EXPECT_TRUE(logged.filter(QStringLiteral("registerIos")).size() >= 1) << "the request itself is logged";
    // Looks for the first 16 digits only, in either case, so a shortened or upper-case form of the
    // token is found as well.
    EXPECT_TRUE(logged.filter(hex.left(16), Qt::CaseInsensitive).isEmpty()) << qPrintable(logged.join(QLatin1Char('\n')));

    // Each activation while signed in registers the same token again.
    kovaAppDelegate::shared().registerForPushNotifications();
    // The count includes the first request, so the repeated registration is the second one, at
    // index 1.
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(jsonBody(service.requests().at(1)).value(QStringLiteral("token")), hex);
}

} // namespace
} // namespace kova::test
