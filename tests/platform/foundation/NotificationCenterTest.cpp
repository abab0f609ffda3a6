/*
 * Exercises a notification center by registering callbacks that log or count their calls, posting
 * by name, and comparing the result with what should have been delivered. Each test builds its own
 * center, so no observers carry over between tests. Owners and senders are plain local variables
 * whose addresses serve as identities. The last two tests change the observer list from inside a
 * callback, while a post is still running.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::Notification;
using platform::NotificationCenter;
using testing::ElementsAre;

namespace {

const QString kChanged = QStringLiteral("NOTIFICATION_TRAINER_TYPE_CHANGED");
const QString kReskin = QStringLiteral("KOVA_TRAINER_RESKIN");

TEST(NotificationCenterTest, DeliversByNameAndSenderInRegistrationOrder)
{
    NotificationCenter center;
    const int senderA = 0, senderB = 0;
    QStringList calls;
    center.addObserver(&calls, kChanged, [&](const Notification &) { calls << QStringLiteral("any-sender"); });
    center.addObserver(&calls, kChanged, [&](const Notification &) { calls << QStringLiteral("only-A"); }, &senderA);
    // A null name matches every notification, so this observer also hears kReskin, which nobody
    // registered for by name.
    center.addObserver(&calls, QString(), [&](const Notification &n) { calls << QStringLiteral("all:") + n.name; });

    // senderB misses the only-A filter, so this post adds two entries; the next one from senderA
    // adds three and the kReskin post one, six in all.
    center.postNotification(kChanged, &senderB, {{QStringLiteral("type"), 2}});
    center.postNotification(kChanged, &senderA);
    center.postNotification(kReskin);

    EXPECT_THAT(calls, ElementsAre(QStringLiteral("any-sender"), QStringLiteral("all:") + kChanged,
                                   QStringLiteral("any-sender"), QStringLiteral("only-A"),
                                   QStringLiteral("all:") + kChanged, QStringLiteral("all:") + kReskin));
}

TEST(NotificationCenterTest, PassesObjectAndUserInfo)
{
    NotificationCenter center;
    const int sender = 0;
    Notification received;
    center.addObserver(nullptr, kChanged, [&](const Notification &n) { received = n; });
    center.postNotification(kChanged, &sender, {{QStringLiteral("type"), 3}});
    EXPECT_EQ(received.name, kChanged);
    EXPECT_EQ(received.object, &sender);
    EXPECT_EQ(received.userInfo.value(QStringLiteral("type")).toInt(), 3);
}

TEST(NotificationCenterTest, RemovalByTokenOwnerAndName)
{
    NotificationCenter center;
    int screen = 0, other = 0;
    int screenCalls = 0, otherCalls = 0;
    center.addObserver(&screen, kChanged, [&](const Notification &) { ++screenCalls; });
    center.addObserver(&screen, kReskin, [&](const Notification &) { ++screenCalls; });
    const auto token = center.addObserver(&other, kChanged, [&](const Notification &) { ++otherCalls; });

    // Owner plus name drops just the kReskin entry; the kChanged entry of the same owner must
    // survive to count the later post.
    center.removeObserver(&screen, kReskin);
    center.postNotification(kReskin);
    EXPECT_EQ(screenCalls, 0);

    center.removeObserver(token);
    center.postNotification(kChanged);
    EXPECT_EQ(screenCalls, 1);
    EXPECT_EQ(otherCalls, 0);

    // Without a name every remaining entry of the owner goes, so the count stays at 1.
    center.removeObserver(&screen);
    center.postNotification(kChanged);
    EXPECT_EQ(screenCalls, 1);
}

TEST(NotificationCenterTest, ChangesDuringDeliveryTakeEffectSafely)
{
    NotificationCenter center;
    int later = 0;
    int laterCalls = 0, addedCalls = 0;
    // The first observer removes the second and adds a third mid-delivery.
    center.addObserver(nullptr, kChanged, [&](const Notification &) {
        center.removeObserver(&later);
        center.addObserver(nullptr, kChanged, [&](const Notification &) { ++addedCalls; });
    });
    center.addObserver(&later, kChanged, [&](const Notification &) { ++laterCalls; });

    center.postNotification(kChanged);
    EXPECT_EQ(laterCalls, 0) << "removed before its turn";
    EXPECT_EQ(addedCalls, 0) << "added during the post";
    // The first observer runs again and adds yet another one, but only the observer added during
    // the first post is called now, so the count is 1 and not 2.
    center.postNotification(kChanged);
    EXPECT_EQ(addedCalls, 1);
}

TEST(NotificationCenterTest, ObserverMayRemoveItselfAndPostAgain)
{
    NotificationCenter center;
    int owner = 0;
    int calls = 0;
    center.addObserver(&owner, kChanged, [&](const Notification &) {
        ++calls;
        // Removal has to come before the nested post, or the callback would call itself without
        // end. The center must keep the running callback alive, since it still uses its captures
        // after being removed.
        center.removeObserver(&owner);
        center.postNotification(kChanged);
    });
    center.postNotification(kChanged);
    EXPECT_EQ(calls, 1);
}

} // namespace
