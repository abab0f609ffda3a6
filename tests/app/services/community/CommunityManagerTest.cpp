/*
 * Runs KovaCommunityAPIManager against a test service and checks what its completions hand back.
 * The service answers in one of two ways: from JSON queued with apiService.enqueue() for a path,
 * or from the members, posts and follows set up in "community". A test sets up its data, signs in
 * where the case needs it, calls the manager and then blocks in waitUntil() until the completion
 * has filled a local optional or pointer. The completions capture those locals by reference, so
 * the wait has to come before the first read. Parameterized suites cover paging, grouping, contact
 * matching and post ownership, and the plain tests walk through longer sequences.
 */
#include "app/services/account/MobileUser.h"
#include "app/services/community/KovaCommunityAPIManager.h"

#include "tests/app/services/community/CommunityTestSupport.h"

namespace kova::test {
namespace {

using Manager = KovaCommunityAPIManager;

// Builds one feed element. A larger i is an older post: the id is 100 + i and the minute is 59 -
// i, so postJson(2) has id 102 and the time 10:57. Keep i within 0 to 59, or the minute is no
// longer valid.
QVariantMap postJson(int i, bool withDate = true, bool readable = true)
{
    QVariantMap post{{"postId", 100 + i}, {"commentTotal", 0}, {"highFiveTotal", 0}, {"postType", "BADGE"},
                     {"author", QVariantMap{{"mobilePersonId", 7}, {"displayName", "Bo"}}}};
    // Leaving out "canIHighFive" is how a case makes an element that the feed reader skips.
    if (readable)
        post.insert("canIHighFive", true);
    if (withDate)
        post.insert("createdDate", QStringLiteral("2026-12-01T10:%1:00Z").arg(59 - i, 2, 10, QChar('0')));
    return post;
}

// The name "feedResults" occurs twice: the outer map holds the count and the inner key holds the
// list. The count is a separate argument so that a case can make it disagree with the list.
QVariantMap feedAnswer(const QVariantList &elements, const QVariant &numResults)
{
    return {{"success", true},
            {"results", QVariantMap{{"feedResults", QVariantMap{{"numResults", numResults}, {"feedResults", elements}}}}}};
}

struct PageCase
{
    const char *name;
    QVariantMap answer;
    // Posts expected after unreadable elements are left out, so it can be lower than the number
    // sent.
    int posts;
    bool hasMore;
    // An empty string still counts as set: {} expects a good read, while "" expects a failure
    // without text.
    std::optional<QString> errString;   // set: the read fails with this text
};

// Calls make with 0 to count - 1 in that order, so with the default maker the list runs from the
// newest post to the oldest. A case passes its own maker to spoil one element or all of them.
QVariantList elements(int count, std::function<QVariantMap(int)> make = [](int i) { return postJson(i); })
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << make(i);
    return list;
}

class FeedPageTest : public CommunityTest, public ::testing::WithParamInterface<PageCase>
{
};

// Feeds one queued answer to the Friends feed and checks either the error or the page, depending
// on whether the case sets errString.
TEST_P(FeedPageTest, ReadsThePageAndWhetherAnotherFollows)
{
    const PageCase &c = GetParam();
    signIn();
    // The answer must be queued before the fetch, which would otherwise be answered from the state
    // of the service.
    apiService.enqueue("POST", "/fitness/getCommunityFeed", ScriptedAnswer::json(c.answer));
    Manager manager;
    // Stays empty until the completion runs, so it serves both as the arrival flag and as the
    // store for all four arguments.
    std::optional<std::tuple<Manager::Posts, bool, Manager::Error, QString>> got;
    manager.fetchCommunityListWithParams({}, Manager::Friends, [&](auto posts, bool more, auto error, auto action) {
        got.emplace(posts, more, error, action);
    });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    const auto &[posts, more, error, action] = *got;
    // A refused read is checked by its error and action text alone, and the return keeps it away
    // from the page checks below.
    if (c.errString) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, QStringLiteral("kCommunityDomain"));
        EXPECT_EQ(error->code, 9999999);
        // A missing "errString" also converts to an empty string, so the case that expects ""
        // accepts an absent key as well as an empty text.
        EXPECT_EQ(error->userInfo.value("errString").toString(), *c.errString);
        EXPECT_EQ(action, QStringLiteral("get Friends feed"));
        return;
    }
    EXPECT_FALSE(error);
    EXPECT_EQ(posts.size(), c.posts);
    EXPECT_EQ(more, c.hasMore);
    // The size alone would not show a null pointer left in place of an element that could not be
    // read.
    for (const auto &post : posts)
        EXPECT_TRUE(post) << "no empty slots";
}

