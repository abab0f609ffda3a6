/*
 * Checks CommunityNetworkHelper one level below the manager: which request a call sends, and which
 * of its two blocks hears the outcome. A table of calls goes through one shared test body that
 * compares the path, the whole request body and the authorization header with what the service
 * received. The remaining tests cover calls that send nothing, and the split between a refusal,
 * which is an answer, and a failure of the request itself.
 */
#include "app/services/community/CommunityNetworkHelper.h"

#include "tests/app/services/community/CommunityTestSupport.h"

namespace kova::test {
namespace {

using Send = std::function<void(CommunityNetworkHelper &, NetworkHelperBase::SuccessBlock, NetworkHelperBase::FailureBlock)>;

// One helper call together with the request it must produce. The call is wrapped in a function, so
// calls with different arguments can share one test body.
struct CallCase
{
    const char *name;
    // Also decides whether the request is expected to carry an authorization header.
    bool signedIn;
    Send send;
    QString path;
    QVariantMap ownKeys;   // besides "appName" and "apiVersion"
};

class CommunityCallTest : public CommunityTest, public ::testing::WithParamInterface<CallCase>
{
};

// Each call is one POST to its path whose body holds exactly "appName",
// "apiVersion" 3 and the call's own keys, whatever the caller put in for
// the first two.
TEST_P(CommunityCallTest, PostsItsPathWithTheExactBody)
{
    const CallCase &c = GetParam();
    if (c.signedIn)
        signIn();
    CommunityNetworkHelper client;
    // Both blocks raise the same counter, because what the service answers does not matter here.
    // The rule is that exactly one block runs, and runs once.
    int calls = 0;
    c.send(client, [&](const QVariant &) { ++calls; }, [&](const platform::Error &) { ++calls; });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);

