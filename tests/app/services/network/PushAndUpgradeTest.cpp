/*
 * Covers push registration and the upgrade check, from the request that goes out to the alert that
 * comes up. The push tests send through NotificationManagerNetworkHelper and read back the JSON
 * bodies. The upgrade tests enter in two places: checkAppUpgradeVersion() runs the whole way
 * through stamp, request, answer and alert, while show() hands a made-up answer straight to the
 * manager. The time of the last check and the messages already shown are kept in UserDefaults, so
 * separate managers share them.
 */
#include "app/services/Global.h"
#include "app/services/network/AppUpgradeManager.h"
#include "app/services/network/AppUpgradeNetworkHelper.h"
#include "app/services/network/NotificationManagerNetworkHelper.h"
#include "app/services/network/PushToken.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/app/services/network/AppNetworkTestSupport.h"

#include <type_traits>

namespace kova::test {
namespace {

using PushTest = AppNetworkTest;

TEST_F(PushTest, RegistrationSendsTokenVersionAndAppNameButNothingForAnEmptyToken)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/secure_notification/registerIos"), ok());
    // The empty token goes first and would already be on its way when the real one is sent.
    // Waiting for one request and then draining gives an unwanted one the chance to appear in the
    // count.
    NotificationManagerNetworkHelper().registerRemoteNotificationWithToken(QString());
    NotificationManagerNetworkHelper().registerRemoteNotificationWithToken(QStringLiteral("00ab"));
    ASSERT_TRUE(waitForRequests(1));
    drainEvents();

    ASSERT_EQ(service.requestCount(), 1) << "an empty token sends nothing";
    const RecordedRequest request = service.requests().first();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    // The version goes out as the plain text "1.0.0" here, while the upgrade check sends the
    // packed number "1000000".
    EXPECT_EQ(jsonBody(request), (QVariantMap{{QStringLiteral("appVersion"), QStringLiteral("1.0.0")},
                                              {QStringLiteral("token"), QStringLiteral("00ab")},
                                              {QStringLiteral("appName"), QStringLiteral("Kova-5K")}}));
    EXPECT_EQ(request.header(QStringLiteral("authorization")), QStringLiteral("Bearer old"));
}

TEST_F(PushTest, UnregistrationSendsTheTokenAndHandsBackTheAnswer)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/secure_notification/unregisterIosForApp"),
                    ok({{QStringLiteral("success"), true}}));
    NotificationManagerNetworkHelper().unregisterIosForApp(QStringLiteral("00ab"), onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(Global::isServiceSuccess(result->object));
    // The token travels as "registrationId" when it is withdrawn but as "token" when it is
    // registered. The two key names are not interchangeable.
    EXPECT_EQ(jsonBody(service.requests().first()),
              (QVariantMap{{QStringLiteral("registrationId"), QStringLiteral("00ab")},
                           {QStringLiteral("appName"), QStringLiteral("Kova-5K")}}));
}

TEST_F(PushTest, LastWorkoutDateIsSentInWholeSecondsTruncated)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/fitness/saveWorkoutUpdate"), ok());
    NotificationManagerNetworkHelper().updateLastCompleteWorkoutDate(QDateTime::fromMSecsSinceEpoch(900, Qt::UTC));
    // Waits for the first update before sending the second, so that requests[0] is sure to be the
    // one with 900 ms.
    ASSERT_TRUE(waitForRequests(1));
    NotificationManagerNetworkHelper().updateLastCompleteWorkoutDate(
        QDateTime::fromMSecsSinceEpoch(1'700'000'000'999LL, Qt::UTC));
    ASSERT_TRUE(waitForRequests(2));

    const auto requests = service.requests();
    const QVariantMap first = jsonBody(requests[0]);
    // 900 ms gives 0 and not 1, and 1700000000999 ms gives 1700000000: the fraction is cut off,
    // not rounded. The value is compared as text, so this check does not depend on whether the
    // JSON holds a number or a string.
    EXPECT_EQ(first.value(QStringLiteral("lastUpdateTime")).toString(), QStringLiteral("0"));
    EXPECT_EQ(first.value(QStringLiteral("deviceOS")), QStringLiteral("IOS"));
    EXPECT_EQ(first.value(QStringLiteral("apiVersion")).toInt(), 3);
    EXPECT_EQ(first.value(QStringLiteral("appName")), QStringLiteral("Kova-5K"));
    // Despite its key, this field holds the identifier of the installation and not the push token.
    EXPECT_EQ(first.value(QStringLiteral("deviceToken")), Global::identifierForVendorString());
    EXPECT_EQ(jsonBody(requests[1]).value(QStringLiteral("lastUpdateTime")).toString(), QStringLiteral("1700000000"));
}

