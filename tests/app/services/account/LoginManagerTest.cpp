/*
 * Checks how LoginManager behaves in front of a real sign-on core while two local services play
 * the sign-on host and the app's API. The tests follow a session through its stages: signing in
 * and the steps behind it, loading the user, refreshing an expired token, signing out, and answers
 * that come too late. The fixture signs the shared manager out before a test begins. Tests then
 * either call loginWithCompletion, which runs the post-sign-in steps, or restoreSignedIn, which
 * only places a token in the core. Answers arrive asynchronously, so a test waits for an outcome
 * before it reads the state.
 */
#include "app/services/Global.h"
#include "app/services/account/UserNetworkHelper.h"
#include "app/base/preferences/UserDefaultsExtension.h"

#include "MovaraTolvernCore/MTError.h"
#include "app/services/account/SignInKeychain.h"
#include "platform/dispatch/ManualClock.h"
#include "tests/app/services/account/LoginManagerTestSupport.h"

namespace kova::test {
namespace {

using movaratolvern::MTError;
using movaratolvern::MTErrorCode;

const QString kUserPath = QStringLiteral("/fitness/getLoggedInUser");
const QString kPushPath = QStringLiteral("/secure_notification/registerIos");
const QString kDeviceToken = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Without a token the request still goes out, just without the header. The caller gets the core's
// notLoggedIn error, and the refresh count of 0 shows that the sign-on service was not asked.
TEST_F(LoginManagerTest, SignedOutThereIsNoHeaderAndRequestsGoOutWithoutOne)
{
    EXPECT_FALSE(manager.isLoggedIn());
    EXPECT_TRUE(manager.authorizationHeader().isEmpty());
    EXPECT_TRUE(manager.userName().isEmpty());
    EXPECT_FALSE(manager.tolvernUser());

    // The service refuses it; the refresh fails at once, signed out.
    std::optional<platform::Error> failure;
    UserNetworkHelper().getUserProfileSuccess(nullptr, [&](const platform::Error &error) { failure = error; });
    ASSERT_TRUE(waitUntil([&] { return failure.has_value(); }));
    EXPECT_TRUE(MTError::is(*failure, MTErrorCode::notLoggedIn));
    ASSERT_EQ(apiService.requestCount(), 1);
    EXPECT_FALSE(apiService.requests().first().headers.contains(QStringLiteral("authorization")));
    EXPECT_EQ(signOn.refreshCount(), 0);
}

TEST_F(LoginManagerTest, SignInRunsEveryPostSignInStepBeforeItCompletes)
{
    // The clock stands still, so the stored login date can be compared for equality with the
    // clock's own time.
    platform::ScopedManualClock clock(1'700'000'000.0);
    manager.setPushToken(kDeviceToken);
    // The flag is false here because a record without one counts as public. A stored false can
    // then only have come from this record.
    users.setMobileUser({{"userId", 12}, {"displayName", "annlee"}, {"public", false}});

    // What had happened by the time the caller heard back.
    int syncsAtCompletion = -1;
    bool dateAtCompletion = false;
    Outcomes outcomes;
    manager.loginWithCompletion([&](const std::optional<platform::Error> &error) {
        syncsAtCompletion = sync->calls;
        dateAtCompletion = UserDefaultsExtension::lastLoginDate().isValid();
        outcomes.received << error;
    });
    ASSERT_TRUE(waitUntil([&] { return !outcomes.received.isEmpty(); }));
    // Lets a repeated completion arrive before the size check that expects exactly one.
    drainEvents();

    ASSERT_EQ(outcomes.received.size(), 1);
    EXPECT_FALSE(outcomes.received.first());
    EXPECT_TRUE(manager.isLoggedIn());
    EXPECT_EQ(manager.userName(), QStringLiteral("runner@example.com"));
    EXPECT_TRUE(currentAuthorization().startsWith(QStringLiteral("Bearer ")));
    EXPECT_EQ(syncsAtCompletion, 1);
    EXPECT_TRUE(dateAtCompletion);
    EXPECT_EQ(UserDefaultsExtension::lastLoginDate(), clock.clock.currentDateTime());

    ASSERT_TRUE(manager.loggedInUser());
    EXPECT_EQ(manager.loggedInUser()->userId().toInt(), 12);
    EXPECT_FALSE(UserDefaultsExtension::isPublicAccount()) << "the loaded user's flag is stored";

    // The push token is registered again, now under the user's authorization.
    ASSERT_TRUE(waitUntil([&] { return apiRequests(kPushPath).size() == 1; }));
    const RecordedRequest push = apiRequests(kPushPath).first();
    EXPECT_EQ(platform::Json::parse(push.body)->toMap().value(QStringLiteral("token")).toString(), kDeviceToken);
    EXPECT_EQ(push.header(QStringLiteral("authorization")), currentAuthorization());
    EXPECT_EQ(apiRequests(kUserPath).first().header(QStringLiteral("authorization")), currentAuthorization());

    const LoggedEvent *signedIn = event(QStringLiteral("LOGIN_SIGNIN_SUCCESS"));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->parameters, (QVariantMap{{"FIRST_LOGIN", "YES"}}));
    const LoggedEvent *loaded = event(QStringLiteral("LOGIN_USER_DATA_LOADED"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->parameters.value(QStringLiteral("USER_ID")).toInt(), 12);
    EXPECT_EQ(loaded->parameters.value(QStringLiteral("DISPLAY_NAME")).toString(), QStringLiteral("annlee"));
    EXPECT_EQ(loaded->parameters.value(QStringLiteral("UUID")).toString(), Global::identifierForVendorString());

    // A later sign-in is not the first one.
    Outcomes out;
    // The sign-out and the second sign-in report into the same list, so the wait below is for two
    // outcomes. The events are cleared in between, since event() returns the first match and would
    // otherwise find the earlier sign-in.
    manager.logoutWithCompletion(out.completion());
    events.clear();
    manager.loginWithCompletion(out.completion());
    ASSERT_TRUE(waitUntil([&] { return out.received.size() == 2; }));
    ASSERT_TRUE(event(QStringLiteral("LOGIN_SIGNIN_SUCCESS")));
    EXPECT_EQ(event(QStringLiteral("LOGIN_SIGNIN_SUCCESS"))->parameters, (QVariantMap{{"FIRST_LOGIN", "NO"}}));
}

// The wait for the keychain shows from the token's coming until the token
// is stored, before any post-sign-in step; a sign-in that brings no token
// shows none.
TEST_F(LoginManagerTest, TheKeychainWaitShowsFromTheTokenUntilItIsStored)
{
    // One list collects the wait's start, its end and the completion, so a single comparison
    // checks their order.
    QStringList seen;
    SignInKeychain::setWait({[&] { seen << QStringLiteral("begins"); }, [&] { seen << QStringLiteral("ends"); }});
    Outcomes outcomes;
    manager.loginWithCompletion([&](const std::optional<platform::Error> &error) {
        seen << QStringLiteral("completed");
        outcomes.received << error;
    });
    ASSERT_TRUE(waitUntil([&] { return !outcomes.received.isEmpty(); }));
    EXPECT_EQ(seen, QStringList({"begins", "ends", "completed"}));

    seen.clear();
    manager.logoutWithCompletion(outcomes.completion());
    // The client now answers with an error and no token, directly within the call. The third
    // outcome is this cancelled sign-in, after the first sign-in and the sign-out.
    factory->lastClient->onSignIn = [](auto completion) {
        completion(nullptr, movaratolvern::MTError::error(movaratolvern::MTErrorCode::loginCanceled,
                                                         QStringLiteral("Tolvern login canceled")));
    };
    manager.loginWithCompletion(outcomes.completion());
    ASSERT_TRUE(waitUntil([&] { return outcomes.received.size() == 3; }));
    EXPECT_TRUE(seen.isEmpty());
    // The two callbacks refer to the local list, so they are taken out before it goes out of
    // scope.
    SignInKeychain::setWait({});
}

TEST_F(LoginManagerTest, AFailedOrCancelledSignInOnlyReportsTheError)
{
    const platform::Error cancelled = MTError::error(MTErrorCode::loginCanceled, QStringLiteral("Tolvern login canceled"));
    factory->lastClient->onSignIn = [cancelled](auto completion) {
        platform::Dispatch::runOnMainThread([completion, cancelled] { completion(nullptr, cancelled); });
    };
    // With a push token set, a registration sent by mistake after the failed sign-in would show in
    // the request count, which must stay 0.
    manager.setPushToken(kDeviceToken);

    Outcomes outcomes;
    manager.loginWithCompletion(outcomes.completion());
    ASSERT_TRUE(waitUntil([&] { return !outcomes.received.isEmpty(); }));
    drainEvents();

    EXPECT_EQ(outcomes.received.first(), cancelled);
    EXPECT_FALSE(manager.isLoggedIn());
    EXPECT_EQ(apiService.requestCount(), 0);
    EXPECT_EQ(sync->calls, 0);
    EXPECT_FALSE(UserDefaultsExtension::lastLoginDate().isValid());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(LoginManagerTest, ASignInWhoseUserLoadFailsStillCompletesWithoutError)
{
    // A failed user load does not undo the sign-in: the token, the workout sync and the login date
    // remain, and only the user and its loaded event are absent.
    apiService.enqueue(QStringLiteral("POST"), kUserPath, ScriptedAnswer::text("down", 503));

    Outcomes outcomes;
    manager.loginWithCompletion(outcomes.completion());
    ASSERT_TRUE(waitUntil([&] { return !outcomes.received.isEmpty(); }));

    EXPECT_FALSE(outcomes.received.first());
    EXPECT_TRUE(manager.isLoggedIn());
    EXPECT_FALSE(manager.loggedInUser());
    EXPECT_EQ(sync->calls, 1);
    EXPECT_TRUE(UserDefaultsExtension::lastLoginDate().isValid());
    EXPECT_FALSE(event(QStringLiteral("LOGIN_USER_DATA_LOADED")));
}

// One answer of the user endpoint and the outcome the load must report for it. The name becomes
// part of the test's name, so it has to be unique and made of letters, digits or underscores.
struct UserAnswerCase
{
    const char *name;
    QVariantMap answer;
    std::optional<platform::Error> error; // nullopt: a user is installed
};

class UserLoadAnswerTest : public LoginManagerTest, public ::testing::WithParamInterface<UserAnswerCase>
{
};

TEST_P(UserLoadAnswerTest, IsJudgedByItsSuccessFlag)
{
    restoreSignedIn();
    // The stored flag starts as false, against the default of a user record. A refusal must leave
    // it so, while an installed user without a record turns it to true.
    UserDefaultsExtension::saveIsPublicAccount(false);
    apiService.enqueue(QStringLiteral("POST"), kUserPath, ScriptedAnswer::json(GetParam().answer));

    // Two empty optionals compare equal, so this one line covers both the refusals, by domain,
    // code and message, and the successes.
    EXPECT_EQ(loadUser(), GetParam().error);
    if (GetParam().error) {
        EXPECT_FALSE(manager.loggedInUser());
        EXPECT_FALSE(UserDefaultsExtension::isPublicAccount());
        return;
    }
    // An answer without a record gives the defaults: no id, public.
    const auto user = manager.loggedInUser();
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->userId().isValid());
    EXPECT_EQ(user->displayName(), QStringLiteral(" "));
    EXPECT_EQ(user->userSharing(), 0);
    EXPECT_TRUE(user->isPublic());
    EXPECT_TRUE(UserDefaultsExtension::isPublicAccount());
    ASSERT_TRUE(event(QStringLiteral("LOGIN_USER_DATA_LOADED")));
    // The user has no valid id, yet the event carries the number 0 and not an empty value.
    EXPECT_EQ(event(QStringLiteral("LOGIN_USER_DATA_LOADED"))->parameters.value(QStringLiteral("USER_ID")), QVariant(0));
}

// A null flag counts as a refusal just like false, and a refusal without text gives an error with
// an empty message. With the flag true, a missing results map and a null user both install a
// default user.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserLoadAnswerTest,
    ::testing::Values(
        UserAnswerCase{"RefusedWithoutMessage", {{"success", false}}, platform::Error::make("ResponseErrorDomain", 1, "")},
        UserAnswerCase{"RefusedWithMessage", {{"success", false}, {"errorString", "No such user"}},
                       platform::Error::make("ResponseErrorDomain", 1, "No such user")},
        UserAnswerCase{"NullFlagIsARefusal", {{"success", QVariant::fromValue(nullptr)}},
                       platform::Error::make("ResponseErrorDomain", 1, "")},
        UserAnswerCase{"SuccessWithoutResults", {{"success", true}}, std::nullopt},
        UserAnswerCase{"SuccessWithNullUser", {{"success", true}, {"results", QVariantMap{{"mobileUser", QVariant::fromValue(nullptr)}}}},
                       std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoginManagerTest, AnExpiredTokenIsRefreshedOnceAndTheRequestResentWithTheNewHeader)
{
    restoreSignedIn();
    const QString stale = currentAuthorization();
    // The service turns down this header from now on but takes others, so the header obtained by
    // the refresh gets through.
    expired->insert(stale);

    EXPECT_FALSE(loadUser());
    EXPECT_EQ(signOn.refreshCount(), 1);
    const QString fresh = currentAuthorization();
    EXPECT_NE(fresh, stale);

    const auto sent = apiRequests(kUserPath);
    // Two requests are expected: the refused one with the old header and the repeat with the new
    // one. The body must be the same in both.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header(QStringLiteral("authorization")), stale);
    EXPECT_EQ(sent[1].header(QStringLiteral("authorization")), fresh);
    EXPECT_EQ(sent[1].body, sent[0].body);
    ASSERT_TRUE(manager.loggedInUser());
}

TEST_F(LoginManagerTest, ARefusedRefreshSignsOutAtTheCoreAndKeepsTheLastUser)
{
    restoreSignedIn();
    ASSERT_FALSE(loadUser());
    ASSERT_TRUE(manager.loggedInUser());

    // The service forgets every token: the next request and its refresh fail.
    expired->insert(currentAuthorization());
    // The token is refused by the API through the expired set and can't be refreshed at the
    // sign-on service either, so both ways to a valid header are closed.
    signOn.invalidateAll();
    const auto error = loadUser();
    ASSERT_TRUE(error);
    EXPECT_TRUE(MTError::is(*error, MTErrorCode::unauthorized));
    // The first load sent one request and the second load another. The failed refresh gave no new
    // header to repeat it with, so the total stays at 2.
    EXPECT_EQ(apiRequests(kUserPath).size(), 2) << "one resend at most: no retry loop";
    EXPECT_FALSE(manager.isLoggedIn());
    EXPECT_TRUE(manager.authorizationHeader().isEmpty());
    ASSERT_TRUE(manager.loggedInUser()) << "the manager is not told of the core's own sign-out";
}

TEST_F(LoginManagerTest, SignOutDropsTheUserOnlyWhenTheCoreSignedOutCleanly)
{
    manager.setPushToken(kDeviceToken);
    Outcomes outcomes;
    manager.loginWithCompletion(outcomes.completion());
    ASSERT_TRUE(waitUntil([&] { return !outcomes.received.isEmpty(); }));
    ASSERT_TRUE(manager.loggedInUser());
    const QDateTime loginDate = UserDefaultsExtension::lastLoginDate();

    manager.logoutWithCompletion(outcomes.completion());
    // Checked without waiting, because the sign-out reports before the call returns.
    ASSERT_EQ(outcomes.received.size(), 2);
    EXPECT_FALSE(outcomes.received[1]);
    EXPECT_FALSE(manager.isLoggedIn());
    EXPECT_FALSE(manager.loggedInUser());
    EXPECT_TRUE(manager.authorizationHeader().isEmpty());
    // Nothing else is cleared.
    EXPECT_EQ(manager.pushToken(), kDeviceToken);
    EXPECT_EQ(UserDefaultsExtension::lastLoginDate(), loginDate);

    // A core that was never set up fails the sign-out: the user stays.
    restoreSignedIn();
    ASSERT_FALSE(loadUser());
    // The reset takes the core's configuration away. The sign-out then fails with
    // configureNotSetUp, and the manager keeps its user, since it drops the user only after a
    // sign-out without error.
    MovaraTolvern::resetForTesting();
    manager.logoutWithCompletion(outcomes.completion());
    ASSERT_EQ(outcomes.received.size(), 3);
    ASSERT_TRUE(outcomes.received[2]);
    EXPECT_TRUE(MTError::is(*outcomes.received[2], MTErrorCode::configureNotSetUp));
    EXPECT_TRUE(manager.loggedInUser());
}

TEST_F(LoginManagerTest, AUserRecordArrivingAfterSignOutIsNotInstalled)
{
    restoreSignedIn();
    apiService.enqueue(QStringLiteral("POST"), kUserPath,
                       [] {
                           ScriptedAnswer held = ScriptedAnswer::json(QVariantMap{
                               {"success", true}, {"results", QVariantMap{{"mobileUser", QVariantMap{{"userId", 12}}}}}});
                           // A held answer stays at the service until releaseHeld() is called,
                           // which lets the test sign out while the load is still open.
                           held.hold = true;
                           return held;
                       }());
    UserDefaultsExtension::saveIsPublicAccount(false);

    Outcomes load;
    manager.getLoggedInUser(load.completion());
    // The request must have reached the service before the sign-out. Otherwise the test would not
    // cover an answer that arrives late.
    ASSERT_TRUE(waitUntil([&] { return apiRequests(kUserPath).size() == 1; }));
    Outcomes signOut;
    manager.logoutWithCompletion(signOut.completion());
    ASSERT_EQ(signOut.received.size(), 1);

    apiService.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !load.received.isEmpty(); }));
    ASSERT_TRUE(load.received.first());
    // The late answer holds a valid record, but the load still ends with notLoggedIn, and the
    // user, the stored flag and the event log remain untouched.
    EXPECT_TRUE(MTError::is(*load.received.first(), MTErrorCode::notLoggedIn));
    EXPECT_FALSE(manager.loggedInUser());
    EXPECT_FALSE(UserDefaultsExtension::isPublicAccount());
    EXPECT_FALSE(event(QStringLiteral("LOGIN_USER_DATA_LOADED")));
}

// Being signed in when an answer arrives is not enough: the record must belong to the session that
// asked for it. The first load is held with user 12, the next sign-in loads user 13, and releasing
// the first answer must leave 13 in place.
TEST_F(LoginManagerTest, ARecordOfAnEarlierSessionIsNotInstalledForTheNextUser)
{
    restoreSignedIn();
    ScriptedAnswer held = ScriptedAnswer::json(
        QVariantMap{{"success", true}, {"results", QVariantMap{{"mobileUser", QVariantMap{{"userId", 12}}}}}});
    held.hold = true;
    // Answers for one path are used in the order they are queued. The held one goes to the first
    // load and the second one to the load made by the new sign-in.
    apiService.enqueue(QStringLiteral("POST"), kUserPath, held);
    apiService.enqueue(QStringLiteral("POST"), kUserPath,
                       ScriptedAnswer::json(QVariantMap{
                           {"success", true}, {"results", QVariantMap{{"mobileUser", QVariantMap{{"userId", 13}}}}}}));

    Outcomes earlier;
    manager.getLoggedInUser(earlier.completion());
    ASSERT_TRUE(waitUntil([&] { return apiRequests(kUserPath).size() == 1; }));
    Outcomes outcomes;
    manager.logoutWithCompletion(outcomes.completion());
    manager.loginWithCompletion(outcomes.completion());
    // Two outcomes are the sign-out and the new sign-in. The held load reports into its own list
    // and can't be mistaken for either.
    ASSERT_TRUE(waitUntil([&] { return outcomes.received.size() == 2; }));
    ASSERT_TRUE(manager.loggedInUser());
    EXPECT_EQ(manager.loggedInUser()->userId().toInt(), 13);

    apiService.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !earlier.received.isEmpty(); }));
    EXPECT_TRUE(earlier.received.first());
    EXPECT_EQ(manager.loggedInUser()->userId().toInt(), 13);
}

