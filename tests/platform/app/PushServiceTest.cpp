// The push service stand-in and the notification permission: registration
// answers later with a token or the desktop's failure, pushes reach the
// receiver with a completion, and the permission is answered off the main
// thread, granted only for what the user allows.

#include "platform/app/NotificationAuthorization.h"
#include "platform/app/RemoteNotifications.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using platform::RemoteNotifications;

// The service under test is one object shared by the whole process, so state from one test would
// reach the next. The fixture therefore resets it before and after each test and records what its
// three handlers receive in plain lists.
class PushServiceTest : public ::testing::Test
{
protected:
    PushServiceTest()
    {
        service.reset();
        service.setHandlers({[this](const QByteArray &token) { tokens << token; },
                             [this](const platform::Error &error) { errors << error; },
                             [this](const QVariantMap &payload, auto completion) {
                                 // The payload is recorded and the completion called at once,
                                 // inside the handler. The NewData given here is what
                                 // lastFetchResult() reports once a push was delivered.
                                 pushes << payload;
                                 completion(platform::BackgroundFetchResult::NewData);
                             }});
    }
    // The handlers capture this, and the service outlives the fixture. The reset runs in the
    // destructor body, while the lists still exist, because members are destroyed only after it.
    ~PushServiceTest() override { service.reset(); }

    RemoteNotifications &service = RemoteNotifications::shared();
    QList<QByteArray> tokens;
    QList<platform::Error> errors;
    QList<QVariantMap> pushes;
};

TEST_F(PushServiceTest, TheDesktopHasNoPushServiceSoRegistrationFailsLater)
{
    service.registerForRemoteNotifications();
    EXPECT_TRUE(errors.isEmpty()) << "never answered inside the call";

    // The answer is queued on the event loop, so nothing arrives until events are processed here.
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].domain, platform::kRemoteNotificationErrorDomain);
    EXPECT_EQ(errors[0].code, platform::kRemoteNotificationsUnsupported);
    EXPECT_TRUE(tokens.isEmpty());
    EXPECT_FALSE(service.isRegisteredForRemoteNotifications());
}

TEST_F(PushServiceTest, AnInjectedTokenIsHandedOutAndPushesReachTheReceiver)
{
    // The bytes 00 ff 10 start with a zero, so a token treated as zero-terminated text would not
    // compare equal.
    const QByteArray token = QByteArray::fromHex("00ff10");
    service.setDeviceToken(token);
    service.registerForRemoteNotifications();
    QCoreApplication::processEvents();
    EXPECT_EQ(tokens, QList<QByteArray>{token});
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(service.isRegisteredForRemoteNotifications());
    EXPECT_EQ(service.registrationRequestCount(), 1);

    const QVariantMap push{{QStringLiteral("type"), QStringLiteral("NOTIFICATION_INACTIVE_3")}};
    // No events are processed between delivery and the checks: the receiver and its completion
    // have both run by the time this call returns.
    service.deliverRemoteNotification(push);
    EXPECT_EQ(pushes, QList<QVariantMap>{push});
    EXPECT_EQ(service.lastFetchResult(), platform::BackgroundFetchResult::NewData);
}

TEST_F(PushServiceTest, AResetDropsTheAnswerOfAnEarlierRegistration)
{
    service.setDeviceToken(QByteArray(32, '\x01'));
    service.registerForRemoteNotifications();
    service.reset();
    // A token handler is set again after the reset. Without it an answer that survived the reset
    // would go unrecorded, and the empty list would prove nothing.
    service.setHandlers({[this](const QByteArray &token) { tokens << token; }, {}, {}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(tokens.isEmpty());
}

class NotificationAuthorizationTest : public ::testing::Test
{
protected:
    ~NotificationAuthorizationTest() override { authorization.reset(); }

    // Asks and waits for the answer; records the answering thread.
    bool ask(int options)
    {
        std::atomic<int> answer{-1};
        authorization.requestAuthorizationWithOptions(options, [&](bool granted, std::optional<platform::Error>) {
            answeredOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            answer = granted ? 1 : 0;
        });
        // The callback writes to the local answer by reference from a worker, so the pool has to
        // be drained before this function returns.
        QThreadPool::globalInstance()->waitForDone();
        return answer.load() == 1;
    }

    platform::NotificationAuthorization &authorization = platform::NotificationAuthorization::shared();
    // Starts as true, so the check for a worker thread passes only if the callback really ran and
    // stored false.
    std::atomic<bool> answeredOnMain{true};
};

TEST_F(NotificationAuthorizationTest, GrantedOnTheDesktopRefusedWhenTheUserAllowsLess)
{
    EXPECT_TRUE(ask(platform::NotificationAuthorization::kAllOptions));
    EXPECT_FALSE(answeredOnMain.load()) << "answered on a worker thread";

    authorization.setAllowedOptions(platform::kUserNotificationTypeBadge);
    EXPECT_TRUE(ask(platform::kUserNotificationTypeBadge));
    // With only the badge allowed, a request for more is refused as a whole, not granted in part.
    EXPECT_FALSE(ask(platform::NotificationAuthorization::kAllOptions));
    authorization.setAllowedOptions(0);
    EXPECT_FALSE(ask(platform::kUserNotificationTypeAlert));
    // Two grants and two refusals: a refused request counts too.
    EXPECT_EQ(authorization.requestCount(), 4);
}

} // namespace
