/*
 * Runs badge computation, storage, download and upload against a scripted service and a temporary
 * store, then checks what reached the server, what was stored and what the caller was told. The
 * fixture puts sign-on, user and badge endpoints behind one API service, and the authorization on
 * a request decides whose badges it touches. A typical test signs in, adds workout logs, then
 * starts a sync or asks for the pop-up badges. Answers arrive asynchronously and are tallied in
 * calls, so tests wait for a count to be reached, and drain the event queue before checking that
 * nothing further happened.
 */
#include "app/services/history/BadgeRecord.h"
#include "app/services/badges/BadgeManager.h"
#include "app/services/badges/BadgeNetworkHelper.h"
#include "app/services/badges/BadgeSynchronizer.h"
#include "app/services/badges/EventActionCounter.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"

#include "platform/dispatch/ManualClock.h"
#include "tests/app/services/account/LoginManagerTestSupport.h"
#include "tests/app/services/badges/BadgeTestSupport.h"
#include "tests/service/BadgeEndpoints.h"

#include <QImage>

namespace kova::test {
namespace {


// What one badge call handed its caller.
struct Calls
{
    // Counts successes of both shapes: the client's block that carries an answer and the sync's
    // block that carries none.
    int completes = 0;
    QList<platform::Error> failures;
    // Overwritten by the next success, so a test has to read it before it starts another call.
    QVariant answer;
    // Successes and failures are added together so that a wait ends on either outcome. An
    // unexpected failure then shows up in the assertions instead of as a timeout.
    int total() const { return completes + failures.size(); }
};

// A user signed in through the sign-on service, whose mobile API serves the
// user and badge requests, over fresh log and badge stores.
class BadgeSyncTest : public LoginManagerTest, public BadgeStoreFixture
{
protected:
    platform::ScopedManualClock clock;
    BadgeEndpoints badges;
    Calls calls;

    void SetUp() override
    {
        // The base is set up first and torn down last; the badge stores open after it and close
        // before it.
        LoginManagerTest::SetUp();
        // An authorization that sign-on accepts counts as kUser here, whatever account name it
        // belongs to, so serverIds can look badges up under kUser. The two-account tests replace
        // this mapping with the real account name, since otherwise both accounts would share one
        // badge list.
        badges.setUserForAuthorization([this](const QString &authorization) -> std::optional<QString> {
            const auto user = signOn.userNameForAuthorization(authorization);
            return user ? std::optional<QString>(kUser) : std::nullopt;
        });
        users.setAuthorizationCheck(
            [this](const QString &authorization) { return signOn.userNameForAuthorization(authorization).has_value(); });
        // The second argument passes a request on to the user endpoints. If they have no answer
        // either, the request gets a 404 with "success" false, so a call to an unknown path ends
        // in a failure rather than hanging.
        badges.install(apiService, [this](const RecordedRequest &request) {
            return users.answer(request).value_or(ScriptedAnswer::json(QVariantMap{{"success", false}}, 404));
        });
        openStore();
    }
    void TearDown() override
    {
        closeStore();
        // The current counter is global, so a fake installed by one test would otherwise still be
        // in place for the next.
        EventActionCounter::setCurrent(nullptr);
        LoginManagerTest::TearDown();
    }

    // Brings the account to the state the badge code needs: a valid sign-in plus a loaded user
    // record whose id is kUser. The requests this took are then cleared, so the request counts and
    // indexes in the tests start at the first badge call.
    void signIn()
    {
        restoreSignedIn();
        ASSERT_FALSE(loadUser());
        ASSERT_EQ(BadgeManager::currentUserId(), kUser);
        apiService.clearRequests();
    }

    NetworkHelperBase::SuccessBlock onAnswer()
    {
        return [this](const QVariant &answer) {
            ++calls.completes;
            calls.answer = answer;
        };
    }
    std::function<void(const platform::Error &)> onFailure()
    {
        return [this](const platform::Error &error) { calls.failures << error; };
    }
    // Compares with >= so that a surplus callback ends the wait too; the tests check the exact
    // numbers afterwards.
    bool waitForCalls(int count) { return waitUntil([&] { return calls.total() >= count; }); }