// The limit is 20 elements as sent, not as read: 20 give a further page and 19 do not, while 20
// with one unreadable give 19 posts and still a further page. A count of 0 wins over the three
// elements that come with it.
INSTANTIATE_TEST_SUITE_P(
    Pages, FeedPageTest,
    ::testing::Values(
        PageCase{"NumResultsZeroReadsNothing", feedAnswer(elements(3), 0), 0, false, {}},
        PageCase{"TwentyPostsMayHaveMore", feedAnswer(elements(20), 20), 20, true, {}},
        PageCase{"NineteenPostsAreTheLast", feedAnswer(elements(19), 19), 19, false, {}},
        // A full page with one post that does not read: left out, and the
        // page still counts as full.
        PageCase{"AnUnreadableElementIsLeftOutOfAFullPage",
                 feedAnswer(elements(20, [](int i) { return postJson(i, true, i != 4); }), 20), 19, true, {}},
        // A full page of which no post carries a time gives no boundary.
        PageCase{"AFullPageWithoutABoundaryHasNoNextPage",
                 feedAnswer(elements(20, [](int i) { return postJson(i, false); }), 20), 20, false, {}},
        PageCase{"RefusedWithAnErrorString", {{"success", false}, {"errorString", "Busy"}}, 0, false, "Busy"},
        PageCase{"RefusedWithoutAnErrorString", {{"success", false}}, 0, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The search for a boundary goes back from the end of the list past posts that lack an id or a
// time. Here post 4 has no id and post 3 has no time, so post 2 is chosen, with id 102 and the
// time 10:57.
TEST(CommunityPagingTest, TheBoundaryIsTheLastPostWithAnIdAndATime)
{
    Manager::Posts posts;
    for (const QVariantMap &json : {postJson(1), postJson(2), postJson(3, false)})
        posts << FeedPostData::fromDictionary(json);
    // This post keeps its time, 10:55, so the missing id is the sole reason to pass it over.
    QVariantMap noId = postJson(4);
    noId.remove("postId");
    posts << FeedPostData::fromDictionary(noId);
    const auto next = Manager::nextPageParameters(posts);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->value("boundaryPostId").toInt(), 102);
    EXPECT_EQ(next->value("boundaryDateTime").toString(), QStringLiteral("2026-12-01T10:57:00Z"));
    // With just the two incomplete posts there is nothing to page from, and the result is empty.
    EXPECT_FALSE(Manager::nextPageParameters({posts[2], posts[3]}));
}

class FeedAgainstTheServiceTest : public CommunityTest
{
protected:
    // Turns the asynchronous fetch into a blocking call and drops the action text. The wait is
    // checked with EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a
    // value. After a timeout value_or() supplies an empty tuple, so the caller does not read an
    // empty optional.
    std::tuple<Manager::Posts, bool, Manager::Error> read(const QVariantMap &params, int feedType)
    {
        std::optional<std::tuple<Manager::Posts, bool, Manager::Error>> got;
        Manager manager;
        manager.fetchCommunityListWithParams(params, feedType, [&](auto posts, bool more, auto error, auto) {
            got.emplace(posts, more, error);
        });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(std::tuple<Manager::Posts, bool, Manager::Error>{});
    }
};

// Reads 25 posts in two pages. The newest comes first, so the first page runs from "post 24" to
// "post 5" and the second from "post 4" to "post 0".
TEST_F(FeedAgainstTheServiceTest, PagesBackThroughTheFeedByItsBoundary)
{
    community.addMember({7, "Bo", {}, "MEMBER", true, {}, {}});
    addPosts(7, 25);
    signIn();
    const auto [first, firstMore, firstError] = read({}, Manager::Public);
    ASSERT_FALSE(firstError);
    ASSERT_EQ(first.size(), 20);
    EXPECT_TRUE(firstMore);
    EXPECT_EQ(first[0]->message, QStringLiteral("post 24"));
    // The parameters for the second page come from the posts of the first, and dereferencing them
    // relies on that page having a post with an id and a time.
    const auto [second, secondMore, secondError] = read(*Manager::nextPageParameters(first), Manager::Public);
    ASSERT_EQ(second.size(), 5);
    EXPECT_FALSE(secondMore);
    EXPECT_EQ(second[0]->message, QStringLiteral("post 4"));

    // The last request is the one for the second page, so its boundary must be the id of the last
    // post on the first page.
    const QVariantMap sent = bodyOf(communityRequests().last());
    EXPECT_EQ(sent.value("visibility").toString(), QStringLiteral("PUBLIC"));
    EXPECT_EQ(sent.value("maxResults").toInt(), 20);
    EXPECT_TRUE(sent.value("older").toBool());
    EXPECT_EQ(sent.value("boundaryPostId").toLongLong(), first.last()->postId.toLongLong());
}

// Does not call signIn(), which is what sends the articles request to the "/rest/fitnessNA" path.
// The same state then makes the Friends feed fail with the refusal code.
TEST_F(FeedAgainstTheServiceTest, SignedOutTheArticlesComeByTheOpenPathAndHousePostsAreLogged)
{
    addPosts(CommunityEndpoints::kHouseAccountId, 2, "IMAGEANDLINK");
    const auto [posts, more, error] = read({}, Manager::Articles);
    ASSERT_FALSE(error);
    ASSERT_EQ(posts.size(), 2);
    EXPECT_TRUE(posts[0]->isUserTypeGlobal());
    EXPECT_EQ(communityRequests().last().path, QStringLiteral("/rest/fitnessNA/getCommunityFeed"));
    // The event has to exist before the next lines dereference it.
    ASSERT_TRUE(event("SOCIAL_POST_LOADED"));
    EXPECT_EQ(event("SOCIAL_POST_LOADED")->parameters.value("AUTHOR_TYPE").toString(), QStringLiteral("GLOBAL"));
    EXPECT_EQ(event("SOCIAL_POST_LOADED")->parameters.value("AUTHOR_ID").toLongLong(), 1);

    const auto [friends, friendsMore, refused] = read({}, Manager::Friends);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, Manager::kServiceRefusedCode);
}

// The text given to the scripted fault must arrive unchanged under "errString" in the error.
TEST_F(FeedAgainstTheServiceTest, AScriptedRefusalCarriesTheServicesText)
{
    signIn();
    community.scriptFault("/fitness/getCommunityFeed", CommunityEndpoints::Fault::Refuse, 1, "Try later");
    const auto [posts, more, error] = read({}, Manager::Friends);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, Manager::kServiceRefusedCode);
    EXPECT_EQ(error->userInfo.value("errString").toString(), QStringLiteral("Try later"));
    // The fault was scripted for a single request, so the same read now succeeds and shows that
    // the refusal leaves nothing behind.
    const auto [again, againMore, none] = read({}, Manager::Friends);
    EXPECT_FALSE(none) << "the fault took one request";
}