// A null completion must be accepted on both paths. The final count of 1 also shows that the
// signed-out call did not reach the sign-on service.
TEST_F(LoginManagerTest, ARefreshWithoutCompletionStillRefreshes)
{
    // Signed out the core answers at once; signed in it refreshes later.
    manager.refreshTokenWithCompletion(nullptr);

    restoreSignedIn();
    const QString stale = currentAuthorization();
    manager.refreshTokenWithCompletion(nullptr);
    ASSERT_TRUE(waitUntil([&] { return currentAuthorization() != stale; }));
    drainEvents();
    EXPECT_EQ(signOn.refreshCount(), 1);
    EXPECT_TRUE(manager.isLoggedIn());
}

TEST_F(LoginManagerTest, PushRegistrationNeedsAToken)
{
    restoreSignedIn();
    // Called without a push token this sends nothing. The single request counted below comes from
    // the call made once the token is set.
    manager.registerForPushNotifications();
    manager.setPushToken(kDeviceToken);
    manager.registerForPushNotifications();
    ASSERT_TRUE(waitUntil([&] { return apiService.requestCount() == 1; }));
    drainEvents();
    EXPECT_EQ(apiRequests(kPushPath).size(), 1);
}

TEST_F(LoginManagerTest, IsEqualToCurrentUserComparesIdsWithMissingAsZero)
{
    const auto withoutId = MobileUser::userFromDictionary({});
    const auto twelve = MobileUser::userFromDictionary({{"userId", 12}});
    const auto twelveAsText = MobileUser::userFromDictionary({{"userId", "12"}});
    const auto thirteen = MobileUser::userFromDictionary({{"userId", 13}});
    // Ids are compared whole, not by their low 32 bits.
    const auto twelvePlus2To32 = MobileUser::userFromDictionary({{"userId", Q_INT64_C(4294967308)}});

    ASSERT_FALSE(manager.loggedInUser());
    // With no user loaded the current id counts as 0, which equals the 0 of a record without an id
    // but not 12. Once user 12 is loaded, the same record without an id no longer matches.
    EXPECT_TRUE(withoutId->isEqualToCurrentUser()) << "nobody loaded and no id are both 0";
    EXPECT_FALSE(twelve->isEqualToCurrentUser());

    restoreSignedIn();
    users.setMobileUser({{"userId", 12}});
    ASSERT_FALSE(loadUser());
    EXPECT_TRUE(twelve->isEqualToCurrentUser());
    EXPECT_TRUE(twelveAsText->isEqualToCurrentUser());
    EXPECT_FALSE(thirteen->isEqualToCurrentUser());
    EXPECT_FALSE(twelvePlus2To32->isEqualToCurrentUser());
    EXPECT_FALSE(withoutId->isEqualToCurrentUser());
}

} // namespace
} // namespace kova::test
