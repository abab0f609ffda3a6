/*
 * Runs the Connections screen, with its following and followers pages, against a fake community
 * service and checks rows, requests, events and alerts. A test adds members and follow states and
 * signs in first, since open() pushes the screen and waits for its load. Helpers then read a page
 * by its index, 0 for following and 1 for followers, and by section, where 0 holds requests and 1
 * holds established connections. Tests of an action clear the recorded requests after opening, so
 * that what remains was caused by the press. A parameterised suite runs the follow, unfollow,
 * approve and reject actions through one common path.
 */
#include "tests/app/features/community/friends/FriendsTestSupport.h"

#include "app/features/community/friends/KovaCommunityConnectionsViewController.h"
#include "app/features/community/friends/KovaCommunityFollowTableViewCell.h"
#include "app/features/community/friends/KovaCommunityFollowViewController.h"
#include "app/screenkit/widgets/SegmentedViewController.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/StoryboardRegistry.h"

#include "platform/views/FontMetrics.h"

#include <QAbstractButton>

namespace kova::test {
namespace {

using platform::ui::IndexPath;
using RowCell = KovaCommunityFollowTableViewCell;
// The signed-in member in the fake community. setFollow(kMe, x, state) is a link from this member
// to x, and setFollow(x, kMe, state) one from x to this member. State 2 is a pending request and 1
// an established follow.
constexpr qint64 kMe = CommunityEndpoints::kDefaultUserId;

class ConnectionsTest : public FriendsScreenTest
{
protected:
    std::shared_ptr<KovaCommunityConnectionsViewController> connections;

    // The storyboard registry is shared by the whole process, so a finder registered by one test
    // would still be there for the next. Unregistering runs after every test, including those that
    // registered nothing. The screen is released before the base class takes down what it was
    // pushed on.
    void TearDown() override
    {
        connections.reset();
        platform::ui::StoryboardRegistry::shared().unregisterController(
            KovaCommunityConnectionsViewController::kConnectFriendsStoryboard,
            KovaCommunityConnectionsViewController::kConnectFriendsIdentifier);
        FriendsScreenTest::TearDown();
    }

