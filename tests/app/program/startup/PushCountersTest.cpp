// Pushes counted into the two unread counters, shown on the icon and the
// community tab; user-absent pushes clear the icon only. Payloads and
// stored counters are read defensively.

#include "tests/app/program/startup/NotificationsTestSupport.h"

namespace kova::test {
namespace {

const QString kNews = kovaAppDelegate::kNewsItemAlertKey;
const QString kBuddy = kovaAppDelegate::kBuddyMessageArrayKey;

// Each row is one push and the counter it must land in. The name becomes part of the test's name,
// so it must be unique in the table and hold only letters, digits and underscores.
struct CounterCase
{
    const char *name;
    QVariantMap payload;
    bool news; // counted under "newsItemAlert", else "buddyMessageArray"
};

class PushCounterTableTest : public NotificationsTest, public ::testing::WithParamInterface<CounterCase>
{
};

// Every row starts with no unread pushes, so a single push must bring both badges to 1 whichever
// counter took it.
TEST_P(PushCounterTableTest, CountsThePushUnderItsCounter)
{
    const CounterCase &c = GetParam();
    delegate.handleRemoteNotification(c.payload);

    const QString counted = c.news ? kNews : kBuddy;
    const QString other = c.news ? kBuddy : kNews;
    EXPECT_EQ(stored(counted).toLongLong(), 1);
    // A counter that was never written also passes here, because an invalid QVariant converts to
    // 0.
    EXPECT_EQ(stored(other).toLongLong(), 0);
    EXPECT_EQ(iconBadge(), 1);
    EXPECT_EQ(communityBadge(), QStringLiteral("1"));
}

// Only a plain text alert with the lower-case wording counts as news: "commented" matches through
// "comment", while "LIKED" does not match. The other rows, with a missing or differently typed
// alert among them, fall to the buddy counter, so they are still counted once.
INSTANTIATE_TEST_SUITE_P(
    Alerts, PushCounterTableTest,
    ::testing::Values(
        CounterCase{"LikedText", pushPayload(QStringLiteral("Ann liked your run")), true},
        CounterCase{"CommentInsideALongerWord", pushPayload(QStringLiteral("Ann commented on your run")), true},
        CounterCase{"SubstringsAreCaseSensitive", pushPayload(QStringLiteral("Ann LIKED your run")), false},
        CounterCase{"OtherText", pushPayload(QStringLiteral("Bo wants to be your buddy")), false},
        CounterCase{"DictionaryAlert",
                    pushPayload(QVariantMap{{QStringLiteral("body"), QStringLiteral("Ann liked your run")}}), false},
        CounterCase{"NoAlert", pushPayload(QVariant()), false},
        // Entries of another type read as missing, never converted.
        CounterCase{"AlertAsAListOfText", pushPayload(QStringList{QStringLiteral("Ann liked your run")}), false},
        CounterCase{"ApsAsText", {{QStringLiteral("aps"), QStringLiteral("Ann liked your run")}}, false}),
    [](const ::testing::TestParamInfo<CounterCase> &info) { return std::string(info.param.name); });

// The badges are worked out from the stored counters, not stepped up from the number last shown.
// That is why the icon goes 5, 0, 6: the user-absent push changes only the shown number, and the
// next buddy push makes it 2 + 4.
TEST_F(NotificationsTest, IconAndCommunityTabShowTheSumAndAUserAbsentPushClearsOnlyTheIcon)
{
    for (int i = 0; i < 2; ++i)
        delegate.handleRemoteNotification(pushPayload(QStringLiteral("Ann liked your run")));
    for (int i = 0; i < 3; ++i)
        delegate.handleRemoteNotification(pushPayload(QStringLiteral("Bo sent you a message")));
    EXPECT_EQ(iconBadge(), 5);
    EXPECT_EQ(communityBadge(), QStringLiteral("5"));

    // A push without an alert would normally count as a buddy message (the "NoAlert" row above);
    // the type keeps this one out, so the buddy counter stays at 3.
    delegate.handleRemoteNotification(pushPayload(QVariant(), QStringLiteral("NOTIFICATION_INACTIVE_7")));
    EXPECT_EQ(iconBadge(), 0);
    EXPECT_EQ(stored(kNews).toLongLong(), 2) << "counters kept";
    EXPECT_EQ(stored(kBuddy).toLongLong(), 3);

    delegate.handleRemoteNotification(pushPayload(QStringLiteral("Bo sent you a message")));
    EXPECT_EQ(iconBadge(), 6);
    EXPECT_EQ(communityBadge(), QStringLiteral("6"));

    // Counters cleared (the community tab's news button): no badge anywhere.
    platform::UserDefaults::standard().setInteger(0, kNews);
    platform::UserDefaults::standard().setInteger(0, kBuddy);
    // Writing the defaults directly goes past the delegate, so the badges must be refreshed by an
    // explicit call.
    delegate.updateBadgeIconNumber();
    EXPECT_EQ(iconBadge(), 0);
    // A total of zero gives the tab an empty text, not "0".
    EXPECT_EQ(communityBadge(), QString());
}

TEST(UserAbsentPushTest, OnlyTheFourTypesGivenAsTextAreUserAbsent)
{
    // The type is read from the top level of the payload, beside "aps" and not inside it.
    for (const char *type : {"NOTIFICATION_NEVER_USE", "NOTIFICATION_INACTIVE_3", "NOTIFICATION_INACTIVE_7",
                             "NOTIFICATION_INACTIVE_14"}) {
        EXPECT_TRUE(kovaAppDelegate::isUserAbsentNotification({{QStringLiteral("type"), QString::fromLatin1(type)}}))
            << type;
    }
    // Near misses of the accepted types. The one-entry list and the byte array matter most:
    // QVariant would convert both to the accepted text, so they are refused only if the stored
    // type is checked before the value is read.
    const QList<QVariant> others{QStringLiteral("NOTIFICATION_INACTIVE_30"), QStringLiteral("notification_never_use"),
                                 QString(), QVariant(), QStringList{QStringLiteral("NOTIFICATION_INACTIVE_7")},
                                 QByteArray("NOTIFICATION_INACTIVE_7")};
    for (const QVariant &type : others) {
        QVariantMap payload;
        // The invalid entry stands for a payload that has no "type" key at all.
        if (type.isValid())
            payload.insert(QStringLiteral("type"), type);
        EXPECT_FALSE(kovaAppDelegate::isUserAbsentNotification(payload)) << type.typeName();
    }
}

struct StoredCounterCase
{
    const char *name;
    QVariant stored;
    qint64 after; // the counter after one counted push
};

class StoredCounterTest : public NotificationsTest, public ::testing::WithParamInterface<StoredCounterCase>
{
};

// The value is planted under the news counter alone, so the buddy counter adds nothing and the
// icon must equal the news counter.
TEST_P(StoredCounterTest, ANonNumberRestartsAtZero)
{
    const StoredCounterCase &c = GetParam();
    platform::UserDefaults::standard().setObject(c.stored, kNews);
    // Goes straight to the counting step instead of handleRemoteNotification; the icon check below
    // shows that this step refreshes the badge too.
    delegate.addMessageFromRemoteNotification(pushPayload(QStringLiteral("Ann liked your run")));

    EXPECT_EQ(stored(kNews), QVariant(c.after)) << "stored as an integer number";
    EXPECT_EQ(iconBadge(), int(c.after));
}

// Numbers carry on, 4 to 5 and 2.0 to 3. Text "7" gives 1 and not 8, and true gives 1 and not 2,
// because anything that is not a number is taken as 0 before the push is added.
INSTANTIATE_TEST_SUITE_P(
    Counters, StoredCounterTest,
    ::testing::Values(StoredCounterCase{"Integer", qint64(4), 5}, StoredCounterCase{"WholeDouble", 2.0, 3},
                      StoredCounterCase{"NumericText", QStringLiteral("7"), 1},
                      StoredCounterCase{"Boolean", true, 1},
                      StoredCounterCase{"List", QVariantList{1, 2}, 1}),
    [](const ::testing::TestParamInfo<StoredCounterCase> &info) { return std::string(info.param.name); });

TEST_F(NotificationsTest, ALaunchPushIsCountedAtLaunchAndLaterPushesAreAnsweredAsNewData)
{
    // The launch push has to be in place before the delegate is asked to handle it, as that call
    // takes no payload of its own.
    platform::RemoteNotifications::shared().setLaunchRemoteNotification(
        pushPayload(QStringLiteral("Ann commented on your run")));
    delegate.handleLaunchRemoteNotification();
    EXPECT_EQ(stored(kNews).toLongLong(), 1);
    EXPECT_EQ(iconBadge(), 1);

    // Delivered through the platform instead of by a direct call, so this also covers the
    // delegate's hook-up and the fetch result it reports back. "Hi" is a buddy message, which
    // makes the total 1 + 1.
    platform::RemoteNotifications::shared().deliverRemoteNotification(pushPayload(QStringLiteral("Hi")));
    EXPECT_EQ(stored(kBuddy).toLongLong(), 1);
    EXPECT_EQ(communityBadge(), QStringLiteral("2"));
    EXPECT_EQ(platform::RemoteNotifications::shared().lastFetchResult(), platform::BackgroundFetchResult::NewData);
}

} // namespace
} // namespace kova::test