    const auto requests = communityRequests();
    // Stops the test when the count is wrong, since the lines below index the first request.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QStringLiteral("POST"));
    EXPECT_EQ(requests[0].path, c.path);
    // The two common keys are added last and the maps are compared whole, so an extra key in the
    // body fails the case just as a missing one does.
    QVariantMap expected = c.ownKeys;
    expected.insert(QStringLiteral("appName"), QStringLiteral("Kova-5K"));
    expected.insert(QStringLiteral("apiVersion"), 3);
    EXPECT_EQ(bodyOf(requests[0]), expected);
    // Checks both directions at once: the header must be there when signed in and must be absent
    // when signed out.
    EXPECT_EQ(requests[0].header(QStringLiteral("authorization")).isEmpty(), !c.signedIn);
}

// Carries its own "apiVersion" 7 and "appName" "Other" on purpose. Both must be replaced by the
// helper's values, while the two paging keys go through unchanged.
const QVariantMap kCallerPaging{{"apiVersion", 7}, {"appName", "Other"}, {"maxResults", 20}, {"boundaryPostId", 5}};
const QVariantMap kPagingSent{{"maxResults", 20}, {"boundaryPostId", 5}};
const QVariantList kContacts{QVariantMap{{"recordId", 0}, {"emails", QVariantList{"a@example.com"}}}};
const QVariantList kGuids{QVariantMap{{"guid", "g-1"}}};

// The follow types 0 to 3 select four different paths with the same "userIds" body. The feed, post
// list and post detail calls take a signed-in flag, which switches them between "/fitness" and
// "/rest/fitnessNA". A single delete is sent as a list of one id, and a mixed list keeps 1001 as a
// number and "1002" as text. The lambdas need no capture for the constants above, which have
// static storage.
INSTANTIATE_TEST_SUITE_P(
    Calls, CommunityCallTest,
    ::testing::Values(
        CallCase{"DeletePost", true, [](auto &h, auto s, auto f) { h.deletePost(1001, s, f); },
                 "/rest/fitness/deletePosts", {{"ids", QVariantList{1001}}}},
        CallCase{"DeletePosts", true, [](auto &h, auto s, auto f) { h.deletePosts({1001, "1002"}, s, f); },
                 "/rest/fitness/deletePosts", {{"ids", QVariantList{1001, "1002"}}}},
        CallCase{"OwnUserSummary", true, [](auto &h, auto s, auto f) { h.fetchUserWithParameter({}, s, f); },
                 "/fitness/getUserSummary", {}},
        CallCase{"AnotherUsersSummaryOverTheCallersVersion", true,
                 [](auto &h, auto s, auto f) { h.fetchUserWithParameter({{"userId", 12}, {"apiVersion", "2"}}, s, f); },
                 "/fitness/getUserSummary", {{"userId", 12}}},
        CallCase{"FeedSignedIn", true,
                 [](auto &h, auto s, auto f) { h.fetchCommunityListWithParameters(kCallerPaging, true, s, f); },
                 "/fitness/getCommunityFeed", kPagingSent},
        CallCase{"FeedSignedOut", false,
                 [](auto &h, auto s, auto f) { h.fetchCommunityListWithParameters(kCallerPaging, false, s, f); },
                 "/rest/fitnessNA/getCommunityFeed", kPagingSent},
        CallCase{"PostListSignedIn", true,
                 [](auto &h, auto s, auto f) { h.fetchPostListWithParameters(kCallerPaging, true, s, f); },
                 "/fitness/getPostsByAuthor", kPagingSent},
        CallCase{"PostListSignedOut", false,
                 [](auto &h, auto s, auto f) { h.fetchPostListWithParameters(kCallerPaging, false, s, f); },
                 "/rest/fitnessNA/getPostsByAuthor", kPagingSent},
        CallCase{"Follow", true, [](auto &h, auto s, auto f) { h.followUserWithUserIds({7}, 0, s, f); },
                 "/fitness/followUsers", {{"userIds", QVariantList{7}}}},
        CallCase{"Unfollow", true, [](auto &h, auto s, auto f) { h.followUserWithUserIds({7}, 1, s, f); },
                 "/fitness/unfollowUsers", {{"userIds", QVariantList{7}}}},
        CallCase{"Block", true, [](auto &h, auto s, auto f) { h.followUserWithUserIds({7}, 2, s, f); },
                 "/fitness/blockUsers", {{"userIds", QVariantList{7}}}},
        CallCase{"Approve", true, [](auto &h, auto s, auto f) { h.followUserWithUserIds({7, 8}, 3, s, f); },
                 "/fitness/approveFollowRequests", {{"userIds", QVariantList{7, 8}}}},
        CallCase{"HighFive", true, [](auto &h, auto s, auto f) { h.likeCommunityWithPostId("1001", s, f); },
                 "/fitness/postHighFive", {{"postId", "1001"}}},
        CallCase{"CommentTotals", true,
                 [](auto &h, auto s, auto f) { h.fetchCommentTotalsWithGuidsArray(kGuids, s, f); },
                 "/fitness/getCommentHighFiveTotals", {{"guids", kGuids}}},
        CallCase{"Comment", true, [](auto &h, auto s, auto f) { h.postCommentWithPostId(1001, "Nice", s, f); },
                 "/fitness/postComment", {{"postId", 1001}, {"message", "Nice"}}},
        CallCase{"PostDetailSignedIn", true,
                 [](auto &h, auto s, auto f) { h.fetchPostDetailWithPostId(1001, true, s, f); },
                 "/fitness/getPostDetails", {{"postId", 1001}}},
        CallCase{"PostDetailSignedOut", false,
                 [](auto &h, auto s, auto f) { h.fetchPostDetailWithPostId(1001, false, s, f); },
                 "/rest/fitnessNA/getPostDetails", {{"postId", 1001}}},
        CallCase{"News", true, [](auto &h, auto s, auto f) { h.fetchNewsListSuccess(s, f); },
                 "/fitness/getRecentActivity", {}},
        CallCase{"ConnectionUsers", true, [](auto &h, auto s, auto f) { h.fetchConnectionUserListSuccess(s, f); },
                 "/fitness/findUsersForConnections", {}},
        CallCase{"Contacts", true, [](auto &h, auto s, auto f) { h.fetchContactsWithFriendsArray(kContacts, s, f); },
                 "/fitness/findUsersByContacts", {{"contacts", kContacts}}},
        CallCase{"SocialNetworkFriends", true, [](auto &h, auto s, auto f) { h.fetchFacebookWithToken("tok", s, f); },
                 "/fitness/findUsersByFacebook", {{"accessToken", "tok"}}},
        CallCase{"DynamicMessages", false, [](auto &h, auto s, auto f) { h.fetchDynamicMessagesSuccess(s, f); },
                 "/static/apps/KOVA/dynamicMessages.json", {}},
        CallCase{"UserSearch", true, [](auto &h, auto s, auto f) { h.fetchQueryWithQuery("bo", s, f); },
                 "/fitness/userSearch", {{"query", "bo"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Proves that nothing is sent by following the two empty calls with a real one. If either had sent
// a request, the count would exceed one or the first path would be a different one.
TEST_F(CommunityTest, AnEmptyOrMissingDeleteSendsNothingAndCallsNoBlock)
{
    signIn();
    CommunityNetworkHelper client;
    int calls = 0;
    auto success = [&](const QVariant &) { ++calls; };
    auto failure = [&](const platform::Error &) { ++calls; };
    client.deletePosts({}, success, failure);
    // An invalid QVariant stands for a missing id and is treated like the empty list.
    client.deletePost(QVariant(), success, failure);
    // A request sent afterwards arrives alone: nothing went before it.
    client.fetchNewsListSuccess(success, failure);
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    // Lets callbacks that are still pending run before the counter is checked, since the wait
    // above ends at the first one.
    drainEvents();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(communityRequests().size(), 1);
    EXPECT_EQ(communityRequests()[0].path, QStringLiteral("/fitness/getRecentActivity"));
}

// The success block means that an answer came back, not that the service agreed, so callers have
// to look at "success" themselves.
TEST_F(CommunityTest, ARefusalReachesTheSuccessBlockAndATransportFailureTheFailureBlock)
{
    signIn();
    CommunityNetworkHelper client;
    std::optional<QVariant> answer;
    std::optional<platform::Error> error;
    // No post was added in this test, so the service has no post 999 to comment on and refuses.
    client.postCommentWithPostId(999, "x", [&](const QVariant &a) { answer = a; },
                                 [&](const platform::Error &e) { error = e; });
    // Waits for either block, so a result in the wrong one fails at the next check and not by a
    // timeout.
    ASSERT_TRUE(waitUntil([&] { return answer || error; }));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->toMap().value("success").toBool());

    community.scriptFault("/fitness/postComment", CommunityEndpoints::Fault::ServerError);
    // The refusal from the first call would otherwise end the second wait at once and fail the
    // last check.
    answer.reset();
    client.postCommentWithPostId(999, "x", [&](const QVariant &a) { answer = a; },
                                 [&](const platform::Error &e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return answer || error; }));
    EXPECT_TRUE(error);
    EXPECT_FALSE(answer);
}

// Type 4 is the first value past the four valid ones, 0 to 3.
TEST_F(CommunityTest, AnUnknownFollowTypeSendsNothingAndFailsLater)
{
    signIn();
    CommunityNetworkHelper client;
    std::optional<platform::Error> error;
    client.followUserWithUserIds({7}, 4, [](const QVariant &) {}, [&](const platform::Error &e) { error = e; });
    // Nothing may be reported before the call returns, so a caller can finish its own setup first,
    // as it can with a real request.
    EXPECT_FALSE(error) << "reported later, like a request";
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
    EXPECT_EQ(error->code, CommunityNetworkHelper::InvalidFollowType);
    // The error is made by the helper itself, and the service sees no request.
    EXPECT_TRUE(communityRequests().isEmpty());
}

} // namespace
} // namespace kova::test
