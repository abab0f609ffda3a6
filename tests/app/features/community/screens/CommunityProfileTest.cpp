#include "tests/app/features/community/screens/CommunityScreenTestSupport.h"

#include "app/services/community/CommunityNetworkHelper.h"
#include "app/features/community/screens/KovaCommunityProfileViewController.h"
#include "app/features/history/badgescreens/KovaBadgeListViewController.h"
#include "platform/views/ActionSheet.h"

#include <QPushButton>

using namespace kova::test;

namespace {

constexpr qint64 kPublicMember = 40;
constexpr qint64 kPrivateMember = 41;
const QString kFollowPath = QStringLiteral("/fitness/followUsers");
const QString kUnfollowPath = QStringLiteral("/fitness/unfollowUsers");

// Stands in for the badge list: keeps the member it was given and loads
// nothing.
class ProfileTestBadgeList : public KovaBadgeListViewController
{
protected:
    // The base versions are not called, so opening the list runs none of its own loading; the
    // tests read just user(), which the opening page has set.
    void viewDidLoad() override {}
    void viewWillAppear(bool) override {}
    void viewWillDisappear(bool) override {}
    void viewDidLayoutSubviews() override {}
};

class CommunityProfileTest : public CommunityScreenTest
{
protected:
    void SetUp() override
    {
        CommunityScreenTest::SetUp();
        KovaCommunityProfileViewController::registerInStoryboard();
        platform::ui::StoryboardRegistry::shared().registerController(
            KovaBadgeListViewController::kNibName, KovaBadgeListViewController::kNibName,
            [] { return std::make_shared<ProfileTestBadgeList>(); });
        community.addMember({kPublicMember, QStringLiteral("Pia Public")});
        CommunityEndpoints::Member hidden{kPrivateMember, QStringLiteral("Pat Private")};
        hidden.isPublic = false;
        community.addMember(hidden);
    }
    void TearDown() override
    {
        // A test that stops early can leave its sheet open. Closing it by the cancel index keeps
        // the teardown from picking Unfollow. findChildren returns a list of its own, so a sheet
        // leaving the window does not upset the loop.
        for (auto *sheet : window.findChildren<platform::ui::ActionSheet *>())
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        platform::ui::StoryboardRegistry::shared().unregisterController(KovaBadgeListViewController::kNibName,
                                                                        KovaBadgeListViewController::kNibName);
        CommunityScreenTest::TearDown();
    }

    // Opens the profile as the community screens do and lets it load.
    KovaCommunityProfileViewController *openProfile(qint64 userId, const QString &title = QStringLiteral("Profile"))
    {
        auto screen = std::dynamic_pointer_cast<KovaCommunityProfileViewController>(
            platform::ui::StoryboardRegistry::shared().instantiate(CommunityProfileOpening::kStoryboardName,
                                                                   CommunityProfileOpening::kIdentifier));
        // ASSERT macros need a void function, and this one returns a pointer; so the failure is
        // recorded here and null goes back to the caller.
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        // Id and title go in before the push, so the page has them when it starts to load.
        screen->setUserId(userId);
        screen->setNavigationTitle(title);
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, false);
        settle();
        settleUntil([&] { return !screen->tableView()->isRefreshing() && WaitView::waitCount() == 0; });
        settle();
        // The local owner ends here, so the page lives on through the navigation stack; the
        // pointer is not to be used after the page is popped.
        return screen.get();
    }
    // The header's editButton serves as the follow button. Null means the page has made no header.
    platform::ui::Button *followButton(KovaCommunityProfileViewController *profile)
    {
        return profile->headerViewIfMade() ? profile->headerViewIfMade()->editButton() : nullptr;
    }
    // Takes the last sheet found under the window, or null when there is none; the tests use null
    // to prove that no question was asked.
    platform::ui::ActionSheet *shownSheet()
    {
        const auto sheets = window.findChildren<platform::ui::ActionSheet *>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
    void chooseOnSheet(const QString &title)
    {
        auto *sheet = shownSheet();
        ASSERT_TRUE(sheet);
        // The cancel button comes after the others.
        for (int index = 0; index <= sheet->numberOfButtons(); ++index) {
            // The loop includes the index equal to numberOfButtons, so a cancel button one past
            // the counted ones is looked at too.
            if (sheet->buttonTitleAtIndex(index) == title) {
                QTest::mouseClick(sheet->buttonAtIndex(index), Qt::LeftButton);
                settle();
                // Leaves at once, because the click can close the sheet and the loop would go on
                // using it.
                return;
            }
        }
        FAIL() << "no button " << qPrintable(title);
    }
    int requestCount(const QString &path) const { return int(requestsTo(path).size()); }
    // Collects the text rows and skips posts, so a profile full of posts gives an empty list.
    // Comparing the whole result with one message also proves that no second message is shown.
    QStringList shownMessages(KovaCommunityProfileViewController *profile) const
    {
        QStringList texts;
        for (const CommunityRow &row : profile->dataArray()) {
            if (const auto *text = std::get_if<QString>(&row))
                texts << *text;
        }
        return texts;
    }
};

} // namespace