TEST_F(PushTest, TheHandedOverTokenReachesTheSignInManager)
{
    PushToken::setDeviceToken(QStringLiteral("beef"));
    EXPECT_EQ(auth->pushToken, QStringLiteral("beef"));
    // The token was set through a static call, so it is emptied again to keep it from reaching
    // later tests.
    PushToken::setDeviceToken(QString());
}

struct VersionCase
{
    const char *name;
    QString text;
    // Zero means that the text is not a version with exactly three parts.
    qint32 expected;
};

class VersionNumberTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionNumberTest, ReadsThreePartVersionsOnly)
{
    EXPECT_EQ(AppUpgradeNetworkHelper::versionNumberForVersionString(GetParam().text), GetParam().expected);
}

// The parts are packed as major * 1000000 + minor * 1000 + patch, so 4.2.1 gives 4002001. Only the
// leading digits of a part count: "2b" reads as 2 and "1rc" as 1. Two or four parts give 0, with
// nothing filled in or cut off. For 2147.483.648 the sum is 2147483648, one more than a qint32 can
// hold, and the expected result is the wrapped lowest value.
INSTANTIATE_TEST_SUITE_P(
    Versions, VersionNumberTest,
    ::testing::Values(VersionCase{"ThreeParts", QStringLiteral("4.2.1"), 4002001},
                      VersionCase{"TwoParts", QStringLiteral("4.2"), 0},
                      VersionCase{"FourParts", QStringLiteral("4.2.1.0"), 0},
                      VersionCase{"Empty", QString(), 0},
                      VersionCase{"LeadingDigits", QStringLiteral("4.2b.1rc"), 4002001},
                      VersionCase{"WrapsIn32Bits", QStringLiteral("2147.483.648"), std::numeric_limits<qint32>::min()}),
    [](const auto &info) { return std::string(info.param.name); });

// Builds one message of an answer. An invalid version or an empty title leaves its key out
// altogether, which lets the tables tell a missing version from one that is present but
// unreadable.
QVariantMap message(const QVariant &version, const QString &text, const QString &title = {})
{
    QVariantMap m{{QStringLiteral("message"), text}};
    if (version.isValid())
        m.insert(QStringLiteral("appVersion"), version);
    if (!title.isEmpty())
        m.insert(QStringLiteral("title"), title);
    return m;
}

// Wraps the messages in the nesting the manager looks for: "results", and in it "messages".
QVariantMap answer(const QVariantList &messages)
{
    return {{QStringLiteral("results"), QVariantMap{{QStringLiteral("messages"), messages}}}};
}

// The app package says 1.0.0: version number 1000000.
class UpgradeTest : public AppNetworkTest
{
protected:
    // Declared before the manager, so the manual clock is in place when the manager is made and is
    // still there when it is destroyed.
    platform::ScopedManualClock time;
    std::shared_ptr<AppUpgradeManager> manager = AppUpgradeManager::create();

    // Shows the answer and lets the alert hop to the main queue.
    void show(const QVariant &upgradeAnswer)
    {
        manager->showAppUpgradeInformation(upgradeAnswer);
        drainEvents();
    }
};

// A check keeps the manager alive through a shared reference to itself, so
// a manager that is not shared would end the process at its first check:
// there is no way to make one.
TEST(UpgradeManagerOwnership, ExistsOnlyAsASharedObject)
{
    EXPECT_FALSE(std::is_default_constructible_v<AppUpgradeManager>);
    EXPECT_FALSE(std::is_copy_constructible_v<AppUpgradeManager>);
    EXPECT_FALSE(std::is_move_constructible_v<AppUpgradeManager>);
    const std::shared_ptr<AppUpgradeManager> manager = AppUpgradeManager::create();
    // Getting the same object back shows that create() set up the shared ownership from which a
    // running check takes its own reference.
    EXPECT_EQ(manager->weak_from_this().lock(), manager);
}