    // Pushes the screen on `followType` as the community tab does and waits
    // for the shown page's load.
    KovaCommunityConnectionsViewController &open(int followType)
    {
        // Registration has to come first, because the registry creates the screen by storyboard
        // name and identifier.
        KovaCommunityConnectionsViewController::registerInStoryboard();
        connections = std::dynamic_pointer_cast<KovaCommunityConnectionsViewController>(
            platform::ui::StoryboardRegistry::shared().instantiate(KovaCommunityConnectionsViewController::kStoryboard,
                                                                   KovaCommunityConnectionsViewController::kIdentifier));
        EXPECT_TRUE(connections);
        // The starting page is passed as a property and must be set before the push, which brings
        // the screen up and starts its load.
        connections->setProperty("followType", followType);
        connections->setHidesBottomBarWhenPushed(true);
        push(connections);
        EXPECT_TRUE(settleUntil([] { return WaitView::waitCount() == 0; }));
        settle();
        return *connections;
    }
    // Switches the page as the strip would and waits for any load this starts. The first settle()
    // lets the switch take effect; without it the wait count could still be 0 and the wait would
    // end before the load had begun.
    void showPage(int followType)
    {
        connections->segmentViewController()->setViewControllerPage(followType);
        settle();
        EXPECT_TRUE(settleUntil([] { return WaitView::waitCount() == 0; }));
        settle();
    }
    KovaCommunityFollowViewController *page(int followType) const { return connections->page(followType); }
    // Gives null when there is no cell at that place or it is of another class, so tests that go
    // on to use the cell's user assert it first.
    RowCell *cellAt(int followType, int section, int row) const
    {
        return qobject_cast<RowCell *>(page(followType)->tableView()->cellForRowAtIndexPath(IndexPath{section, row}));
    }
    // Gives an empty string when the section has no header or the header has no label, so a
    // missing header fails the text comparison and does not crash.
    QString headerText(int followType, int section) const
    {
        QWidget *header = page(followType)->tableView()->headerViewForSection(section);
        QLabel *label = header ? header->findChild<QLabel *>() : nullptr;
        return label ? label->text() : QString();
    }
    // The sentence of an empty section is itself a row. An empty section therefore gives a list
    // with that one sentence, not an empty list.
    QStringList rowTexts(int followType, int section) const
    {
        QStringList texts;
        for (int row = 0; row < page(followType)->tableView()->numberOfRowsInSection(section); ++row)
            texts << cellAt(followType, section, row)->nameLabel()->text();
        return texts;
    }
    // Finds the button by position, since the bar offers no named access here: of the visible
    // buttons, the one with the largest x wins. Buttons at 8 and 280 give the one at 280, and a
    // bar without visible buttons gives null. isVisibleTo() judges visibility relative to the
    // window, so hidden buttons are passed over.
    QAbstractButton *rightBarButton() const
    {
        QAbstractButton *rightmost = nullptr;
        for (auto *button : navigation->navigationBar()->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(&window) && (!rightmost || button->x() > rightmost->x()))
                rightmost = button;
        }
        return rightmost;
    }
};

// Nobody signs in here. Both pages must still show their headings and empty sentences, and no
// community request may be sent.
TEST_F(ConnectionsTest, SignedOutShowsTheEmptyRowsOfBothPagesAndAsksNothing)
{
    open(KovaCommunityFollowViewController::FollowingPage);
    showPage(KovaCommunityFollowViewController::FollowersPage);

    EXPECT_EQ(connections->title(), QStringLiteral("Connections"));
    EXPECT_EQ(headerText(0, 0), QStringLiteral("Follow Requests"));
    EXPECT_EQ(headerText(0, 1), QStringLiteral("Following"));
    EXPECT_EQ(headerText(1, 1), QStringLiteral("Followers"));
    EXPECT_EQ(rowTexts(0, 0), QStringList{QStringLiteral("You have not sent any follow requests recently.")});
    EXPECT_EQ(rowTexts(0, 1), QStringList{QStringLiteral("You are not following anyone yet. Invite your friends or "
                                                         "search the community.")});
    EXPECT_EQ(rowTexts(1, 0), QStringList{QStringLiteral("You have not received any follow requests recently.")});
    EXPECT_EQ(rowTexts(1, 1), QStringList{QStringLiteral("No one is following you yet. Invite your friends to follow "
                                                         "you.")});
    EXPECT_TRUE(cellAt(1, 1, 0)->followButton()->isHidden());
    EXPECT_TRUE(communityRequests().isEmpty());

    // Every heading and empty-list sentence is whole, on both pages.
    for (int followType : {1, 0}) {
        // The followers page comes first because it is the one already shown, and the following
        // page is then shown again.
        showPage(followType);
        saveShot(followType == 0 ? QStringLiteral("connections-following-empty.png")
                                 : QStringLiteral("connections-followers-empty.png"));
        for (int section : {0, 1}) {
            SCOPED_TRACE(QString("page %1 section %2").arg(followType).arg(section).toStdString());
            QWidget *header = page(followType)->tableView()->headerViewForSection(section);
            QLabel *title = header ? header->findChild<QLabel *>() : nullptr;
            ASSERT_TRUE(title);
            // A label narrower than its text would be cut off, and one whose right edge lies
            // beyond the header would be clipped by it. Both are checked, because either can
            // happen without the other.
            EXPECT_GE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()));
            EXPECT_LE(title->mapTo(header, QPoint(title->width(), 0)).x(), header->width());
            QLabel *sentence = cellAt(followType, section, 0)->nameLabel();
            // The sentence wraps, so its needed height is measured at the label's actual width and
            // compared with the height the label was given.
            const QSizeF needed =
                platform::ui::FontMetrics::sizeOfText(sentence->text(), sentence->font(), sentence->width());
            EXPECT_GE(sentence->height(), needed.height()) << qPrintable(sentence->text());
        }
    }
}