// Calls the manager directly because read() discards the action text, which is checked here.
TEST_F(FeedAgainstTheServiceTest, ADroppedConnectionIsANetworkFailureWithTheActionText)
{
    signIn();
    // The count of 5 lets the fault outlast the first request, so a repeat of it would be dropped
    // too.
    community.scriptFault("/fitness/getCommunityFeed", CommunityEndpoints::Fault::DropConnection, 5);
    Manager manager;
    std::optional<std::pair<Manager::Error, QString>> got;
    manager.fetchCommunityListWithParams({}, Manager::Friends, [&](auto posts, bool more, auto error, auto action) {
        EXPECT_TRUE(posts.isEmpty());
        EXPECT_FALSE(more);
        got.emplace(error, action);
    });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(got->first);
    // The code is what separates a lost connection from an answer in which the service refuses.
    EXPECT_NE(got->first->code, Manager::kServiceRefusedCode);
    EXPECT_EQ(got->second, QStringLiteral("get Friends feed"));
}

// The steps build on each other: the high five and the comment must be in place before the detail
// is fetched, and the deletes come last because they remove what the earlier steps look at.
TEST_F(CommunityTest, PostsHighFivesCommentsAndDeletesChangeTheService)
{
    community.addMember({7, "Bo", {}, "MEMBER", true, {}, {}});
    const qint64 theirs = addPosts(7, 1).first();
    const qint64 mine = addPosts(CommunityEndpoints::kDefaultUserId, 1).first();
    signIn();
    Manager manager;

    std::optional<int> cheers;
    manager.likeCommunityWithPostId(QString::number(theirs), [&](int total, auto error, auto) {
        EXPECT_FALSE(error);
        cheers = total;
    });
    ASSERT_TRUE(waitUntil([&] { return cheers.has_value(); }));
    // The total handed to the completion and the count held by the service are compared
    // separately, so a total made up on the client side would not be enough.
    EXPECT_EQ(*cheers, 1);
    EXPECT_EQ(community.highFiveCount(theirs), 1);

    std::optional<bool> commented;
    manager.postCommentWithPostId(theirs, "Well run", [&](bool ok, auto, auto) { commented = ok; });
    ASSERT_TRUE(waitUntil([&] { return commented.has_value(); }));
    EXPECT_TRUE(*commented);

    // The pointer doubles as the arrival flag, so a completion that delivers null ends in a timed
    // out wait, not in a null dereference below.
    std::shared_ptr<FeedPostData> detail;
    manager.fetchPostDetailWithPostId(theirs, [&](auto post, auto error, auto) {
        EXPECT_FALSE(error);
        detail = post;
    });
    ASSERT_TRUE(waitUntil([&] { return detail != nullptr; }));
    ASSERT_EQ(detail->comments.size(), 1);
    EXPECT_EQ(detail->comments[0]->message, QStringLiteral("Well run"));
    // The signed-in user has already given this post a high five, so a second one is not offered.
    EXPECT_FALSE(detail->canIHighFive);
    EXPECT_FALSE(CommunityUtils::isPostForCurrentLoggedInUser(detail));

    std::optional<std::pair<bool, Manager::Error>> deleted;
    manager.deletePostsWithPostIds({theirs}, [&](bool ok, auto error, auto action) {
        deleted.emplace(ok, error);
        EXPECT_EQ(action, QStringLiteral("delete posts request"));
    });
    ASSERT_TRUE(waitUntil([&] { return deleted.has_value(); }));
    EXPECT_FALSE(deleted->first) << "another member's post stays";
    // This refusal does carry an error, but one without any text for the user.
    EXPECT_TRUE(deleted->second->userInfo.isEmpty());
    // Without the reset the next wait would end at once on the result of the first delete.
    deleted.reset();
    manager.deletePostsWithPostIds({mine}, [&](bool ok, auto error, auto) { deleted.emplace(ok, error); });
    ASSERT_TRUE(waitUntil([&] { return deleted.has_value(); }));
    EXPECT_TRUE(deleted->first);
    EXPECT_FALSE(community.hasPost(mine));
}