TEST_F(UpgradeTest, AsksAtMostOnceAnHourAndAFailureStillMovesTheStamp)
{
    const QString path = QStringLiteral("/rest/common/findVersionUpgrade");
    // The first check fails with a 500, which must show no alert and yet count as a check for the
    // hourly limit.
    service.enqueue(QStringLiteral("POST"), path, ScriptedAnswer::json(QVariantMap{}, 500));
    // The second answer carries a message. Once its alert shows, every request
    // sent before it has been answered too, so the count is final.
    service.enqueue(QStringLiteral("POST"), path, ok(answer({message(2000000, QStringLiteral("Get 2.0"))})));

    manager->checkAppUpgradeVersion();
    ASSERT_TRUE(waitForRequests(1));
    const QVariantMap sent = jsonBody(service.requests().first());
    // The package version 1.0.0 is sent in packed form, 1 * 1000000 + 0 * 1000 + 0, and as text.
    EXPECT_EQ(sent.value(QStringLiteral("appVersion")), QStringLiteral("1000000"));
    EXPECT_EQ(sent.value(QStringLiteral("platform")), QStringLiteral("IOS"));
    EXPECT_EQ(sent.value(QStringLiteral("appName")), QStringLiteral("Kova-5K"));
    // The stamp is the clock's time less a fixed offset. It can be compared exactly because the
    // manual clock stands still until the test advances it.
    EXPECT_DOUBLE_EQ(platform::UserDefaults::standard().objectForKey(AppUpgradeManager::kLastTimestampKey).toDouble(),
                     time.clock.now() - 978307200.0);

    // The checks fall at 0, 600, 3600 and 7201 seconds, so the gaps are 600, 3000 and 3601. Only
    // the first check and the last, whose gap is over an hour, send a request. If the checks in
    // between left the stamp alone, the last would still ask, but the third would be a full 3600
    // seconds from the stamp.
    time.clock.advance(600);
    // A new manager is used for each later check, so the limit cannot depend on anything
    // remembered in the object.
    AppUpgradeManager::create()->checkAppUpgradeVersion();
    time.clock.advance(3000); // each check moves the stamp: 3000 s after the previous one
    AppUpgradeManager::create()->checkAppUpgradeVersion();

    time.clock.advance(3601);
    AppUpgradeManager::create()->checkAppUpgradeVersion();
    ASSERT_TRUE(waitUntil([this] { return !presenter->shown.isEmpty(); }));
    EXPECT_EQ(service.requestCount(), 2) << "no request within the hour";
    ASSERT_EQ(presenter->shown.size(), 1) << "failures are silent";
    EXPECT_EQ(presenter->shown.first().message, QStringLiteral("Get 2.0"));
}

TEST_F(UpgradeTest, AnAnswerFromTheServiceEndsInOneAlert)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/common/findVersionUpgrade"),
                    ok(answer({message(2000000, QStringLiteral("Get 2.0"), QStringLiteral("New"))})));
    AppUpgradeManager::create()->checkAppUpgradeVersion(); // nobody keeps it: the request does
    ASSERT_TRUE(waitUntil([this] { return !presenter->shown.isEmpty(); }));
    EXPECT_EQ(presenter->shown.first().title, QStringLiteral("New"));
    EXPECT_EQ(presenter->shown.first().message, QStringLiteral("Get 2.0"));
}

struct ShowCase
{
    const char *name;
    QVariantList messages;
    QString expectedText;  // empty: no alert
    // Not compared when expectedText is empty. It is itself empty when none of the messages that
    // apply has a title.
    QString expectedTitle;
};

// Takes WithParamInterface and not TestWithParam, because UpgradeTest already derives from gtest's
// Test class and TestWithParam would bring in a second copy of it.
class UpgradeMessagesTest : public UpgradeTest, public ::testing::WithParamInterface<ShowCase>
{
};

TEST_P(UpgradeMessagesTest, JoinsTheApplyingMessagesInVersionOrder)
{
    // The manager drops what does not apply, sorts the rest by version and joins the texts with a
    // blank line between them. The result is a single alert, however many messages are left.
    show(answer(GetParam().messages));
    if (GetParam().expectedText.isEmpty()) {
        EXPECT_TRUE(presenter->shown.isEmpty());
        return;
    }
    ASSERT_EQ(presenter->shown.size(), 1);
    EXPECT_EQ(presenter->shown.first().message, GetParam().expectedText);
    EXPECT_EQ(presenter->shown.first().title, GetParam().expectedTitle);
}

// A null as the JSON parser delivers it, so the tests use the same value that a real answer would
// contain.
const QVariant kNull = platform::Json::parse("[null]").value().toList().first();