// Puts one member in each of the four sections: 61 was asked by the user, 62 is followed, 63 asks
// the user, and 64 follows. A member showing up in the wrong section changes two of the compared
// lists.
TEST_F(ConnectionsTest, PagesListRequestsAndConnectionsLoadingOnceEach)
{
    addMember(61, QStringLiteral("Ada Asked"), false);
    addMember(62, QStringLiteral("Ben Followed"));
    addMember(63, QStringLiteral("Cat Asking"));
    addMember(64, QStringLiteral("Dov Follower"));
    community.setFollow(kMe, 61, 2);
    community.setFollow(kMe, 62, 1);
    community.setFollow(63, kMe, 2);
    community.setFollow(64, kMe, 1);
    signIn();

    open(KovaCommunityFollowViewController::FollowingPage);
    EXPECT_EQ(rowTexts(0, 0), QStringList{QStringLiteral("Ada Asked")});
    EXPECT_EQ(cellAt(0, 0, 0)->followButton()->currentTitle(), QStringLiteral("Requested"));
    EXPECT_EQ(rowTexts(0, 1), QStringList{QStringLiteral("Ben Followed")});
    EXPECT_EQ(cellAt(0, 1, 0)->followButton()->currentTitle(), QStringLiteral("Following"));
    QImage shot = saveShot(QStringLiteral("connections-following.png"));
    // "Requested" and "Following" stand apart from their icons.
    EXPECT_GE(iconTitleGap(shot, cellAt(0, 0, 0)->followButton()), kIconTitleGap);
    EXPECT_GE(iconTitleGap(shot, cellAt(0, 1, 0)->followButton()), kIconTitleGap);
    // The section strip under the screen's bar and title strip.
    const QPoint stripTop = page(0)->tableView()->mapTo(&window, QPoint(200, 5));
    EXPECT_EQ(shot.pixelColor(stripTop), QColor(Qt::white));

    showPage(KovaCommunityFollowViewController::FollowersPage);
    EXPECT_EQ(rowTexts(1, 0), QStringList{QStringLiteral("Cat Asking")});
    EXPECT_FALSE(cellAt(1, 0, 0)->acceptButton()->isHidden());
    EXPECT_FALSE(cellAt(1, 0, 0)->rejectButton()->isHidden());
    // An incoming request shows accept and reject in place of the follow button.
    EXPECT_TRUE(cellAt(1, 0, 0)->followButton()->isHidden());
    EXPECT_EQ(rowTexts(1, 1), QStringList{QStringLiteral("Dov Follower")});
    // The title tells how the user stands towards the member, not the reverse. Dov follows the
    // user but is not followed back, so his button offers "Follow".
    EXPECT_EQ(cellAt(1, 1, 0)->followButton()->currentTitle(), QStringLiteral("Follow"));
    saveShot(QStringLiteral("connections-followers.png"));

    // Opening the screen and the three page changes show each page twice. Two loads in total mean
    // that going back to a page uses the rows it already has.
    showPage(KovaCommunityFollowViewController::FollowingPage);
    showPage(KovaCommunityFollowViewController::FollowersPage);
    const auto loads = requestsTo(QStringLiteral("/fitness/findUsersForConnections"));
    ASSERT_EQ(loads.size(), 2);
}

// One follow action from a row: how the member stands first, the button
// pressed, the request it sends, and the row afterwards (the follow
// button's title; empty: the section shows its empty row). Only the
// changed row is reloaded, with a fade; a block reloads the whole list.
enum class Press { Follow, ConfirmUnfollow, Accept, Reject };
// One case of the action test. `page` and `section` locate the row and must agree with the two
// states, or the cell found there has no user and the test stops.
struct FollowActionRow
{
    const char *name;
    int page;
    bool isPublic;
    // Follow states before the press: 0 for none, 1 for following, 2 for requested. A request the
    // user sent is listed on page 0, one the user received on page 1.
    int meToThem;
    int themToMe;
    int section;
    Press press;
    QString path;
    QString titleAfter;
    QString event;
    // False for a block, which reloads the whole list, so no single row is left fading.
    bool rowFades = true;
};

// Adds the case parameter to the screen fixture. WithParamInterface is used because the fixture
// already brings the test base class, which TestWithParam would add a second time.
class ConnectionActions : public ConnectionsTest, public ::testing::WithParamInterface<FollowActionRow>
{
};