// Looks at one member from three sides: the news made by that member's actions, the follow request
// sent to that member, and the summary that shows the request as pending.
TEST_F(CommunityTest, TheNewsAndTheSummariesFollowWhatOthersDid)
{
    // The false makes Bo a private member, which is why following Bo below gives state 2 and not
    // an accepted follow.
    community.addMember({7, "Bo", {}, "MEMBER", false, {}, {}});
    const qint64 mine = addPosts(CommunityEndpoints::kDefaultUserId, 1).first();
    community.addHighFive(mine, 7);
    community.addComment(mine, 7, "Go on");
    signIn();
    Manager manager;

    std::optional<QList<std::shared_ptr<KovaNew>>> news;
    manager.fetchNewsListCompletion([&](auto items, auto error, auto) {
        EXPECT_FALSE(error);
        news = items;
    });
    ASSERT_TRUE(waitUntil([&] { return news.has_value(); }));
    // The comment was added after the high five and comes first, so the list runs from the newest
    // item to the oldest.
    ASSERT_EQ(news->size(), 2);
    EXPECT_EQ(news->at(0)->type, QStringLiteral("comment"));
    EXPECT_EQ(news->at(1)->type, QStringLiteral("highFive"));
    EXPECT_EQ(news->at(1)->postId, QString::number(mine));

    std::optional<bool> followed;
    manager.followUsersWithUserIds({7}, Manager::Follow, [&](bool ok, auto, auto) { followed = ok; });
    ASSERT_TRUE(waitUntil([&] { return followed.has_value(); }));
    EXPECT_EQ(community.followState(CommunityEndpoints::kDefaultUserId, 7), 2) << "a private member is asked";

    std::shared_ptr<UserSummary> summary;
    manager.fetchUserWithParameter({{"userId", 7}}, [&](auto s, auto, auto) { summary = s; });
    ASSERT_TRUE(waitUntil([&] { return summary != nullptr; }));
    // The summary reports the same 2 that the service stored for the follow request.
    EXPECT_EQ(summary->friendSharing(), 2);
    EXPECT_FALSE(summary->isPublic());
    EXPECT_EQ(summary->displayName(), QStringLiteral("Bo"));

    summary.reset();
    // Empty parameters ask for the signed-in user's own summary, here the one with the single post
    // added above.
    manager.fetchUserWithParameter({}, [&](auto s, auto, auto) { summary = s; });
    ASSERT_TRUE(waitUntil([&] { return summary != nullptr; }));
    EXPECT_EQ(summary->totalPosts(), 1);
    EXPECT_EQ(summary->displayName(), QStringLiteral("annlee"));
}