    // Runs one sync and waits for its outcome. True means it was answered, not that it succeeded,
    // so callers also look at calls.failures. The count is taken beforehand so that a second sync
    // in the same test waits for a second callback.
    bool sync()
    {
        const int before = calls.total();
        BadgeManager::sharedInstance().syncBadgesWithServerComplete([this] { ++calls.completes; }, onFailure());
        return waitForCalls(before + 1);
    }

    // Renders each record with its week, year and earn date in whole milliseconds, so two lists
    // are equal only if the dates survived as well as the ids. An earn date of 1675238400 seconds,
    // for example, is printed as 1675238400000. Sorting makes the order of the fetch irrelevant.
    QStringList storedBadges()
    {
        QStringList stored;
        for (const auto &record : m_badges->allBadgesOfUser(kUser))
            stored << QStringLiteral("%1@%2/%3 %4").arg(record->badgeId()).arg(record->weekOfYear()).arg(record->year())
                          .arg(qint64(record->earnDate() * 1000));
        stored.sort();
        return stored;
    }

    // Keeps duplicates, so a badge the server holds twice makes the comparison with an expected
    // list fail.
    QStringList serverIds() const
    {
        QStringList ids;
        for (const QVariant &badge : badges.badgesOf(kUser))
            ids << badge.toMap().value("id").toString();
        ids.sort();
        return ids;
    }

    // A body that is not a JSON object gives an empty map, which then fails the comparison in the
    // test.
    static QVariantMap jsonBody(const RecordedRequest &request)
    {
        return platform::Json::parse(request.body).value_or(QVariant()).toMap();
    }

    // Asks the provider directly and names no user, so it also sees badges stored under another
    // account. A failed fetch gives -1, which keeps a check for zero from passing on an error.
    qsizetype storedCount()
    {
        platform::Error error;
        const auto all = m_provider->fetchObjectsWithEntityName(QStringLiteral("BadgeRecord"), std::nullopt, {}, &error);
        return all ? all->size() : -1;
    }

