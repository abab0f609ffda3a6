/*
 * Drives the community list screen through high fives, profile opening and post deletion, and
 * compares what reached the service with what the screens show. The fixture adds a second member,
 * Dee, to the service, so that there are posts by someone other than the default user. The tests
 * share the fixture's service, list, navigation and counters, so the looping ones reset or clear
 * these for each case. Screen actions are followed by settle() or settleUntil() before their
 * results are read.
 */
#include "tests/app/features/community/screens/CommunityScreenTestSupport.h"

#include "app/services/community/CommunityNetworkHelper.h"
#include "app/features/history/badgescreens/BadgeScreens.h"
#include "app/features/history/badgescreens/KovaBadgeCongratulationViewController.h"

using namespace kova::test;

namespace {

constexpr qint64 kMemberDee = 40;

class CommunityBaseScreenTest : public CommunityScreenTest
{
protected:
    void SetUp() override
    {
        CommunityScreenTest::SetUp();
        community.addMember({kMemberDee, QStringLiteral("Dee")});
    }

    // Dee's post, read from the service as the signed-in user.
    std::shared_ptr<FeedPostData> deesPost()
    {
        // Each call adds another post, while the check below expects exactly one public post, so
        // this suits one call per test, before other public posts exist.
        community.addPost(kMemberDee, FeedPostData::kBadge, QStringLiteral("Done"), start);
        const auto posts = fetchPublic();
        EXPECT_EQ(posts.size(), 1);
        // On an empty list value(0) gives a null pointer rather than reading out of range, which
        // leaves the caller something to assert on.
        return posts.value(0);
    }
    // Counts from the start of the test, not since the last call.
    int highFiveRequests() const { return int(requestsTo(CommunityNetworkHelper::kPostHighFivePath).size()); }
};

} // namespace

// Nothing is sent for a post already high-fived, offline (an alert says
// why) or signed out (the sign-in starts instead).
TEST_F(CommunityBaseScreenTest, HighFiveIsNotSentWhenItCannotBe)
{
    struct Case
    {
        const char *name;
        bool signedIn;
        bool online;
        bool canHighFive;
        int signInStarts;
        bool alert;
    };
    // Each row spoils one of the three conditions and leaves the other two good, so a request held
    // back can be put down to that condition alone.
    const QList<Case> cases{
        {"already high-fived", true, true, false, 0, false},
        {"offline", true, false, true, 0, true},
        {"signed out", false, true, true, 1, false},
    };
    // The post has to be fetched while signed in; the same object then serves all the cases, with
    // canIHighFive set anew in each.
    signIn();
    auto post = deesPost();
    ASSERT_TRUE(post);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn) {
            signIn();
        } else {
            Outcomes out;
            manager.logoutWithCompletion(out.completion());
            settle();
        }
        // Reset after the sign-in or logout has run, so that only a sign-in started by the high
        // five is counted.
        signInStarts = 0;
        platform::Reachability::setOverride(c.online ? platform::Reachability::ReachableViaWiFi
                                                     : platform::Reachability::NotReachable);
        post->canIHighFive = c.canHighFive;
        int refreshed = 0;
        // The callback stands for the refresh after a high five; with nothing sent it must not run
        // either.
        list->addHighfiveWithFeedPost(post, [&] { ++refreshed; });
        settle();
        EXPECT_EQ(highFiveRequests(), 0);
        EXPECT_EQ(refreshed, 0);
        EXPECT_EQ(signInStarts, c.signInStarts);
        const auto alerts = alertsTitled(KovaCommunityBaseViewController::kHighFiveOfflineTitle);
        EXPECT_EQ(alerts.size(), c.alert ? 1 : 0);
        // EXPECT_EQ lets the test go on after a mismatch, so first() needs its own guard against
        // an empty list.
        if (c.alert && !alerts.isEmpty()) {
            EXPECT_EQ(alerts.first()->message(), KovaCommunityBaseViewController::kHighFiveOfflineMessage);
        }
        // An offline alert left open would still be found in the signed-out case, which expects
        // none.
        dismissAlerts();
    }
}