// Builds a user record as the service sends it. In the cases below a sharing value of 2 is a
// pending request, 1 is accepted and 0 is no connection.
QVariantMap user(qint64 id, const QString &name, int userSharing, int friendSharing)
{
    return {{"userId", id}, {"displayName", name}, {"userSharing", userSharing}, {"friendSharing", friendSharing}};
}

// The expected names are in display order: "requests" is the first group handed back and
// "accepted" the second.
struct GroupCase
{
    const char *name;
    int listType;
    QStringList requests;
    QStringList accepted;
};

class ConnectionGroupsTest : public CommunityTest, public ::testing::WithParamInterface<GroupCase>
{
};

// The answer lists the users out of order and mixes their states, so both the grouping and the
// sorting have to be done by the manager.
TEST_P(ConnectionGroupsTest, GroupsBySharingStateSortedByName)
{
    const GroupCase &c = GetParam();
    signIn();
    apiService.enqueue("POST", "/fitness/findUsersForConnections",
                       ScriptedAnswer::json(QVariantMap{{"success", true},
                           {"results", QVariantMap{{"findUsersForConnections",
                                                    QVariantMap{{"mobileUsers", QVariantList{user(1, "Eve", 2, 1),
                                                                                             user(2, "Cy", 1, 0),
                                                                                             user(3, "Al", 2, 2),
                                                                                             user(4, "Di", 0, 1)}}}}}}}));
    Manager manager;
    std::optional<QList<Manager::Users>> got;
    manager.fetchConnectionUsersListWithFollowType(c.listType, [&](auto groups, auto, auto) { got = groups; });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 2);
    auto names = [](const Manager::Users &users) {
        QStringList list;
        for (const auto &u : users)
            list << u->displayName();
        return list;
    };
    // Comparing string lists also compares their order, which makes this the check on sorting.
    EXPECT_EQ(names(got->at(0)), c.requests);
    EXPECT_EQ(names(got->at(1)), c.accepted);
}