    QList<RecordedRequest> badgeRequests(const QString &path) const { return apiRequests(path); }
};

// Each call of the badge client against the stand-in service.
TEST_F(BadgeSyncTest, EveryBadgeCallReachesTheServiceAsItExpects)
{
    signIn();
    // The friend's badge differs from the one uploaded below, so a mix-up between the two lists
    // would show in the answers.
    badges.seedBadges(QStringLiteral("40"), {QVariantMap{{"id", "badge-distance-1-mile"}, {"type", "badge-distance"},
                                                         {"group", "Distance"}, {"earnedDate", "2023-01-02T03:04:05.006Z"}}});
    auto client = std::make_shared<BadgeNetworkHelper>();
    client->syncBadges({QVariantMap{{"id", kWeekly}, {"type", "badge-weekly"}, {"group", "Frequency"},
                                    {"earnedDate", "2023-02-01T08:00:00.000Z"}, {"year", 2023}, {"weekOfYear", 5}}},
                       onAnswer(), onFailure());
    // Waiting after each call fixes the order of the recorded requests, which are checked by index
    // below, and leaves this call's answer in calls.answer.
    ASSERT_TRUE(waitForCalls(1));
    client->getBadgesForCurrentUserSuccess(onAnswer(), onFailure());
    ASSERT_TRUE(waitForCalls(2));
    const auto mine = BadgeSynchronizer::badgesOfAnswer(calls.answer);
    ASSERT_TRUE(mine);
    // Two things differ from what was sent: the service writes the zone as +0000 instead of Z, and
    // it adds an annualCount of 1.
    EXPECT_EQ(*mine, (QVariantList{QVariantMap{{"id", kWeekly}, {"type", "badge-weekly"}, {"group", "Frequency"},
                                                {"earnedDate", "2023-02-01T08:00:00.000+0000"}, {"annualCount", 1},
                                                {"year", 2023}, {"weekOfYear", 5}}}));
    client->getBadgesForFriend(QStringLiteral("40"), onAnswer(), onFailure());
    ASSERT_TRUE(waitForCalls(3));
    ASSERT_TRUE(BadgeSynchronizer::badgesOfAnswer(calls.answer));
    EXPECT_EQ(BadgeSynchronizer::badgesOfAnswer(calls.answer)->size(), 1);

    // Width and height differ, so a picture with its sides swapped would not compare equal.
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(QColor(200, 10, 10));
    client->postBadgeWithImage(picture, QStringLiteral("Look!"), QStringLiteral("Friends"), 0, onAnswer(), onFailure());
    ASSERT_TRUE(waitForCalls(4));
    EXPECT_TRUE(calls.failures.isEmpty());

    const auto requests = apiService.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(jsonBody(requests[0]).value("badges").toList().size(), 1);
    EXPECT_EQ(jsonBody(requests[1]), (QVariantMap{{"appName", "Kova-5K"}, {"apiVersion", 3}}));
    EXPECT_EQ(jsonBody(requests[2]), (QVariantMap{{"appName", "Kova-5K"}, {"apiVersion", 3}, {"mobileUserId", "40"}}));
    const auto posts = badges.posts();
    ASSERT_EQ(posts.size(), 1);
    // The audience was passed as "Friends" and goes out in capitals, while post type 0 goes out as
    // "BADGE".
    EXPECT_EQ(posts[0].fields, (QMap<QString, QString>{{"appName", "Kova-5K"}, {"message", "Look!"},
                                                       {"shareWith", "FRIENDS"}, {"post_type", "BADGE"}}));
    EXPECT_EQ(posts[0].fileName, QStringLiteral("post_badge_preview.png"));
    EXPECT_EQ(posts[0].contentType, QStringLiteral("image/png"));
    // PNG is lossless, so the pixels must match exactly. The conversion is needed because the
    // decoder picks its own pixel format and images of different formats compare unequal.
    EXPECT_EQ(QImage::fromData(posts[0].data, "PNG").convertToFormat(QImage::Format_ARGB32), picture);
    // The upload goes through a file, which stays in place afterwards.
    EXPECT_TRUE(QFile::exists(BadgeNetworkHelper::filePathWithImage()));
}

TEST_F(BadgeSyncTest, APostThatCannotBeMadeFailsWithoutARequest)
{
    signIn();
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    auto client = std::make_shared<BadgeNetworkHelper>();
    // Types 3 and -1 lie outside the accepted range on either side. The third call uses a valid
    // type, so it is the null image alone that makes it fail.
    client->postBadgeWithImage(picture, QStringLiteral("x"), QStringLiteral("friends"), 3, onAnswer(), onFailure());
    client->postBadgeWithImage(picture, QStringLiteral("x"), QStringLiteral("friends"), -1, onAnswer(), onFailure());
    client->postBadgeWithImage(QImage(), QStringLiteral("x"), QStringLiteral("friends"), 1, onAnswer(), onFailure());
    ASSERT_TRUE(waitForCalls(3));
    ASSERT_EQ(calls.failures.size(), 3);
    EXPECT_EQ(calls.failures[0].code, BadgeNetworkHelper::InvalidPostType);
    EXPECT_EQ(calls.failures[1].code, BadgeNetworkHelper::InvalidPostType);
    EXPECT_EQ(calls.failures[2].code, BadgeNetworkHelper::ImageNotWritten);
    // Lets a request that was merely queued go out, so the count of zero below means something.
    drainEvents();
    EXPECT_EQ(apiService.requestCount(), 0);
}

// The pop-up example: thresholds ascending, distance before effort.
TEST_F(BadgeSyncTest, AFirstWorkoutShowsOneBadgePerGroupAndUploadsAllItEarned)
{
    signIn();
    // 5.5 miles pass the thresholds of 1 and 5, and 620 calories pass 500, so three badges are
    // earned. The pop-up keeps the highest of each group, which leaves two, while the upload
    // carries all three.
    addLog(utcAt(2023, 3, 1), 5.5f, 620.0f);
    const BadgeList shown = BadgeManager::sharedInstance().getBadgesForPopUp();
    EXPECT_EQ(describe(shown), (QStringList{"badge-distance-5-miles", "badge-effort-500-calories"}));
    // The pop-up query starts the upload by itself, without a sync call. The list of waiting
    // badges empties once the service has accepted them.
    ASSERT_TRUE(waitUntil([&] { return m_badges->badgesForSyncOfUser(kUser).isEmpty(); }));
    EXPECT_EQ(serverIds(), (QStringList{"badge-distance-1-mile", "badge-distance-5-miles", "badge-effort-500-calories"}));

    EXPECT_TRUE(BadgeManager::sharedInstance().getBadgesForPopUp().isEmpty()) << "new only once";
    drainEvents();
    EXPECT_EQ(badgeRequests(BadgeNetworkHelper::kSaveUserBadgesPath).size(), 1) << "nothing left to upload";
}

TEST_F(BadgeSyncTest, SignedOutNoBadgeIsComputedStoredOrSent)
{
    // With a run on record that would earn badges, the empty results below come from the missing
    // sign-in and not from missing data.
    addLog(utcAt(2023, 3, 1), 5.5f, 620.0f);
    EXPECT_TRUE(BadgeManager::sharedInstance().getBadgesForPopUp().isEmpty());
    EXPECT_FALSE(BadgeManager::sharedInstance().getAllBadges());
    EXPECT_FALSE(BadgeManager::sharedInstance().getCommunityBadgesForPopUp(100));
    // Without a signed-in user neither block is called, so the total stays at zero.
    BadgeManager::sharedInstance().syncBadgesWithServerComplete([this] { ++calls.completes; }, onFailure());
    drainEvents();
    EXPECT_EQ(calls.total(), 0);
    EXPECT_EQ(storedCount(), 0);
    EXPECT_EQ(apiService.requestCount(), 0);
}

TEST_F(BadgeSyncTest, ASyncEndingOnAFreshInstallBringsBackTheSameBadgesAndDates)
{
    signIn();
    clock.clock.setNow(secondsOf(utcAt(2023, 3, 9, 18)));
    // Four noon workouts from Monday to Thursday add up to 12 miles and 1200 calories. Thresholds
    // are met by the sums, as no single 3-mile run reaches 5 or 10, and four workouts satisfy the
    // weekly badge of three.
    for (int day = 6; day <= 9; ++day)
        addLog(utcAt(2023, 3, day), 3.0f, 300.0f);
    ASSERT_TRUE(sync());
    ASSERT_TRUE(calls.failures.isEmpty());
    const QStringList before = storedBadges();
    ASSERT_EQ(before.size(), 6); // 1, 5, 10 miles; 500, 1000 kcal; the week
    EXPECT_TRUE(m_badges->badgesForSyncOfUser(kUser).isEmpty());

    // The logs are gone as well, so whatever reappears must come from the server's list.
    reinstall();
    // Moves a day on, so a badge dated at the time of its restoration would differ from the list
    // taken before.
    clock.clock.advance(86400);
    ASSERT_TRUE(sync());
    EXPECT_EQ(storedBadges(), before);
    EXPECT_FALSE(kovaUserDefaultStorage::badgeAnnualCount().toMap().isEmpty());
    const auto grouped = BadgeManager::sharedInstance().getAllBadges();
    ASSERT_TRUE(grouped);
    EXPECT_EQ(BadgeManager::sharedInstance().countOfEarnedBadgeInBadges(grouped), before.size());
}

// A ran two miles on this machine; B, with no runs, signs in there: B's
// pop-up and B's sync count B's runs (and nobody's), never A's. Back as A,
// A's sync counts A's run and the one made while nobody was signed in.
TEST_F(BadgeSyncTest, BadgesCountOnlyTheRunsOfTheSignedInAccount)
{
    // Badges are now kept per account name, so the lists of the two accounts can be told apart.
    badges.setUserForAuthorization(
        [this](const QString &authorization) { return signOn.userNameForAuthorization(authorization); });
    const auto onServerOf = [this](const QString &user) {
        QStringList ids;
        for (const QVariant &badge : badges.badgesOf(user))
            ids << badge.toMap().value("id").toString();
        ids.sort();
        return ids;
    };
    signIn();
    addLog(utcAt(2023, 3, 1), 2.0f, 0.0f);
    Outcomes signedOut;
    manager.logoutWithCompletion(signedOut.completion());
    // This run belongs to nobody, since it is saved between the two sign-ins.
    addLog(utcAt(2023, 3, 2), 3.5f, 0.0f);
    // The token and the user record have to be in place before loadUser, which then makes 13 the
    // current user id.
    MovaraTolvern::cacheToken(MTToken::fromJsonObject(signOn.issueToken("b@example.com")));
    users.setMobileUser({{"userId", 13}});
    ASSERT_FALSE(loadUser());
    ASSERT_EQ(BadgeManager::currentUserId(), QStringLiteral("13"));

    // 3.5 miles earn the 1-mile badge only. Had A's 2 miles been counted too, the sum of 5.5 would
    // have brought the 5-mile badge.
    EXPECT_EQ(describe(BadgeManager::sharedInstance().getBadgesForPopUp()), QStringList{"badge-distance-1-mile"})
        << "nobody's 3.5 miles, without A's 2";
    ASSERT_TRUE(waitUntil([&] { return m_badges->badgesForSyncOfUser(QStringLiteral("13")).isEmpty(); }));
    ASSERT_TRUE(sync());
    EXPECT_TRUE(calls.failures.isEmpty());
    EXPECT_EQ(onServerOf("b@example.com"), QStringList{"badge-distance-1-mile"});

    manager.logoutWithCompletion(signedOut.completion());
    // signIn asserts that the loaded id is kUser, so the record must be A's again first. A's sum
    // is then 2 + 3.5 = 5.5 miles, which gives both badges.
    users.setMobileUser({{"userId", 12}});
    signIn();
    ASSERT_TRUE(sync());
    EXPECT_EQ(onServerOf("runner@example.com"), (QStringList{"badge-distance-1-mile", "badge-distance-5-miles"}));
}

// A's badge sync is out when B signs in and runs two miles: its download
// answers under B, and the sync ends there. B's run earns A nothing, and
// nothing is uploaded with B's sign-in.
TEST_F(BadgeSyncTest, ASyncAnsweredAfterAnotherAccountSignedInStoresAndUploadsNothing)
{
    badges.setUserForAuthorization(
        [this](const QString &authorization) { return signOn.userNameForAuthorization(authorization); });
    signIn();
    // A successful download with an empty list, so that the change of account is the one thing
    // that can stop this sync.
    ScriptedAnswer held = ScriptedAnswer::json(
        QVariantMap{{"success", true}, {"results", QVariantMap{{"badges", QVariantList{}}}}});
    held.hold = true;
    apiService.enqueue("POST", BadgeNetworkHelper::kGetUserBadgesPath, held);
    BadgeManager::sharedInstance().syncBadgesWithServerComplete([this] { ++calls.completes; }, onFailure());
    // The download must already be on its way under A before the accounts change.
    ASSERT_TRUE(waitUntil([&] { return !badgeRequests(BadgeNetworkHelper::kGetUserBadgesPath).isEmpty(); }));

    Outcomes signedOut;
    manager.logoutWithCompletion(signedOut.completion());
    MovaraTolvern::cacheToken(MTToken::fromJsonObject(signOn.issueToken("b@example.com")));
    users.setMobileUser({{"userId", 13}});
    ASSERT_FALSE(loadUser());
    // Two miles would earn a badge if the sync went on, so the empty store below is a real result.
    addLog(utcAt(2023, 3, 1), 2.0f, 0.0f);
    apiService.releaseHeld();
    ASSERT_TRUE(waitForCalls(1));
    drainEvents();
    EXPECT_EQ(storedCount(), 0);
    EXPECT_TRUE(badgeRequests(BadgeNetworkHelper::kSaveUserBadgesPath).isEmpty());
    ASSERT_EQ(calls.failures.size(), 1) << "a badge screen waiting for the sync stops waiting";
    EXPECT_EQ(calls.failures[0].code, BadgeManager::AccountChanged);
}

TEST_F(BadgeSyncTest, ADownloadThatFailsUploadsNothing)
{
    signIn();
    addLog(utcAt(2023, 3, 1), 1.0f, 0.0f);
    apiService.enqueue("POST", BadgeNetworkHelper::kGetUserBadgesPath, ScriptedAnswer::text("down", 500));
    ASSERT_TRUE(sync());
    ASSERT_EQ(calls.failures.size(), 1);
    EXPECT_EQ(calls.completes, 0);
    drainEvents();
    EXPECT_TRUE(badgeRequests(BadgeNetworkHelper::kSaveUserBadgesPath).isEmpty());
    // Badges are computed after the download, so its failure leaves even the earned mile unstored.
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(BadgeSyncTest, AnAnswerWithoutBadgesChangesNothingAndStillSucceeds)
{
    signIn();
    // A count set beforehand makes it visible if the answer without a list overwrote or cleared
    // the yearly counts.
    kovaUserDefaultStorage::saveBadgeAnnualCount(QVariantMap{{"badge-distance-1-mile", 4}});
    apiService.enqueue("POST", BadgeNetworkHelper::kGetUserBadgesPath,
                       ScriptedAnswer::json(QVariantMap{{"success", false}}));
    ASSERT_TRUE(sync());
    EXPECT_EQ(calls.completes, 1);
    EXPECT_EQ(kovaUserDefaultStorage::badgeAnnualCount().toMap(), (QVariantMap{{"badge-distance-1-mile", 4}}));
    EXPECT_EQ(storedCount(), 0);
}

// An upload answered with "success" false stored nothing: the badges stay
// waiting, so the next synchronisation sends them again.
TEST_F(BadgeSyncTest, ARefusedUploadLeavesTheBadgesWaiting)
{
    signIn();
    addLog(utcAt(2023, 3, 1), 1.0f, 0.0f);
    // Scripts the upload path alone; the download before it is answered normally.
    apiService.enqueue("POST", BadgeNetworkHelper::kSaveUserBadgesPath,
                       ScriptedAnswer::json(QVariantMap{{"success", false}, {"errorString", "Not now"}}));
    ASSERT_TRUE(sync());
    EXPECT_EQ(calls.completes, 0);
    ASSERT_EQ(calls.failures.size(), 1);
    EXPECT_EQ(calls.failures[0].domain, BadgeNetworkHelper::kErrorDomain);
    // The refused upload is not repeated within the same sync.
    EXPECT_EQ(badgeRequests(BadgeNetworkHelper::kSaveUserBadgesPath).size(), 1);
    EXPECT_EQ(m_badges->badgesForSyncOfUser(kUser).size(), 1);
}

TEST_F(BadgeSyncTest, AnExpiredTokenIsRefreshedAndTheSyncGoesOn)
{
    signIn();
    addLog(utcAt(2023, 3, 1), 1.0f, 0.0f);
    // Expires the token after sign-in, so the refresh has to happen in the middle of the sync. One
    // refresh then serves both the download and the upload.
    signOn.expireAccessTokens();
    ASSERT_TRUE(sync());
    EXPECT_TRUE(calls.failures.isEmpty());
    EXPECT_EQ(signOn.refreshCount(), 1);
    EXPECT_EQ(serverIds(), QStringList{"badge-distance-1-mile"});
}

TEST_F(BadgeSyncTest, AFriendsBadgesAreGroupedAndAnAnswerWithoutThemFails)
{
    signIn();
    // The same weekly badge in two weeks plus one community badge: three entries, but two kinds.
    badges.seedBadges(QStringLiteral("40"),
                      {QVariantMap{{"id", kWeekly}, {"type", "badge-weekly"}, {"earnedDate", "2023-02-01T08:00:00.000Z"},
                                   {"weekOfYear", 5}, {"year", 2023}},
                       QVariantMap{{"id", kWeekly}, {"type", "badge-weekly"}, {"earnedDate", "2023-02-09T08:00:00.000Z"},
                                   {"weekOfYear", 6}, {"year", 2023}},
                       QVariantMap{{"id", "badge-community-1-high-fives"}, {"type", "badge-community"},
                                   {"earnedDate", "2023-02-01T08:00:00.000Z"}}});
    std::optional<GroupedBadges> friendBadges;
    BadgeManager::sharedInstance().getAllBadgesForFriend(
        QStringLiteral("40"), [&](const GroupedBadges &grouped) { friendBadges = grouped; }, onFailure());
    // Also stops on a failure, so a refused call does not run into the timeout.
    ASSERT_TRUE(waitUntil([&] { return friendBadges || !calls.failures.isEmpty(); }));
    ASSERT_TRUE(friendBadges);
    // The result has a slot for each of the five groups even where the friend has nothing; index 2
    // holds the weekly badges and index 3 the community ones.
    ASSERT_EQ(friendBadges->size(), 5);
    EXPECT_EQ(describe((*friendBadges)[2]), (QStringList{kWeekly + "@5/2023", kWeekly + "@6/2023"}));
    EXPECT_EQ(describe((*friendBadges)[3]), QStringList{"badge-community-1-high-fives"});
    EXPECT_TRUE((*friendBadges)[0].isEmpty()) << "no placeholders for a friend";
    EXPECT_EQ(BadgeManager::sharedInstance().countOfEarnedBadgeInBadges(friendBadges), 2);

    // No badges were seeded for this friend. The resulting error carries the manager's own domain,
    // since the request itself was answered.
    BadgeManager::sharedInstance().getAllBadgesForFriend(
        QStringLiteral("41"), [&](const GroupedBadges &) { ++calls.completes; }, onFailure());
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_EQ(calls.failures.size(), 1);
    EXPECT_EQ(calls.failures[0].domain, BadgeManager::kErrorDomain);
    EXPECT_EQ(storedCount(), 0) << "nothing stored";
}

TEST_F(BadgeSyncTest, TheOwnListHoldsEveryEntryOnceAndEachEarnedWeek)
{
    signIn();
    // Monday to Wednesday in five successive weeks gives three workouts a week, enough for five
    // weekly badges. The sums are 1.5 miles and 150 calories, so the 1-mile badge is earned and no
    // calorie badge is.
    for (int week = 0; week < 5; ++week) {
        for (int day = 0; day < 3; ++day)
            addLog(utcAt(2023, 3, 6).addDays(7 * week + day), 0.1f, 10.0f);
    }
    BadgeManager::sharedInstance().getBadgesForPopUp();
    const auto grouped = BadgeManager::sharedInstance().getAllBadges();
    ASSERT_TRUE(grouped);
    QStringList listed;
    int entries = 0;
    for (const BadgeList &group : *grouped) {
        for (const BadgePtr &badge : group)
            listed << describe(badge) + (badge->isEarn() ? "" : " (placeholder)");
        entries += group.size();
    }
    // The weekly kind takes five entries instead of one: all kinds, minus its single slot, plus 5.
    // Placeholders stand for the kinds not earned, which is all but the weekly and the 1-mile
    // badge.
    EXPECT_EQ(entries, BadgeManager::sharedInstance().countOfAllKindsBadge() - 1 + 5);
    EXPECT_EQ(listed.filter(kWeekly).size(), 5);
    EXPECT_EQ(listed.filter("(placeholder)").size(), BadgeManager::sharedInstance().countOfAllKindsBadge() - 2);
    EXPECT_EQ(BadgeManager::sharedInstance().countOfEarnedBadgeInBadges(grouped), 2) << "five weeks count once";
}

// The event feature's count, as a test double.
class FakeEventCounter : public EventActionCounter
{
public:
    qint64 total = 0;
    QList<QPair<int, QString>> posted;
    void postUserAction(int type, const QString &eventId, Success success, Failure) override
    {
        posted << qMakePair(type, eventId);
        // Answers later on the main thread instead of inside the call, and copies the total at the
        // time of posting.
        platform::Dispatch::runOnMainThread([success, t = total] { success(t); });
    }
};

TEST_F(BadgeSyncTest, AnEventActionPassesTheNewBadgeOfHighestOrder)
{
    signIn();
    auto counter = std::make_shared<FakeEventCounter>();
    EventActionCounter::setCurrent(counter);
    // A total of 10 earns two view badges at once. Both are stored, as the last check shows, but
    // the caller is handed just the higher one.
    counter->total = 10;
    QList<BadgePtr> passed;
    auto complete = [&](const BadgePtr &badge) { passed << badge; };
    BadgeManager::sharedInstance().increaseActionCountForEvent("event-7", EventActionView, complete, onFailure());
    ASSERT_TRUE(waitUntil([&] { return passed.size() == 1; }));
    ASSERT_TRUE(passed[0]);
    EXPECT_EQ(passed[0]->badgeId(), QStringLiteral("badge-event-view-10-races"));

    BadgeManager::sharedInstance().increaseActionCountForEvent("event-7", EventActionView, complete, onFailure());
    ASSERT_TRUE(waitUntil([&] { return passed.size() == 2; }));
    // The completion is still called when nothing new was earned, with a null badge.
    EXPECT_FALSE(passed[1]) << "nothing new";

    // An action type of 3 and an empty event id are both dropped silently: neither block is called
    // and nothing is posted to the counter.
    BadgeManager::sharedInstance().increaseActionCountForEvent("event-7", 3, complete, onFailure());
    BadgeManager::sharedInstance().increaseActionCountForEvent(QString(), EventActionShare, complete, onFailure());
    drainEvents();
    EXPECT_EQ(passed.size(), 2);
    EXPECT_TRUE(calls.failures.isEmpty());
    EXPECT_EQ(counter->posted.size(), 2);
    EXPECT_EQ(m_badges->badgesForGroupId(QStringLiteral("Events"), kUser).size(), 2);
}

} // namespace
} // namespace kova::test