// Sets up the two follow states, presses the button and checks the request, the event and the row
// that results. Exactly one request may be sent, so the new row state has to come from the screen
// itself and not from loading the list again.
TEST_P(ConnectionActions, SendOneRequestAndChangeTheRowLocally)
{
    const FollowActionRow &row = GetParam();
    addMember(71, QStringLiteral("Eli"), row.isPublic);
    // A state of 0 means there is no link, so none is created.
    if (row.meToThem)
        community.setFollow(kMe, 71, row.meToThem);
    if (row.themToMe)
        community.setFollow(71, kMe, row.themToMe);
    signIn();
    open(row.page);
    // Drops the requests and events caused by signing in and opening. Otherwise the list load
    // would be counted as well, and the wait for an event below could end at once.
    apiService.clearRequests();
    events.clear();

    RowCell *cell = cellAt(row.page, row.section, 0);
    ASSERT_TRUE(cell && cell->user());
    switch (row.press) {
    case Press::Follow:
        click(cell->followButton());
        break;
    case Press::ConfirmUnfollow:
        click(cell->followButton());
        // Unfollowing sends nothing until it is confirmed in the sheet. The other three presses
        // act at once.
        ASSERT_TRUE(shownSheet());
        EXPECT_EQ(shownSheet()->title(), QStringLiteral("If you change your mind, you’ll have to request to follow Eli "
                                                        "and be approved again."));
        chooseInSheet(QStringLiteral("Unfollow"));
        break;
    case Press::Accept:
        click(cell->acceptButton());
        break;
    case Press::Reject:
        click(cell->rejectButton());
        break;
    }
    ASSERT_TRUE(settleUntil([&] { return !events.isEmpty(); }));
    // Looked at before settle(), which gives a running fade time to finish.
    EXPECT_EQ(page(row.page)->tableView()->fadingRowViews().size(), row.rowFades ? 1 : 0);
    settle();

    const auto sent = communityRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().path, row.path);
    // The endpoint takes a list of ids even for a single member.
    EXPECT_EQ(bodyOf(sent.first()).value(QStringLiteral("userIds")).toList(), QVariantList{71});
    EXPECT_EQ(events.last().name, row.event);
    // Fetched again, because reloading the row may have replaced the cell that was pressed.
    RowCell *after = cellAt(row.page, row.section, 0);
    if (row.titleAfter.isEmpty()) {
        EXPECT_TRUE(after->showEmpty());
        EXPECT_EQ(after->nameLabel()->text(), RowCell::emptyText(row.page, row.section));
    } else {
        EXPECT_EQ(after->nameLabel()->text(), QStringLiteral("Eli"));
        EXPECT_FALSE(after->followButton()->isHidden());
        EXPECT_EQ(after->followButton()->currentTitle(), row.titleAfter);
    }
}

// Following a public member gives "Following" at once, while a private one gives "Requested".
// Approving a request leaves the row in place with "Follow", since the user does not follow that
// member yet, and this is the same for public and private members. Rejecting sends a block without
// a sheet; as Eli was the only request, the section falls back to its empty row, which the empty
// title stands for.
INSTANTIATE_TEST_SUITE_P(
    States, ConnectionActions,
    ::testing::Values(
        FollowActionRow{"FollowBackPublic", 1, true, 0, 1, 1, Press::Follow, "/fitness/followUsers", "Following",
                        "BUDDY_FOLLOWED"},
        FollowActionRow{"FollowBackPrivate", 1, false, 0, 1, 1, Press::Follow, "/fitness/followUsers", "Requested",
                        "BUDDY_FOLLOWED"},
        FollowActionRow{"UnfollowPublic", 0, true, 1, 0, 1, Press::ConfirmUnfollow, "/fitness/unfollowUsers", "Follow",
                        "BUDDY_UNFOLLOWED"},
        FollowActionRow{"WithdrawPrivateRequest", 0, false, 2, 0, 0, Press::ConfirmUnfollow, "/fitness/unfollowUsers",
                        "Follow", "BUDDY_UNFOLLOWED"},
        FollowActionRow{"ApprovePublic", 1, true, 0, 2, 0, Press::Accept, "/fitness/approveFollowRequests", "Follow",
                        "BUDDY_APPROVED"},
        FollowActionRow{"ApprovePrivate", 1, false, 0, 2, 0, Press::Accept, "/fitness/approveFollowRequests", "Follow",
                        "BUDDY_APPROVED"},
        FollowActionRow{"RejectBlocksWithoutAsking", 1, true, 0, 2, 0, Press::Reject, "/fitness/blockUsers", "",
                        "BUDDY_BLOCKED", false}),
    [](const ::testing::TestParamInfo<FollowActionRow> &info) { return std::string(info.param.name); });