// List type 1 groups by userSharing: Eve and Al have 2, Cy has 1, and Di with 0 is in neither
// group. Type 0 groups by friendSharing: Al has 2, Eve and Di have 1, and Cy drops out.
INSTANTIATE_TEST_SUITE_P(Groups, ConnectionGroupsTest,
                         ::testing::Values(GroupCase{"FollowersByUserSharing", 1, {"Al", "Eve"}, {"Cy"}},
                                           GroupCase{"FollowingByFriendSharing", 0, {"Al"}, {"Di", "Eve"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// "entries" is what the service answers. "matched" holds display names of users from that answer,
// while "unmatched" holds first and last names from the caller's own contacts.
struct ContactCase
{
    const char *name;
    QVariantList entries;
    QStringList matched;
    QStringList unmatched;
};

class ContactsMatchingTest : public CommunityTest, public ::testing::WithParamInterface<ContactCase>
{
};

// A "recordId" in the answer is the position of a contact in the list that was passed in, and the
// contact at that position leaves the unmatched list.
TEST_P(ContactsMatchingTest, MatchedContactsLeaveTheUnmatchedList)
{
    const ContactCase &c = GetParam();
    signIn();
    apiService.enqueue("POST", "/fitness/findUsersByContacts",
                       ScriptedAnswer::json(QVariantMap{{"success", true},
                           {"results", QVariantMap{{"findUsersByContactInfo", QVariantMap{{"contacts", c.entries}}}}}}));
    // The positions matter: Zed Ames is 0, Amy Roe is 1 and Amy Lu is 2. They are not in name
    // order, so the expected lists also show that the result is sorted, by first name before last
    // name.
    Manager::Contacts contacts{
        std::make_shared<CommunityContact>(CommunityContact{"Zed", "Ames", {"zed@example.com"}}),
        std::make_shared<CommunityContact>(CommunityContact{"Amy", "Roe", {"amy@example.com", "a2@example.com"}}),
        std::make_shared<CommunityContact>(CommunityContact{"Amy", "Lu", {}}),
    };
    Manager manager;
    std::optional<std::pair<Manager::Users, Manager::Contacts>> got;
    manager.fetchContactsWithFriendsArray(contacts, [&](auto matched, auto unmatched, auto error, auto) {
        EXPECT_FALSE(error);
        got.emplace(matched, unmatched);
    });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    QStringList matched;
    for (const auto &u : got->first)
        matched << u->displayName();
    QStringList unmatched;
    for (const auto &contact : got->second)
        unmatched << contact->firstName + u' ' + contact->lastName;
    EXPECT_EQ(matched, c.matched);
    EXPECT_EQ(unmatched, c.unmatched);

    // A contact without an email address is still sent, which keeps each recordId equal to the
    // position in the caller's list.
    const QVariantList sent = bodyOf(communityRequests().last()).value("contacts").toList();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1].toMap(), (QVariantMap{{"recordId", 1}, {"emails", QVariantList{"amy@example.com", "a2@example.com"}}}));
}

// An invalid QVariant leaves the "recordId" key out altogether, which differs from sending a value
// that is not a number.
QVariantMap entry(const QVariant &recordId, const QVariantList &users = {})
{
    QVariantMap e{{"mobileUsers", users}};
    if (recordId.isValid())
        e.insert("recordId", recordId);
    return e;
}

// In the case with users, Roe has friendSharing 1 and is dropped, while the values 2 and 0 stay.
// An entry removes its contact even when it lists no users, as the text "2" does with Amy Lu. The
// positions -1 and 3 lie outside 0 to 2 and remove nobody. A word converts to 0, so without a
// check on the conversion it would remove Zed Ames.
INSTANTIATE_TEST_SUITE_P(
    Contacts, ContactsMatchingTest,
    ::testing::Values(
        ContactCase{"NoEntries", {}, {}, {"Amy Lu", "Amy Roe", "Zed Ames"}},
        ContactCase{"FollowedUsersAreDropped",
                    {entry(1, {user(5, "Roe", 0, 1), user(6, "Amy R", 0, 2), user(7, "A Roe", 0, 0)})},
                    {"A Roe", "Amy R"},
                    {"Amy Lu", "Zed Ames"}},
        ContactCase{"RecordIdAsText", {entry("2")}, {}, {"Amy Roe", "Zed Ames"}},
        ContactCase{"NegativeRecordId", {entry(-1)}, {}, {"Amy Lu", "Amy Roe", "Zed Ames"}},
        ContactCase{"RecordIdPastTheEnd", {entry(3)}, {}, {"Amy Lu", "Amy Roe", "Zed Ames"}},
        // No usable id: no contact goes (not the first one).
        ContactCase{"MissingRecordIdRemovesNone", {entry(QVariant())}, {}, {"Amy Lu", "Amy Roe", "Zed Ames"}},
        ContactCase{"WordRecordIdRemovesNone", {entry("first")}, {}, {"Amy Lu", "Amy Roe", "Zed Ames"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Both members share the token, but the user already follows Al, so the friends lookup returns Bo
// alone.
TEST_F(CommunityTest, SocialNetworkFriendsAndUserSearch)
{
    community.addMember({7, "Bo", {}, "MEMBER", true, {}, "fb-token"});
    community.addMember({8, "Al", {}, "MEMBER", true, {}, "fb-token"});
    community.setFollow(CommunityEndpoints::kDefaultUserId, 8, 1);
    signIn();
    Manager manager;
    std::optional<Manager::Users> found;
    manager.fetchFacebookWithToken("fb-token", [&](auto users, auto, auto) { found = users; });
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }));
    ASSERT_EQ(found->size(), 1) << "Al is followed already";
    EXPECT_EQ(found->at(0)->displayName(), QStringLiteral("Bo"));

    // "numResults" "0": the list is not read.
    apiService.enqueue("POST", "/fitness/findUsersByFacebook",
                       ScriptedAnswer::json(QVariantMap{{"success", true},
                           {"results", QVariantMap{{"findUsersByFacebookInfo",
                                                    QVariantMap{{"numResults", "0"},
                                                                {"mobileUsers", QVariantList{user(9, "X", 0, 0)}}}}}}}));
    found.reset();
    manager.fetchFacebookWithToken("fb-token", [&](auto users, auto, auto) { found = users; });
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }));
    EXPECT_TRUE(found->isEmpty());

    std::optional<std::tuple<Manager::Users, Manager::Error, QString>> searched;
    // A query of blanks fails with a text for the user, and the failure still arrives through the
    // completion.
    manager.fetchContactsWithQuery("  ", [&](auto users, auto error, auto action) { searched.emplace(users, error, action); });
    ASSERT_TRUE(waitUntil([&] { return searched.has_value(); }));
    ASSERT_TRUE(std::get<1>(*searched));
    EXPECT_EQ(std::get<1>(*searched)->userInfo.value("errString").toString(), QStringLiteral("Enter a name"));
    EXPECT_EQ(std::get<2>(*searched), QStringLiteral("fetch ContactsWithQuery request"));

    searched.reset();
    // The letter is found in "Al" and also in "annlee", the display name of the signed-in user, so
    // a single result shows that the searching user was taken out.
    manager.fetchContactsWithQuery("l", [&](auto users, auto error, auto action) { searched.emplace(users, error, action); });
    ASSERT_TRUE(waitUntil([&] { return searched.has_value(); }));
    ASSERT_EQ(std::get<0>(*searched).size(), 1) << "the searching user is not among the results";
    EXPECT_EQ(std::get<0>(*searched)[0]->displayName(), QStringLiteral("Al"));
}

