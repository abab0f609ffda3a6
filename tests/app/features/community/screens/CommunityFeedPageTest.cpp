#include "tests/app/features/community/screens/CommunityScreenTestSupport.h"

#include "app/services/community/CommunityNetworkHelper.h"
#include "app/features/community/screens/KovaCommunityFeedViewController.h"
#include "app/features/community/screens/KovaCommunityNotLoginTableViewCell.h"
#include "app/features/community/screens/KovaSigninHeaderView.h"

using namespace kova::test;

namespace {

constexpr qint64 kFeedMember = 50;

// Stands in for the Community tab: counts what the pages ask of it.
class FeedPageTestHost : public CommunityFeedHost
{
public:
    int summaries = 0;
    int scrolls = 0;
    int appearances = 0;
    void loadUserSummary() override { ++summaries; }
    void feedDidScroll(platform::ui::ScrollView *) override { ++scrolls; }
    void feedWillAppear() override { ++appearances; }
};

class CommunityFeedPageTest : public CommunityScreenTest
{
protected:
    // The page gets a bare pointer to this host, so the host has to outlive it: it is declared
    // before page, and TearDown lets go of page first.
    FeedPageTestHost host;
    std::shared_ptr<KovaCommunityFeedViewController> page;

    void SetUp() override
    {
        CommunityScreenTest::SetUp();
        community.addMember({kFeedMember, QStringLiteral("Fay Feed")});
    }
    void TearDown() override
    {
        page.reset();
        CommunityScreenTest::TearDown();
    }

    // Feed type and host are set before the push, so the page has both when its view loads. The
    // settle in front of the wait gives the read time to start; without it the wait could end
    // before any refreshing began. A read that never ends is not reported here, so it shows in the
    // caller's checks. The fixture's page keeps the returned pointer alive until the next openFeed
    // replaces it.
    KovaCommunityFeedViewController *openFeed(int feedType)
    {
        page = std::make_shared<KovaCommunityFeedViewController>();
        page->setFeedType(feedType);
        page->setHost(&host);
        navigation->pushViewController(page, false);
        settle();
        settleUntil([&] { return !page->tableView()->isRefreshing(); });
        settle();
        return page.get();
    }
    // Text rows have no post and are skipped, so a page showing just "No Posts" gives an empty
    // list. An index here equals the table row as long as no text row is present.
    QList<qint64> shownIds() const
    {
        QList<qint64> ids;
        for (int row = 0; row < page->dataArray().size(); ++row) {
            if (const auto post = page->postAtRow(row))
                ids << post->postId.toLongLong();
        }
        return ids;
    }
    // Gives the text if it is the single row. Twenty posts, a single post and a page without rows
    // all give an empty string.
    QString markerRow() const
    {
        if (page->dataArray().size() != 1)
            return QString();
        const CommunityRow row = page->dataArray().first();
        const auto *text = std::get_if<QString>(&row);
        return text ? *text : QString();
    }
};

} // namespace