// Two taps on a post's high-five button send one request; the post then
// counts the user's high five, and the first high five the author's posts
// received earns the community badge, whose pop-up shows.
TEST_F(CommunityBaseScreenTest, TwoTapsSendOneHighFiveAndAnEarningCountPopsTheBadge)
{
    signIn();
    ASSERT_FALSE(loadUser());
    BadgeScreens::install();
    list->showPosts({deesPost()});
    settle();
    auto *cell = static_cast<PostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell && cell->likesButton()->isEnabled());
    const auto post = cell->feedPost();
    // Copied before the taps, because the post object is updated in place and would no longer show
    // the old total.
    const int totalBefore = post->highFiveTotal;

    tap(cell->likesButton());
    // There is no settle() between the taps, so the second doesn't wait for the outcome of the
    // first.
    tap(cell->likesButton());
    // Waits for the post itself to change; the settle() after it lets the remaining work, such as
    // the pop-up and the row's reload, finish.
    ASSERT_TRUE(settleUntil([&] { return !post->canIHighFive; }));
    settle();

    EXPECT_EQ(highFiveRequests(), 1);
    EXPECT_EQ(community.highFiveCount(post->postId.toLongLong()), 1);
    EXPECT_EQ(post->highFiveTotal, totalBefore + 1);
    ASSERT_FALSE(post->highFives.isEmpty());
    EXPECT_EQ(post->highFives.last()->userId, CommunityEndpoints::kDefaultUserId);
    // The cast gives null both when nothing is presented and when another kind of screen is, so
    // this one check covers both.
    EXPECT_TRUE(dynamic_cast<KovaBadgeCongratulationViewController *>(navigation->presentedViewController()));
    QStringList names;
    for (const LoggedEvent &event : events)
        names << event.name;
    EXPECT_TRUE(names.contains(QStringLiteral("SOCIAL_LIKE_POSTING")));
    EXPECT_TRUE(names.contains(QStringLiteral("SOCIAL_LIKE_POSTED")));

    // The reloaded row shows the disabled button and the new line.
    cell = static_cast<PostCell *>(list->baseTableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_FALSE(cell->likesButton()->isEnabled());
    EXPECT_EQ(cell->likesLabel()->attributedText()->string(), QStringLiteral("1 Like - annlee"));
    navigation->dismissViewControllerAnimated(false);
    settle();
}