// The first fetch reads the texts held by the service without signing in, and the second gets an
// answer that has neither of them.
TEST_F(CommunityTest, DynamicMessagesNeedNoSignInAndDefaultToEmptyTexts)
{
    Manager manager;
    std::optional<std::pair<QString, QString>> texts;
    manager.fetchDynamicMessagesCompletion([&](auto placeholder, auto guidance, auto error, auto) {
        EXPECT_FALSE(error);
        texts.emplace(placeholder, guidance);
    });
    ASSERT_TRUE(waitUntil([&] { return texts.has_value(); }));
    EXPECT_EQ(texts->first, QStringLiteral("Search by name"));

    apiService.enqueue("POST", "/static/apps/KOVA/dynamicMessages.json", ScriptedAnswer::json(QVariantMap{{"Other", 1}}));
    texts.reset();
    manager.fetchDynamicMessagesCompletion([&](auto placeholder, auto guidance, auto, auto) {
        texts.emplace(placeholder, guidance);
    });
    ASSERT_TRUE(waitUntil([&] { return texts.has_value(); }));
    // Qt tells a null string from an empty one, and here the missing text must come back as empty
    // but not null.
    EXPECT_TRUE(texts->first.isEmpty() && !texts->first.isNull());
    EXPECT_TRUE(texts->second.isEmpty());
}