// Signed out, Articles and Public read on the signed-out path; Friends
// shows the sign-in row and asks the service nothing.
TEST_F(CommunityFeedPageTest, SignedOutFeedsReadWithoutSignInAndFriendsAsksToSignIn)
{
    community.addPost(CommunityEndpoints::kHouseAccountId, FeedPostData::kImageAndLink, QStringLiteral("Read"), start);
    struct Case
    {
        int feedType;
        const char *name;
        // Expected reads on the signed-out path; 0 also selects the sign-in row checks below.
        int requests;
    };
    for (const Case &c : {Case{KovaCommunityAPIManager::Articles, "Articles", 1},
                          Case{KovaCommunityAPIManager::Public, "Public", 1},
                          Case{KovaCommunityAPIManager::Friends, "Friends", 0}}) {
        SCOPED_TRACE(c.name);
        // Each case counts its own reads; without this, Public would find the Articles read as
        // well and see 2.
        apiService.clearRequests();
        openFeed(c.feedType);
        EXPECT_EQ(int(requestsTo(CommunityNetworkHelper::kCommunityFeedSignedOutPath).size()), c.requests);
        EXPECT_TRUE(requestsTo(CommunityNetworkHelper::kCommunityFeedPath).isEmpty());
        if (c.requests == 0) {
            EXPECT_EQ(markerRow(), KovaCommunityFeedViewController::kNotLogin);
            auto *cell = qobject_cast<KovaCommunityNotLoginTableViewCell *>(
                page->tableView()->cellForRowAtIndexPath({0, 0}));
            ASSERT_TRUE(cell);
            const int before = signInStarts;
            ASSERT_TRUE(tapText(cell->signInLabel(), QStringLiteral("Sign In")));
            settle();
            EXPECT_EQ(signInStarts, before + 1);
        }
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

// An empty first page shows "No Posts"; a later non-empty one replaces it.
TEST_F(CommunityFeedPageTest, AnEmptyFeedSaysNoPostsUntilPostsArrive)
{
    signIn();
    openFeed(KovaCommunityAPIManager::Public);
    EXPECT_EQ(markerRow(), KovaCommunityFeedViewController::kNoPosts);
    EXPECT_FALSE(page->canLoadMore());
    const qint64 id = community.addPost(kFeedMember, FeedPostData::kBadge, QStringLiteral("First"), start);
    page->tableViewDidBeginToRefresh(page->tableView());
    ASSERT_TRUE(settleUntil([&] { return shownIds() == QList<qint64>{id}; }));
    // shownIds skips text rows, so it is the size that shows the "No Posts" row is gone; left in
    // place, it would make 2.
    EXPECT_EQ(page->dataArray().size(), 1);
    EXPECT_EQ(host.summaries, 1);
}

// Twenty posts offer the next page; an empty next page changes nothing.
TEST_F(CommunityFeedPageTest, AFullPageOffersMoreAndAnEmptyNextPageChangesNothing)
{
    signIn();
    // Exactly one full page: nothing follows, but a full answer does not tell the page so, and it
    // still offers more.
    addPosts(kFeedMember, 20);
    openFeed(KovaCommunityAPIManager::Public);
    ASSERT_EQ(page->dataArray().size(), 20);
    EXPECT_TRUE(page->canLoadMore());
    const QList<qint64> first = shownIds();
    page->tableViewDidBeginToLoadMore(page->tableView());
    // The offer ending is the sign that the empty second answer has arrived, since the rows do not
    // change.
    ASSERT_TRUE(settleUntil([&] { return !page->canLoadMore(); }));
    settle();
    EXPECT_EQ(shownIds(), first);
    const auto pages = requestsTo(CommunityNetworkHelper::kCommunityFeedPath);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(bodyOf(pages.last()).value(QStringLiteral("boundaryPostId")).toLongLong(), first.last());
}

// Offline, a pull shows "No Network" and its spinner stops.
TEST_F(CommunityFeedPageTest, OfflineAPullEndsWithNoNetwork)
{
    openFeed(KovaCommunityAPIManager::Articles);
    // Goes offline after the opening read, so the one alert counted below comes from the pull.
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    auto *control = page->tableView()->topRefreshControl();
    ASSERT_TRUE(control);
    // Started by hand, so the last check proves that the page stopped the spinner, not that it
    // never ran.
    control->beginRefreshing();
    page->tableView()->refresh();
    settle();
    EXPECT_EQ(alertsTitled(KovaCommunityFeedViewController::kNoNetworkTitle).size(), 1);
    EXPECT_FALSE(control->isRefreshing());
}

// A first read that fails leaves a word on the empty page rather than a
// blank one, offline as when the service refuses; back online, a pull
// replaces it with the posts.
struct FailedReadCase
{
    const char *name;
    bool online;
};

class FeedFirstReadFails : public CommunityFeedPageTest, public ::testing::WithParamInterface<FailedReadCase>
{
};

TEST_P(FeedFirstReadFails, TheEmptyPageSaysThePostsDidNotLoad)
{
    signIn();
    if (GetParam().online)
        apiService.enqueue("POST", CommunityNetworkHelper::kCommunityFeedPath,
                           ScriptedAnswer::json(QVariantMap{{"success", false}}));
    else
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
    openFeed(KovaCommunityAPIManager::Public);
    EXPECT_EQ(markerRow(), KovaCommunityFeedViewController::kNotLoaded);
    EXPECT_FALSE(page->tableView()->isRefreshing());
    saveShot(QStringLiteral("feed-not-loaded-%1.png").arg(QString::fromLatin1(GetParam().name)));
    if (GetParam().online)
        return; // the stand-in repeats its refusal

    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
    const qint64 id = community.addPost(kFeedMember, FeedPostData::kBadge, QStringLiteral("First"), start);
    page->tableViewDidBeginToRefresh(page->tableView());
    ASSERT_TRUE(settleUntil([&] { return shownIds() == QList<qint64>{id}; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, FeedFirstReadFails,
                         ::testing::Values(FailedReadCase{"Offline", false}, FailedReadCase{"Refused", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Row 25 opened, commented (the feed reloads its first 20) and deleted:
// no other row goes and nothing crashes.
TEST_F(CommunityFeedPageTest, DeletingAPostNoLongerShownRemovesNoOtherRow)
{
    signIn();
    ASSERT_FALSE(loadUser());
    addPosts(CommunityEndpoints::kDefaultUserId, 30);
    openFeed(KovaCommunityAPIManager::Public);
    page->tableViewDidBeginToLoadMore(page->tableView());
    ASSERT_TRUE(settleUntil([&] { return page->dataArray().size() == 30; }));
    const qint64 row25 = shownIds().at(25);
    page->pushPostDetailVCAtIndexPath({0, 25});
    settle();
    auto *detail = qobject_cast<KovaPostDetailViewController *>(topScreen());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(settleUntil([&] { return detail->feedPostData() != nullptr; }));
    detail->sendMessage(QStringLiteral("Nice"));
    ASSERT_TRUE(settleUntil([&] { return page->dataArray().size() == 20; }));
    const QList<qint64> firstTwenty = shownIds();
    // The feed now has rows 0 to 19, while the detail was opened from row 25; a removal by that
    // remembered row would point past the end.
    detail->deleteCurrentPost();
    ASSERT_TRUE(settleUntil([&] { return topScreen() == page.get(); }));
    settle();
    EXPECT_FALSE(community.hasPost(row25));
    EXPECT_EQ(shownIds(), firstTwenty);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 20);
}

// The signed-out header: the avatar centred over a centred "Sign In"
// button, whose tap runs the header's block.
TEST_F(CommunityFeedPageTest, TheSignInHeaderCentresItsButtonAndReportsTaps)
{
    KovaSigninHeaderView header(QRect(0, 0, 320, 120));
    header.show();
    // Centred in a width of 320: the avatar starts at (320 - 48) / 2 = 136, the button at (320 -
    // 100) / 2 = 110.
    EXPECT_EQ(header.headerImageView()->geometry(), QRect(136, 12, 48, 48));
    EXPECT_EQ(header.signinButton()->geometry(), QRect(110, 80, 100, 30));
    EXPECT_EQ(header.signinButton()->currentTitle(), QStringLiteral("Sign In"));
    int taps = 0;
    // The first tap comes before a block is set and must pass without effect, which is why two
    // taps count as one.
    tap(header.signinButton());
    header.setSigninBlock([&] { ++taps; });
    tap(header.signinButton());
    EXPECT_EQ(taps, 1);
}