// Following from the header: a public member is followed at once, a
// private one is only requested; the button shows the confirmed state.
TEST_F(CommunityProfileTest, FollowShowsFollowingForPublicAndRequestedForPrivateMembers)
{
    signIn();
    struct Case
    {
        qint64 member;
        QString shown;
        // Follow state kept by the service: 0 not following, 1 following, 2 requested.
        int stored;
    };
    const QList<Case> cases = {{kPublicMember, QStringLiteral("\u2713 Following"), 1},
                               {kPrivateMember, QStringLiteral("Requested"), 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        auto *profile = openProfile(c.member);
        ASSERT_TRUE(profile);
        auto *button = followButton(profile);
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isVisibleTo(profile->view()));
        EXPECT_EQ(button->currentTitle(), QStringLiteral("+ Follow"));
        EXPECT_EQ(profile->title(), community.member(c.member)->displayName);

        // The request log runs on through both cases, so each compares with its own starting
        // count.
        const int before = requestCount(kFollowPath);
        tap(button);
        ASSERT_TRUE(settleUntil([&] { return button->currentTitle() == c.shown; }));
        EXPECT_EQ(requestCount(kFollowPath), before + 1);
        EXPECT_EQ(community.followState(CommunityEndpoints::kDefaultUserId, c.member), c.stored);
        // Following needs no confirmation; it is withdrawing that asks.
        EXPECT_FALSE(shownSheet());
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

// Following or requested: the button asks first. Cancel sends nothing;
// Unfollow withdraws and the button offers to follow again.
TEST_F(CommunityProfileTest, UnfollowAsksFirstAndCancelChangesNothing)
{
    signIn();
    for (const int state : {1, 2}) {
        SCOPED_TRACE(state);
        community.setFollow(CommunityEndpoints::kDefaultUserId, kPrivateMember, state);
        auto *profile = openProfile(kPrivateMember);
        ASSERT_TRUE(profile);
        auto *button = followButton(profile);
        ASSERT_TRUE(button);
        // Taken from the header view's own mapping, which ties the title to the state: as the test
        // above shows, 1 stands for following and 2 for requested.
        const QString shown = KovaCommunityHeaderView::titleForFollowState(state);
        EXPECT_EQ(button->currentTitle(), shown);

        tap(button);
        settle();
        ASSERT_TRUE(shownSheet());
        EXPECT_EQ(shownSheet()->title(),
                  QStringLiteral("If you change your mind, you\u2019ll have to request to follow Pat Private and be "
                                 "approved again."));
        chooseOnSheet(QStringLiteral("Cancel"));
        // The log is not cleared between the passes: at this point it holds 0 unfollow requests
        // for state 1, and for state 2 the 1 left by the first pass. After Unfollow the count
        // equals state itself, 1 and then 2. Both sums depend on the order {1, 2}.
        EXPECT_EQ(requestCount(kUnfollowPath), state - 1);
        EXPECT_EQ(button->currentTitle(), shown);

        tap(button);
        settle();
        chooseOnSheet(QStringLiteral("Unfollow"));
        ASSERT_TRUE(settleUntil([&] { return button->currentTitle() == QStringLiteral("+ Follow"); }));
        EXPECT_EQ(requestCount(kUnfollowPath), state);
        EXPECT_EQ(community.followState(CommunityEndpoints::kDefaultUserId, kPrivateMember), 0);
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

// A refused follow leaves the button offering to follow.
TEST_F(CommunityProfileTest, AFailedFollowShowsFollowAgainAndAlerts)
{
    signIn();
    auto *profile = openProfile(kPublicMember);
    ASSERT_TRUE(profile);
    community.scriptFault(kFollowPath, CommunityEndpoints::Fault::ServerError);
    tap(followButton(profile));
    // Waits for the alert, not for the title: "+ Follow" was already there before the tap, so
    // waiting for it could end before the refusal came.
    ASSERT_TRUE(settleUntil([&] { return !platform::ui::AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(followButton(profile)->currentTitle(), QStringLiteral("+ Follow"));
    EXPECT_EQ(community.followState(CommunityEndpoints::kDefaultUserId, kPublicMember), 0);
}

// The badges counter: following opens the member's badges; requested says
// it is pending; not following offers Follow, which follows at once.
TEST_F(CommunityProfileTest, TheBadgesCounterDependsOnTheFollowState)
{
    signIn();
    community.setFollow(CommunityEndpoints::kDefaultUserId, kPrivateMember, 1);
    auto *profile = openProfile(kPrivateMember);
    ASSERT_TRUE(profile);
    tap(profile->headerViewIfMade()->badgesButton());
    settle();
    // ProfileTestBadgeList has no Q_OBJECT, so qobject_cast could not tell it from its base class;
    // dynamic_cast goes by the C++ type.
    auto *badges = dynamic_cast<ProfileTestBadgeList *>(topScreen());
    ASSERT_TRUE(badges);
    ASSERT_TRUE(badges->user());
    EXPECT_EQ(badges->user()->userId().toLongLong(), kPrivateMember);
    EXPECT_EQ(badges->user()->displayName(), QStringLiteral("Pat Private"));
    // Two pops, the badge list and then the profile under it, so the next part starts from the
    // screen below both.
    navigation->popViewControllerAnimated(false);
    navigation->popViewControllerAnimated(false);
    settle();

    community.setFollow(CommunityEndpoints::kDefaultUserId, kPrivateMember, 2);
    profile = openProfile(kPrivateMember);
    tap(profile->headerViewIfMade()->badgesButton());
    settle();
    ASSERT_EQ(platform::ui::AlertController::visibleControllers().size(), 1);
    auto *pending = platform::ui::AlertController::visibleControllers().first();
    EXPECT_EQ(pending->message(),
              QStringLiteral("You request on being friends with Pat Private is still pending for approval."));
    EXPECT_TRUE(pending->pressActionWithTitle(QStringLiteral("Ok")));
    settle();
    EXPECT_EQ(topScreen(), profile);
    navigation->popViewControllerAnimated(false);
    settle();

    // This member has not been followed in this test, so the state is 0 and the counter offers to
    // follow.
    profile = openProfile(kPublicMember);
    tap(profile->headerViewIfMade()->badgesButton());
    settle();
    ASSERT_EQ(platform::ui::AlertController::visibleControllers().size(), 1);
    auto *offer = platform::ui::AlertController::visibleControllers().first();
    EXPECT_EQ(offer->message(), QStringLiteral("You need to be friends with Pia Public to view their badges."));
    EXPECT_TRUE(offer->pressActionWithTitle(QStringLiteral("Follow")));
    ASSERT_TRUE(settleUntil(
        [&] { return followButton(profile)->currentTitle() == QStringLiteral("\u2713 Following"); }));
    EXPECT_FALSE(shownSheet());
    EXPECT_EQ(community.followState(CommunityEndpoints::kDefaultUserId, kPublicMember), 1);
}

// Signed out, the house account's posts show without a header, read on the
// signed-out path.
TEST_F(CommunityProfileTest, TheHouseAccountShowsItsPostsWhileSignedOut)
{
    addPosts(CommunityEndpoints::kHouseAccountId, 3);
    auto *profile = openProfile(CommunityEndpoints::kHouseAccountId, QStringLiteral("Kova Team"));
    ASSERT_TRUE(profile);
    ASSERT_TRUE(settleUntil([&] { return profile->dataArray().size() == 3; }));
    EXPECT_FALSE(profile->headerViewIfMade() && profile->headerViewIfMade()->isVisible());
    EXPECT_EQ(profile->title(), QStringLiteral("Kova Team"));
    // The signed-out read goes to a path of its own; signed in, the posts come from
    // /fitness/getPostsByAuthor, as the paging test shows.
    EXPECT_EQ(requestCount(QStringLiteral("/rest/fitnessNA/getPostsByAuthor")), 1);
    EXPECT_EQ(requestCount(QStringLiteral("/fitness/getUserSummary")), 0);
    EXPECT_EQ(profile->tableView()->numberOfRowsInSection(0), 3);
}

// The own profile is "MY POSTS" without a header; empty, it invites to
// share; another member's empty profile says only that there is nothing.
TEST_F(CommunityProfileTest, OwnPostsAreMyPostsAndEmptyProfilesSaySo)
{
    signIn();
    auto *own = openProfile(CommunityEndpoints::kDefaultUserId, QStringLiteral("MY POSTS"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->title(), QStringLiteral("MY POSTS"));
    EXPECT_FALSE(own->headerViewIfMade() && own->headerViewIfMade()->isVisible());
    // With no header on show, no summary is read. The count is taken before the other member's
    // profile is opened, as the log runs on.
    EXPECT_EQ(requestCount(QStringLiteral("/fitness/getUserSummary")), 0);
    EXPECT_EQ(shownMessages(own), QStringList{KovaCommunityProfileViewController::kOwnEmptyMessage});
    EXPECT_FALSE(own->canLoadMore());
    navigation->popViewControllerAnimated(false);
    settle();

    auto *other = openProfile(kPublicMember);
    ASSERT_TRUE(other);
    EXPECT_EQ(shownMessages(other), QStringList{KovaCommunityProfileViewController::kEmptyMessage});
    EXPECT_FALSE(other->canLoadMore());
}

// Twenty posts offer the next page, which starts after the last one shown.
TEST_F(CommunityProfileTest, AFullPageOffersTheOlderPosts)
{
    signIn();
    // One full page of 20 and a rest of 5: the short second page ends the offer.
    addPosts(kPublicMember, 25);
    auto *profile = openProfile(kPublicMember);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->dataArray().size(), 20);
    EXPECT_TRUE(profile->canLoadMore());
    // Row 19 is the last of the first page. It is taken now, because after the next page arrives
    // the last row is 24. Its id is the boundary the second request must carry.
    const auto last = profile->postAtRow(19);
    profile->tableViewDidBeginToLoadMore(profile->tableView());
    ASSERT_TRUE(settleUntil([&] { return profile->dataArray().size() == 25; }));
    EXPECT_FALSE(profile->canLoadMore());
    const auto pages = requestsTo(QStringLiteral("/fitness/getPostsByAuthor"));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(bodyOf(pages.last()).value(QStringLiteral("boundaryPostId")).toLongLong(), last->postId.toLongLong());
}

// "Is this me" goes by user id: a member who only shares the signed-in
// user's display name is someone else, with a follow button.
TEST_F(CommunityProfileTest, ASharedDisplayNameIsNotTheSignedInUser)
{
    signIn();
    const QString myName = manager.loggedInUser()->displayName();
    ASSERT_FALSE(myName.isEmpty());
    // Same name, other id: a comparison by name would take this for the own profile and show no
    // follow button.
    community.addMember({77, myName});
    auto *profile = openProfile(77);
    ASSERT_TRUE(profile);
    ASSERT_TRUE(followButton(profile));
    EXPECT_TRUE(followButton(profile)->isVisibleTo(profile->view()));
    EXPECT_EQ(followButton(profile)->currentTitle(), QStringLiteral("+ Follow"));
    EXPECT_EQ(profile->headerViewIfMade()->postsButton()->name(), QStringLiteral("Posts"));
}

// A profile without an id loads nothing: above all not the signed-in
// user's own summary in place of a member's.
TEST_F(CommunityProfileTest, AProfileWithoutAnIdLoadsNothing)
{
    signIn();
    auto *profile = openProfile(0);
    ASSERT_TRUE(profile);
    // The check is for an empty log, not for a difference, so it also relies on signIn leaving no
    // entry there.
    EXPECT_TRUE(communityRequests().isEmpty());
    EXPECT_FALSE(profile->headerViewIfMade() && profile->headerViewIfMade()->isVisible());
    EXPECT_NE(profile->title(), KovaCommunityProfileViewController::kMyPostsTitle);
}

// Offline, a pull shows "No Network" and its spinner stops, so the next
// pull can run.
TEST_F(CommunityProfileTest, OfflineAPullEndsWithNoNetwork)
{
    addPosts(CommunityEndpoints::kHouseAccountId, 2);
    auto *profile = openProfile(CommunityEndpoints::kHouseAccountId);
    ASSERT_TRUE(profile);
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    // Counts requests on all paths once loading is over; the same count after the pull proves that
    // nothing was sent offline.
    const int before = int(apiService.requests().size());
    auto *control = profile->tableView()->topRefreshControl();
    ASSERT_TRUE(control);
    control->beginRefreshing();
    profile->tableView()->refresh();
    settle();
    ASSERT_EQ(alertsTitled(QStringLiteral("No Network")).size(), 1);
    EXPECT_FALSE(control->isRefreshing());
    EXPECT_FALSE(profile->tableView()->isRefreshing());
    EXPECT_EQ(int(apiService.requests().size()), before);
    EXPECT_EQ(profile->dataArray().size(), 2);
}

// A name in one of the member's own posts does not open the member again.
TEST_F(CommunityProfileTest, TheMemberOnShowIsNotOpenedAgain)
{
    signIn();
    auto *profile = openProfile(kPublicMember);
    ASSERT_TRUE(profile);
    // This author carries the id of the profile on show, so the call is expected to open nothing.
    // The other member below is the counter-check: the same call does open a profile for a
    // different id.
    auto same = std::make_shared<KovaAuthor>();
    same->userId = kPublicMember;
    same->displayName = QStringLiteral("Pia Public");
    profile->pushCommunityProfileWithAuthor(same);
    settle();
    EXPECT_EQ(topScreen(), profile);
    auto other = std::make_shared<KovaAuthor>();
    other->userId = kPrivateMember;
    other->displayName = QStringLiteral("Pat Private");
    profile->pushCommunityProfileWithAuthor(other);
    settle();
    auto *opened = qobject_cast<KovaCommunityProfileViewController *>(topScreen());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->userId(), kPrivateMember);
    // Let the opened profile finish loading before the test ends.
    EXPECT_TRUE(settleUntil([&] {
        return opened->headerViewIfMade() && opened->headerViewIfMade()->isVisible()
               && !opened->tableView()->isRefreshing() && WaitView::waitCount() == 0;
    }));
    settle();
}

// Opened from row 3, the post detail's delete removes exactly that post.
TEST_F(CommunityProfileTest, ADeleteFromTheDetailRemovesExactlyThatPost)
{
    signIn();
    addPosts(CommunityEndpoints::kDefaultUserId, 6);
    auto *profile = openProfile(CommunityEndpoints::kDefaultUserId);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->dataArray().size(), 6);
    QList<qint64> ids;
    for (int row = 0; row < 6; ++row)
        ids << profile->postAtRow(row)->postId.toLongLong();
    profile->pushPostDetailVCAtIndexPath({0, 3});
    settle();
    auto *detail = qobject_cast<KovaPostDetailViewController *>(topScreen());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(settleUntil([&] { return detail->feedPostData() != nullptr; }));
    detail->deleteCurrentPost();
    ASSERT_TRUE(settleUntil([&] { return topScreen() == profile; }));
    settle();
    // Taking row 3 out of rows 0 to 5 leaves five ids. Comparing whole lists in order catches a
    // wrong row removed as well as a reordering.
    ids.removeAt(3);
    QList<qint64> shown;
    for (int row = 0; row < profile->dataArray().size(); ++row)
        shown << profile->postAtRow(row)->postId.toLongLong();
    EXPECT_EQ(shown, ids);
    EXPECT_EQ(profile->tableView()->numberOfRowsInSection(0), 5);
}

// The profile as the user sees it: header with avatar, name, follow state
// and counters over the posts.
TEST_F(CommunityProfileTest, Screenshot)
{
    signIn();
    addPosts(kPublicMember, 3);
    auto *profile = openProfile(kPublicMember);
    ASSERT_TRUE(profile);
    auto *header = profile->headerViewIfMade();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->height(), KovaCommunityProfileViewController::kHeaderHeight);
    EXPECT_EQ(header->width(), profile->view()->width());
    EXPECT_EQ(header->headerImageView()->geometry(), QRect((header->width() - 48) / 2, 12, 48, 48));
    EXPECT_EQ(header->editButton()->geometry(), QRect((header->width() - 100) / 2, 96, 100, 30));
    // The last of four equal columns. The quarter is rounded down before it is multiplied: at a
    // width of 375 it is 93, so the column starts at 279, not 281.
    EXPECT_EQ(header->followingsButton()->geometry(),
              QRect(3 * (header->width() / 4), 186 - 50, header->width() / 4, 40));
    EXPECT_FALSE(header->postsButton()->num().isEmpty());
    const QImage shot = saveShot(QStringLiteral("profile.png"));
    // The avatar's ring sits on the header's top edge area, the posts below.
    const QPoint headerOrigin = header->mapTo(&window, QPoint(0, 0));
    // The shot is in window coordinates, hence the header's origin. One point is the avatar's
    // centre, 12 + 24 = 36 down, the other a spot near the left edge; equal colours would mean
    // that the avatar does not stand out from the header.
    EXPECT_NE(shot.pixelColor(headerOrigin + QPoint(header->width() / 2, 12 + 24)), shot.pixelColor(headerOrigin + QPoint(4, 30)));
}