struct MeCase
{
    const char *name;
    bool signedIn;
    // An invalid value means that the record has no "userId" key at all.
    QVariant userId;            // of the loaded user
    std::optional<qint64> authorId;   // none: the post has no author
    bool mine;
};

class IsThisMeTest : public CommunityTest, public ::testing::WithParamInterface<MeCase>
{
};

// Works without a request: the post is built in place, and the check compares its author with the
// user record stored beforehand.
TEST_P(IsThisMeTest, ComparesUsableIdsOnly)
{
    const MeCase &c = GetParam();
    if (c.signedIn) {
        // Starts from the existing record and changes the id alone, so the other fields are the
        // same in each signed-in case.
        QVariantMap record = users.mobileUser();
        if (c.userId.isValid())
            record.insert("userId", c.userId);
        else
            record.remove("userId");
        users.setMobileUser(record);
        signIn();
    }
    QVariantMap json = postJson(1);
    if (c.authorId)
        json.insert("author", QVariantMap{{"mobilePersonId", *c.authorId}});
    else
        json.remove("author");
    EXPECT_EQ(CommunityUtils::isPostForCurrentLoggedInUser(FeedPostData::fromDictionary(json)), c.mine);
}

// A missing id and the text "abc" both convert to 0, so those two cases use author 0: a comparison
// of the bare numbers would wrongly match. The text "12" is a usable number and does match 12.
INSTANTIATE_TEST_SUITE_P(
    Me, IsThisMeTest,
    ::testing::Values(MeCase{"SignedOut", false, {}, 12, false},
                      MeCase{"SameId", true, 12, 12, true},
                      MeCase{"SameIdAsText", true, "12", 12, true},
                      MeCase{"AnotherId", true, 12, 7, false},
                      MeCase{"UserWithoutId", true, {}, 0, false},
                      // A post without an author is nobody's, even for a user
                      // whose id is 0.
                      MeCase{"PostWithoutAuthor", true, 0, std::nullopt, false},
                      MeCase{"UserIdNotANumber", true, "abc", 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kova::test