// Who may open whose profile: the house account always, anyone else only
// signed in; an author without an id opens nothing.
TEST_F(CommunityBaseScreenTest, ProfilesOpenForTheHouseAccountOrWhenSignedIn)
{
    struct Case
    {
        const char *name;
        bool signedIn;
        qint64 userId;
        QString userType;
        QString displayName;
        bool opens;
        // An author without a display name still gets a title, "Profile".
        QString title;
        int signInStarts;
    };
    // The last two rows are signed in, so a missing sign-in can't be why nothing opens. The row
    // with id 0 is also of type GLOBAL, which shows that the house account's type doesn't make up
    // for a missing id.
    const QList<Case> cases{
        {"house account signed out", false, 1, "GLOBAL", "Kova Team", true, "Kova Team", 0},
        {"house account in lower case", false, 1, "global", "Kova Team", true, "Kova Team", 0},
        {"member signed out", false, 40, "MEMBER", "Dee", false, {}, 1},
        {"member without a type signed out", false, 40, QString(), "Dee", false, {}, 1},
        {"member signed in", true, 40, "MEMBER", "Dee", true, "Dee", 0},
        {"no display name", true, 40, "MEMBER", QString(), true, "Profile", 0},
        {"id -1", true, -1, "MEMBER", "Dee", false, {}, 0},
        {"missing id", true, 0, "GLOBAL", "Dee", false, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn) {
            signIn();
        } else {
            Outcomes out;
            manager.logoutWithCompletion(out.completion());
        }
        settle();
        // Cleared once the sign-in or logout has settled, so the counts below belong to this
        // case's push alone.
        profiles.clear();
        signInStarts = 0;
        auto author = std::make_shared<KovaAuthor>();
        author->userId = c.userId;
        author->userType = c.userType;
        author->displayName = c.displayName;
        list->pushCommunityProfileWithAuthor(author);
        settle();
        EXPECT_EQ(profiles.size(), c.opens ? 1 : 0);
        if (c.opens && !profiles.isEmpty()) {
            EXPECT_EQ(topScreen(), profiles.first().get());
            EXPECT_EQ(profiles.first()->userId, c.userId);
            EXPECT_EQ(profiles.first()->navigationTitle, c.title);
        }
        EXPECT_EQ(signInStarts, c.signInStarts);
        // Takes any opened profile off the stack, so the next case doesn't start on top of it.
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A delete reports the post's id and the list removes the row holding it:
// after the list reloaded its first 20 (a comment refreshes it), the post
// of row 25 is no longer listed and no other row goes; opened from row 3,
// exactly that post goes, wherever the list has moved it since.
TEST_F(CommunityBaseScreenTest, ADeleteRemovesTheRowHoldingThePostOrNothing)
{
    signIn();
    ASSERT_FALSE(loadUser());
    addPosts(CommunityEndpoints::kDefaultUserId, 30);
    list->showPosts(fetchAllPublic());
    settle();
    ASSERT_EQ(list->dataArray().size(), 30);
    // Kept as an id, since row numbers stop matching once the list reloads.
    const qint64 row25 = list->shownPostIds().at(25);

    // Row 25 lies beyond the 20 posts a refresh brings back, so the open post will have no row in
    // the list by the time it is deleted.
    auto *detail = openDetailAtRow(25);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->navigationItem().rightBarButtonItem());
    QTest::keyClicks(detail->textView(), QStringLiteral("Nice"));
    QTest::keyClick(detail->textView(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return list->dataArray().size() == 20 && list->refreshes == 1; }));
    const QList<qint64> firstTwenty = list->shownPostIds();

    // The button only brings up an alert; the delete starts when its Delete action is pressed.
    detail->didClickRightBarButtonItem();
    ASSERT_EQ(platform::ui::AlertController::visibleControllers().size(), 1);
    platform::ui::AlertController::visibleControllers().first()->pressActionWithTitle(QStringLiteral("Delete"));
    ASSERT_TRUE(settleUntil([&] { return topScreen() == list.get(); }));
    settle();
    EXPECT_FALSE(community.hasPost(row25));
    // The service has lost the post, yet the 20 listed rows must stay as they were: none of them
    // held it.
    EXPECT_EQ(list->shownPostIds(), firstTwenty);

    // Opened from row 3; a newer post arrives and the comment's refresh
    // moves the opened post to row 4.
    const qint64 row3 = list->shownPostIds().at(3);
    detail = openDetailAtRow(3);
    ASSERT_TRUE(detail);
    const qint64 newer = community.addPost(kMemberDee, FeedPostData::kBadge, QStringLiteral("new"), start.addSecs(30));
    detail->textView()->setFocus();
    QTest::keyClicks(detail->textView(), QStringLiteral("Again"));
    QTest::keyClick(detail->textView(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return list->refreshes == 2 && list->shownPostIds().value(0) == newer; }));
    // The new post took row 0 and pushed the opened one from 3 to 4. Removing by the remembered
    // row 3 would now take out its neighbour.
    ASSERT_EQ(list->shownPostIds().indexOf(row3), 4);
    // Taken after the refresh, so the expected list is the current 20 ids less the deleted one,
    // which leaves 19 rows in the table.
    const QList<qint64> beforeDelete = list->shownPostIds();
    detail->didClickRightBarButtonItem();
    platform::ui::AlertController::visibleControllers().first()->pressActionWithTitle(QStringLiteral("Delete"));
    ASSERT_TRUE(settleUntil([&] { return topScreen() == list.get(); }));
    settle();
    QList<qint64> expected = beforeDelete;
    expected.removeAll(row3);
    EXPECT_EQ(list->shownPostIds(), expected);
    EXPECT_EQ(list->baseTableView()->numberOfRowsInSection(0), 19);
    const auto deletes = requestsTo(QStringLiteral("/rest/fitness/deletePosts"));
    // The first request came from the post of row 25, so the last one must carry the id of row 3's
    // post and no other.
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(bodyOf(deletes.last()).value(QStringLiteral("ids")).toList(), (QVariantList{row3}));
}