// A tap on the row itself, away from its buttons, opens the block sheet. After the block the only
// follower is gone, so the section must show its empty row, and the fake community must hold no
// follow from 81 to the user.
TEST_F(ConnectionsTest, TappingAFollowerOffersBlockAndTheLastBlockLeavesTheEmptyRow)
{
    addMember(81, QStringLiteral("Fin Follower"));
    community.setFollow(81, kMe, 1);
    signIn();
    open(KovaCommunityFollowViewController::FollowersPage);
    apiService.clearRequests();

    RowCell *cell = cellAt(1, 1, 0);
    ASSERT_TRUE(cell && cell->user());
    // The name area, not a button.
    QTest::mouseClick(cell->nameLabel(), Qt::LeftButton, {}, QPoint(10, 25));
    settle();
    ASSERT_TRUE(shownSheet());
    EXPECT_EQ(shownSheet()->title(), QStringLiteral("Are you sure? To follow you again, Fin Follower would have to send "
                                                    "you a follow request and you would have to approve."));
    chooseInSheet(QStringLiteral("Block User"));
    // The cell is looked up anew on every poll, because the reload may replace it.
    ASSERT_TRUE(settleUntil([this] { return cellAt(1, 1, 0)->showEmpty(); }));
    const auto sent = requestsTo(QStringLiteral("/fitness/blockUsers"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(bodyOf(sent.first()).value(QStringLiteral("userIds")).toList(), QVariantList{81});
    EXPECT_EQ(community.followState(81, kMe), 0);
}

// The finder has to be registered before it is asked for. The factory returns the same instance
// that the test holds, so the controller on top can be compared by pointer. The colour reaches it
// as a property by name, which works for a plain controller that has no such member.
TEST_F(ConnectionsTest, AddFriendsOpensTheRegisteredFinderWithTheTrainerColour)
{
    auto finder = std::make_shared<platform::ui::ViewController>();
    platform::ui::StoryboardRegistry::shared().registerController(
        KovaCommunityConnectionsViewController::kConnectFriendsStoryboard,
        KovaCommunityConnectionsViewController::kConnectFriendsIdentifier, [finder] { return finder; });
    open(KovaCommunityFollowViewController::FollowersPage);
    EXPECT_EQ(connections->segmentViewController()->selectedIndex(), 1);

    click(rightBarButton());
    EXPECT_EQ(navigation->topViewController(), finder.get());
    EXPECT_EQ(finder->property("trainerColor").value<QColor>(), connections->trainerNavColor());
}

// The fault is scripted before the screen opens, because opening starts the load. The alert shows
// the screen's own sentence and not the "No" given with the fault, and the rows stay at their
// empty text.
TEST_F(ConnectionsTest, ARefusedListAlertsAndKeepsTheEmptyRows)
{
    signIn();
    community.scriptFault(QStringLiteral("/fitness/findUsersForConnections"), CommunityEndpoints::Fault::Refuse, 1,
                          QStringLiteral("No"));
    open(KovaCommunityFollowViewController::FollowingPage);
    ASSERT_TRUE(settleUntil([] { return !alertsTitled(QStringLiteral("Service Problem")).isEmpty(); }));
    EXPECT_EQ(alertsTitled(QStringLiteral("Service Problem")).first()->message(),
              QStringLiteral("Cannot fetch userslist request. Please try again later."));
    EXPECT_TRUE(cellAt(0, 1, 0)->showEmpty());
}

} // namespace
} // namespace kova::test