// The limit is the app's own version 1000000: a message for 999999 is dropped and one for exactly
// 1000000 is kept. Blankness is judged without the surrounding spaces, yet a kept text is shown
// with them. In the last row X, N and M have no usable version and stay where they are, while B
// (2000000) and A (1500000) change places between them; the entry that is no dictionary is
// dropped. This gives X, A, B, N, M.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpgradeMessagesTest,
    ::testing::Values(
        ShowCase{"SortedByVersionTitleFromTheHighest",
                 {message(2000000, QStringLiteral("B"), QStringLiteral("T2")),
                  message(1000000, QStringLiteral("A"), QStringLiteral("T1"))},
                 QStringLiteral("A\n\nB"), QStringLiteral("T2")},
        ShowCase{"OlderVersionsAreSkipped",
                 {message(999999, QStringLiteral("old")), message(1000000, QStringLiteral("new"))},
                 QStringLiteral("new"), QString()},
        ShowCase{"NumericTextVersions",
                 {message(QStringLiteral("3000000"), QStringLiteral("C")),
                  message(QStringLiteral("1000001"), QStringLiteral("A"))},
                 QStringLiteral("A\n\nC"), QString()},
        ShowCase{"BlankTextsAreSkipped",
                 {message(1000000, QStringLiteral(" \t ")), message(1000000, QStringLiteral("\nkept "))},
                 QStringLiteral("\nkept "), QString()},
        ShowCase{"OnlyBlankTextsShowNothing", {message(QVariant(), QStringLiteral("   "))}, QString(), QString()},
        ShowCase{"MissingVersionsKeepTheirPlace",
                 {message(QVariant(), QStringLiteral("X")), message(2000000, QStringLiteral("B")),
                  message(1500000, QStringLiteral("A")), message(kNull, QStringLiteral("N")),
                  QVariant(QStringLiteral("not a message")),
                  message(QVariantMap{}, QStringLiteral("M"), QStringLiteral("last"))},
                 QStringLiteral("X\n\nA\n\nB\n\nN\n\nM"), QStringLiteral("last")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, AnswersWithoutMessagesShowNothing)
{
    // Each value breaks off at a different depth: no answer, no "results", a null there, and a
    // number in place of the message list. They are shown one after another, so an alert from any
    // of them would fail the single check at the end.
    for (const QVariant &bad : {QVariant(), QVariant(QVariantMap{}), QVariant(QVariantMap{{QStringLiteral("results"), kNull}}),
                                QVariant(QVariantMap{{QStringLiteral("results"), QVariantMap{{QStringLiteral("messages"), 5}}}})})
        show(bad);
    EXPECT_TRUE(presenter->shown.isEmpty());
}

TEST_F(UpgradeTest, AShowOnceMessageIsShownOnceAndRecordedEvenWhenBlank)
{
    // Neither message has a version, so the version limit cannot be what hides them later. One id
    // is a number and the other a text, and both kinds have to be recorded.
    QVariantMap once = message(QVariant(), QStringLiteral("once"));
    once.insert(QStringLiteral("id"), 7);
    once.insert(QStringLiteral("displayOnce"), false); // the key alone counts
    QVariantMap blankOnce = message(QVariant(), QStringLiteral(" "));
    blankOnce.insert(QStringLiteral("id"), QStringLiteral("b"));
    blankOnce.insert(QStringLiteral("displayOnce"), true);

    show(answer({once, blankOnce}));
    ASSERT_EQ(presenter->shown.size(), 1);
    EXPECT_EQ(presenter->shown.first().message, QStringLiteral("once"));

    const QVariantList processed =
        platform::UserDefaults::standard().objectForKey(AppUpgradeManager::kProcessedMessagesKey).toList();
    // The blank message is recorded too, although it added nothing to the alert. It therefore
    // counts as dealt with from now on.
    EXPECT_EQ(processed.size(), 2);

    // A new manager stands in for the next launch. It can know the two ids only from UserDefaults.
    AppUpgradeManager::create()->showAppUpgradeInformation(answer({once, blankOnce}));
    drainEvents();
    EXPECT_EQ(presenter->shown.size(), 1) << "not shown at a later launch";
}

TEST_F(UpgradeTest, UpdateOpensTheStorePageOfTheNamedEdition)
{
    manager->showAlertWithTitle(QStringLiteral("T"), QStringLiteral("M"));
    // No draining is needed here: showAlertWithTitle() presents within the call, unlike the route
    // through show().
    ASSERT_EQ(presenter->shown.size(), 1);
    const auto actions = presenter->shown.first().actions;
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].title, QStringLiteral("Dismiss"));
    EXPECT_EQ(actions[0].style, AlertPresenter::Action::Style::Cancel);
    // Dismissing has nothing to run, so code that presents these actions must allow for an empty
    // handler.
    EXPECT_FALSE(actions[0].handler);
    EXPECT_EQ(actions[1].title, QStringLiteral("Update"));
    actions[1].handler();
    EXPECT_EQ(opener->opened, (QList<QUrl>{QUrl(AppSettings::stringValue(AppSettings::kAppStoreURL))}));

    // The store page is looked up by app name. The sibling edition has a setting of its own, and
    // an unknown name gives an empty address, not the page of the current app.
    EXPECT_EQ(AppUpgradeManager::iTunesURLForCurrentApp(QStringLiteral("Kova-10K")),
              QUrl(AppSettings::stringValue(AppSettings::kSiblingAppStoreURL)));
    EXPECT_TRUE(AppUpgradeManager::iTunesURLForCurrentApp(QStringLiteral("Other")).isEmpty());
}

} // namespace
} // namespace kova::test
