#include "tests/app/features/community/screens/CommunityScreenTestSupport.h"
#include "tests/support/PressAtPlace.h"

#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/community/CommunityNetworkHelper.h"
#include "app/features/community/friends/KovaCommunityConnectionsViewController.h"
#include "app/features/community/screens/KovaCommunityProfileViewController.h"
#include "tests/support/KeysAtWindow.h"

#include <QAccessible>
#include "app/features/community/screens/KovaNumberInfoButton.h"
#include "app/features/community/screens/BadgePostCell.h"
#include "app/features/community/screens/BuddyViewController.h"
#include "app/features/community/screens/ImagePostCell.h"
#include "app/features/community/screens/KovaCommunityFeedViewController.h"
#include "app/features/community/screens/KovaCommunityHeaderView.h"
#include "app/features/community/screens/KovaCommunityNewsListViewController.h"
#include "app/features/community/screens/KovaCommunityNotLoginTableViewCell.h"
#include "app/features/community/screens/KovaSigninHeaderView.h"
#include "app/features/community/screens/WorkoutPostCell.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/KOVATabBar.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/widgets/SegmentedViewController.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "platform/views/KeyboardControl.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>
#include <QWindow>

// Every screen this program renders (the community screens and the
// Community tab) is held to the keyboard and screen reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

using namespace kova::test;

namespace {

// The running tab bar of the app, reached by taps: tests open the
// Community tab through its tab button. The educational panel counts as
// seen unless a test says otherwise, and both unread counters start at 0.
class CommunityTabTest : public CommunityScreenTest
{
protected:
    std::unique_ptr<AppShell> shell;

    void SetUp() override
    {
        CommunityScreenTest::SetUp();
        window.hide();
        UserDefaultsExtension::saveIsViewedBuddies(true);
        setCounters(0, 0);
    }
    void TearDown() override
    {
        if (shell) {
            shell->tabBarController()->dismissViewControllerAnimated(false);
            settle();
            for (auto *alert : platform::ui::AlertView::visibleAlerts())
                alert->dismissWithClickedButtonIndex(0, false);
            shell.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        setCounters(0, 0);
        CommunityScreenTest::TearDown();
    }

    static void setCounters(int news, int buddies)
    {
        auto &defaults = platform::UserDefaults::standard();
        defaults.setInteger(news, kovaAppDelegate::kNewsItemAlertKey);
        defaults.setInteger(buddies, kovaAppDelegate::kBuddyMessageArrayKey);
        defaults.synchronize();
    }

    // The app's window on the Workout tab, then a tap on the Community tab;
    // waits for the Articles page's first read.
    BuddyViewController *openTab()
    {
        shell = std::make_unique<AppShell>();
        shell->window().resize(platform::ui::Window::designSize());
        shell->window().makeKeyAndVisible();
        settle();
        tap(shell->tabBar()->buttonAt(TabRoots::CommunityTab));
        settle();
        BuddyViewController *tab = buddy();
        EXPECT_TRUE(tab);
        if (tab) {
            EXPECT_TRUE(settleUntil([&] { return !feed(KovaCommunityAPIManager::Articles)->tableView()->isRefreshing(); }));
            settle();
        }
        return tab;
    }
    // The same without waiting for the first read.
    BuddyViewController *openTabWithoutWaiting()
    {
        shell = std::make_unique<AppShell>();
        shell->window().resize(platform::ui::Window::designSize());
        shell->window().makeKeyAndVisible();
        settle();
        tap(shell->tabBar()->buttonAt(TabRoots::CommunityTab));
        settle();
        return buddy();
    }
    platform::ui::NavigationController *communityNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(
            shell->tabBarController()->viewControllers().value(TabRoots::CommunityTab));
    }
    BuddyViewController *buddy() const
    {
        return qobject_cast<BuddyViewController *>(communityNavigation()->viewControllers().value(0));
    }
    KovaCommunityFeedViewController *feed(int feedType) const { return buddy()->feedPage(feedType); }
    platform::ui::NavigationBar *bar() const { return communityNavigation()->navigationBar(); }

    // Taps the title of page `index` (Articles, Friends, Public) in the
    // pager's strip and waits for that page's read.
    void showPage(int index)
    {
        TitleStripControl *strip = buddy()->segmentViewController()->segmentedControl();
        tap(strip, QPoint(int(strip->width() * (index + 0.5) / 3), strip->height() / 2));
        settle();
        auto *page = qobject_cast<KovaCommunityFeedViewController *>(
            buddy()->segmentViewController()->currentViewController());
        ASSERT_TRUE(page);
        ASSERT_TRUE(settleUntil([&] { return !page->tableView()->isRefreshing(); }));
        settle();
    }

    // Turns the mouse wheel over `view` to scroll its content by `dy` points.
    static void scrollBy(QWidget *view, int dy)
    {
        const QPointF at = view->rect().center();
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(0, -dy), QPoint(0, -dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    }

    static QList<qint64> postIdsOf(const KovaCommunityFeedViewController *page)
    {
        QList<qint64> ids;
        for (int row = 0; row < page->dataArray().size(); ++row) {
            if (const auto post = page->postAtRow(row))
                ids << post->postId.toLongLong();
        }
        return ids;
    }
    static QString markerOf(const KovaCommunityFeedViewController *page)
    {
        if (page->dataArray().size() != 1)
            return QString();
        const CommunityRow row = page->dataArray().first();
        const auto *text = std::get_if<QString>(&row);
        return text ? *text : QString();
    }

    QImage shellShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_COMMUNITY_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(shell->window(), path);
    }
    static QColor pixelAt(const QImage &shot, QPoint point)
    {
        const double scale = shot.devicePixelRatio();
        return shot.pixelColor(int(point.x() * scale), int(point.y() * scale));
    }

    // A finger pressed on `table` 30 points below its top, dragged 240
    // points down through the window (the clock moving between the moves,
    // so the drag has a speed) and held there.
    void pressAndPullDown(platform::ui::ScrollView *table)
    {
        QWindow *handle = shell->window().windowHandle();
        const QPoint from = table->mapTo(&shell->window(), QPoint(table->width() - 12, 30));
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 12; ++step) {
            clock.clock.advance(0.02);
            QTest::mouseMove(handle, from + QPoint(0, 20 * step));
        }
    }
    void releasePull(platform::ui::ScrollView *table)
    {
        const QPoint to = table->mapTo(&shell->window(), QPoint(table->width() - 12, 270));
        QTest::mouseRelease(shell->window().windowHandle(), Qt::LeftButton, {}, to);
    }
    // Clicks the author's name of the feed's first row where the window
    // shows it.
    ::testing::AssertionResult tapFirstAuthor(KovaCommunityFeedViewController *page)
    {
        auto *cell = qobject_cast<PostCell *>(page->tableView()->cellForRowAtIndexPath({0, 0}));
        if (!cell || !cell->isVisible())
            return ::testing::AssertionFailure() << "the first row is not in sight";
        TapLinkLabel *name = cell->displayNameLbl();
        const auto point = pointOnLink(name, [](const TapLinkLabel::Link &link) {
            return link.linkType == TapLinkLabel::TappableText;
        });
        if (!point)
            return ::testing::AssertionFailure() << "no name to tap";
        const QPoint inWindow = name->mapTo(&shell->window(), *point);
        QWidget *top = shell->window().childAt(inWindow);
        if (top != name)
            return ::testing::AssertionFailure() << "the name is covered by " << qPrintable(describeWidget(top));
        QTest::mouseClick(shell->window().windowHandle(), Qt::LeftButton, {}, inWindow);
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// Signed out: the sign-in header under the bar, Articles read on the
// signed-out path, and Friends showing the sign-in row without a request.
TEST_F(CommunityTabTest, SignedOutTheTabReadsArticlesAndFriendsAsksToSignIn)
{
    community.addPost(CommunityEndpoints::kHouseAccountId, FeedPostData::kBadge, QStringLiteral("Welcome"), start);
    BuddyViewController *tab = openTab();
    ASSERT_TRUE(tab);

    EXPECT_EQ(bar()->titleLabel()->text(), BuddyViewController::kTitle);
    ASSERT_EQ(tab->customHeaderView(), tab->signInView());
    EXPECT_EQ(tab->signInView()->geometry(), QRect(0, 44, 320, 120));
    EXPECT_EQ(tab->segmentViewController()->view()->y(), 164);
    const auto articles = requestsTo(CommunityNetworkHelper::kCommunityFeedSignedOutPath);
    ASSERT_EQ(articles.size(), 1);
    EXPECT_EQ(bodyOf(articles.first()).value(QStringLiteral("visibility")), QStringLiteral("ARTICLES"));
    EXPECT_TRUE(requestsTo(CommunityNetworkHelper::kCommunityFeedPath).isEmpty());
    EXPECT_EQ(postIdsOf(feed(KovaCommunityAPIManager::Articles)).size(), 1);

    const QImage shot = shellShot(QStringLiteral("tab_signed_out.png"));
    // The white "Sign In" outline and title sit on the trainer's backdrop,
    // and the see-through bar shows no hairline.
    const QRect button(tab->signInView()->signinButton()->mapTo(&shell->window(), QPoint(0, 0)),
                       tab->signInView()->signinButton()->size());
    EXPECT_GT(pixelAt(shot, button.center()).lightness(), 200);

    const int feedRequests = int(apiService.requests().size());
    showPage(1);
    KovaCommunityFeedViewController *friends = feed(KovaCommunityAPIManager::Friends);
    EXPECT_EQ(markerOf(friends), KovaCommunityFeedViewController::kNotLogin);
    EXPECT_EQ(int(apiService.requests().size()), feedRequests);
    EXPECT_TRUE(qobject_cast<KovaCommunityNotLoginTableViewCell *>(friends->tableView()->cellForRowAtIndexPath({0, 0})));

    // Signed out, the news button starts the sign-in and nothing else.
    const int signIns = signInStarts;
    tap(bar()->leftButton());
    settle();
    EXPECT_EQ(signInStarts, signIns + 1);
    EXPECT_EQ(communityNavigation()->topViewController(), tab);
}

// Signed in: the user's header, and posts of three kinds in their cells.
TEST_F(CommunityTabTest, SignedInTheTabShowsTheUsersHeaderAndThreeKindsOfPost)
{
    signIn();
    const QString picture = apiService.baseUrl() + CommunityEndpoints::picturePath(CommunityEndpoints::Picture::Png);
    const qint64 house = CommunityEndpoints::kHouseAccountId;
    community.addPost(house, FeedPostData::kImageAndLink, QStringLiteral("Ten tips for your first 5K"), start.addSecs(-120),
                      {{"imageAndLink", QVariantMap{{"imageUrl", picture}, {"targetUrl", "https://kova.example/tips"}}}});
    community.addPost(house, FeedPostData::kBadge, QStringLiteral("Week one done!"), start.addSecs(-60),
                      {{"imageAndLink", QVariantMap{{"imageUrl", picture}}}});
    community.addPost(house, FeedPostData::kEnduranceWorkout, QStringLiteral("Felt strong today"), start,
                      {{"workoutSummary", QVariantMap{{"distance", 5000.0}, {"duration", 1800000}, {"pace", 0.36},
                                                      {"workoutId", 9}, {"workoutName", "Week 1 Day 1"}}}});
    BuddyViewController *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(settleUntil([&] { return tab->userSummary() != nullptr; }));
    settle();

    ASSERT_EQ(tab->customHeaderView(), tab->headerView());
    EXPECT_EQ(tab->headerView()->geometry(), QRect(0, 44, 320, 156));
    EXPECT_TRUE(tab->headerView()->isVisible());
    EXPECT_FALSE(tab->signInView()->isVisible());
    EXPECT_EQ(tab->segmentViewController()->view()->y(), 200);
    EXPECT_EQ(requestsTo(CommunityNetworkHelper::kUserSummaryPath).size(), 1);
    // The counters show under the name, though made after the header showed.
    for (KovaNumberInfoButton *counter : {tab->headerView()->postsButton(), tab->headerView()->followersButton()}) {
        EXPECT_TRUE(counter->isVisible());
        EXPECT_TRUE(counter->numLabel()->isVisible());
        EXPECT_LE(counter->geometry().bottom(), BuddyViewController::kProfileHeaderHeight);
    }

    auto *table = feed(KovaCommunityAPIManager::Articles)->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    auto *workout = qobject_cast<WorkoutPostCell *>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(workout);
    EXPECT_EQ(workout->workoutNameLabel()->text(), QStringLiteral("Week 1 Day 1"));
    const QImage shot = shellShot(QStringLiteral("tab_signed_in.png"));
    // The first card is white under the header and the strip.
    const QPoint card = workout->mapTo(&shell->window(), workout->bgView()->geometry().topRight() + QPoint(-20, 20));
    EXPECT_GT(card.y(), 200 + SegmentedViewController::kStripHeight);
    EXPECT_EQ(pixelAt(shot, card), QColor(Qt::white));
    // The counters' numbers are white on the backdrop.
    QLabel *number = tab->headerView()->postsButton()->numLabel();
    const QRect numberRect(number->mapTo(&shell->window(), QPoint(0, 0)), number->size());
    int whitePixels = 0;
    for (int y = numberRect.top(); y <= numberRect.bottom(); ++y) {
        for (int x = numberRect.left(); x <= numberRect.right(); ++x)
            whitePixels += pixelAt(shot, QPoint(x, y)).lightness() > 230 ? 1 : 0;
    }
    EXPECT_GT(whitePixels, 5);

    // Scrolled, the header tucks under the bar and the other kinds show.
    scrollBy(table, 156);
    scrollBy(table, 150);
    settle();
    EXPECT_EQ(tab->headerView()->y(), 44 - 156);
    auto *badge = qobject_cast<BadgePostCell *>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(badge);
    ASSERT_TRUE(settleUntil([&] { return badge->postImageView()->image().bitmap().width() == 60; }));
    table->scrollToRowAtIndexPath({0, 2}, platform::ui::TableViewScrollPosition::Bottom, false);
    settle();
    EXPECT_TRUE(qobject_cast<ImagePostCell *>(table->cellForRowAtIndexPath({0, 2})));
    const QImage scrolled = shellShot(QStringLiteral("tab_signed_in_scrolled.png"));
    // The bar is drawn in the trainer's header colour once the header is tucked away.
    const QColor navHeader = TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor();
    EXPECT_EQ(pixelAt(scrolled, QPoint(160, 2)).rgb(), navHeader.rgb());
}

// A feed's scroll first moves the header up (the table stays put) until it
// is tucked under the bar, while the bar's background fades in; the
// opacity is applied again when the tab shows after another screen.
// Signed in, but the user's record not yet read (as just after the sign-in
// page): the header shows before the summary brings the picture and name,
// and they show when it does.
TEST_F(CommunityTabTest, ThePictureAndNameShowWhenTheSummaryComesAfterTheHeader)
{
    restoreSignedIn();
    ASSERT_FALSE(manager.loggedInUser());
    apiService.clearRequests();
    BuddyViewController *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(settleUntil([&] { return tab->userSummary() != nullptr; }));
    settle();

    ASSERT_EQ(tab->customHeaderView(), tab->headerView());
    KovaCommunityHeaderView *header = tab->headerView();
    EXPECT_TRUE(header->isVisible());
    EXPECT_TRUE(header->headerImageView()->isVisible());
    EXPECT_TRUE(header->nameLabel()->isVisible());
    EXPECT_EQ(header->nameLabel()->text(), QStringLiteral("annlee"));
    EXPECT_TRUE(header->postsButton()->isVisible());
    shellShot(QStringLiteral("tab_summary_after_header.png"));
}

TEST_F(CommunityTabTest, TheHeaderCollapsesWithTheFeedAndTheBarFadesIn)
{
    signIn();
    addPosts(CommunityEndpoints::kHouseAccountId, 20);
    BuddyViewController *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(settleUntil([&] { return tab->userSummary() != nullptr; }));
    auto *table = feed(KovaCommunityAPIManager::Articles)->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 20);
    auto barAlpha = [&] { return bar()->standardAppearance().backgroundImage.toImage().pixelColor(0, 0).alphaF(); };
    EXPECT_DOUBLE_EQ(tab->oldNavigationbarAlpha(), 0);
    EXPECT_NEAR(barAlpha(), 0, 0.01);

    scrollBy(table, 50);
    EXPECT_EQ(tab->headerView()->y(), 44 - 50);
    EXPECT_EQ(table->contentOffset(), QPointF(0, 0)) << "part-way, the table does not scroll";
    EXPECT_NEAR(tab->oldNavigationbarAlpha(), 50.0 / 156, 1e-9);
    EXPECT_NEAR(barAlpha(), 50.0 / 156, 0.01);
    EXPECT_EQ(tab->segmentViewController()->view()->y(), 44 - 50 + 156);

    scrollBy(table, 300);
    EXPECT_EQ(tab->headerView()->y(), 44 - 156) << "clamped: its bottom meets the bar";
    EXPECT_DOUBLE_EQ(tab->oldNavigationbarAlpha(), 1);
    EXPECT_NEAR(barAlpha(), 1, 0.01);
    TitleStripControl *strip = tab->segmentViewController()->segmentedControl();
    EXPECT_TRUE(strip->autoFillBackground());
    EXPECT_EQ(strip->palette().color(QPalette::Window),
              TrainerManager::sharedManager().currentTrainer()->navHeaderBackgroundColor());
    scrollBy(table, 100);
    EXPECT_EQ(tab->headerView()->y(), 44 - 156);
    EXPECT_GT(table->contentOffset().y(), 0) << "collapsed, the table scrolls itself";

    // A pushed screen wears the app's bar; back on the tab, the tab's
    // opacity is applied again.
    communityNavigation()->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    settle();
    EXPECT_EQ(bar()->standardAppearance().backgroundImage.toImage(),
              platform::ui::NavigationBar::globalStandardAppearance().backgroundImage.toImage());
    communityNavigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(settleUntil([&] { return !table->isRefreshing(); }));
    settle();
    EXPECT_NEAR(barAlpha(), tab->oldNavigationbarAlpha(), 0.01);
    EXPECT_NEAR(tab->oldNavigationbarAlpha(), std::abs(tab->headerView()->y() - 44) / 156.0, 1e-9);
    EXPECT_GT(tab->oldNavigationbarAlpha(), 0);
}

// The header's counters open the user's posts, followers and followings.
TEST_F(CommunityTabTest, TheHeaderCountersOpenTheUsersOwnScreens)
{
    signIn();
    BuddyViewController *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(settleUntil([&] { return tab->userSummary() != nullptr; }));
    settle();

    tap(tab->headerView()->postsButton());
    settle();
    auto *posts = qobject_cast<KovaCommunityProfileViewController *>(communityNavigation()->topViewController());
    ASSERT_TRUE(posts);
    EXPECT_EQ(posts->userId(), CommunityEndpoints::kDefaultUserId);
    EXPECT_EQ(posts->navigationTitle(), KovaCommunityProfileViewController::kMyPostsTitle);
    EXPECT_TRUE(posts->hidesBottomBarWhenPushed());
    EXPECT_EQ(tab->navigationItem().backButtonTitle(), QStringLiteral("Back"));
    communityNavigation()->popViewControllerAnimated(false);
    settle();

    struct Case
    {
        const char *name;
        int followType;
    };
    for (const Case &c : {Case{"Followers", 1}, Case{"Followings", 0}}) {
        SCOPED_TRACE(c.name);
        tap(c.followType == 1 ? tab->headerView()->followersButton() : tab->headerView()->followingsButton());
        settle();
        auto *connections =
            qobject_cast<KovaCommunityConnectionsViewController *>(communityNavigation()->topViewController());
        ASSERT_TRUE(connections);
        EXPECT_EQ(connections->followType(), c.followType);
        communityNavigation()->popViewControllerAnimated(false);
        settle();
    }
}

// Offline, the tab says so once, with the feed's words, each time it is
// opened; the header's summary adds no second alert.
TEST_F(CommunityTabTest, OfflineTheTabAlertsOnce)
{
    signIn();
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    BuddyViewController *tab = openTab();
    ASSERT_TRUE(tab);
    settle();
    const auto opened = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first()->title(), KovaCommunityFeedViewController::kNoNetworkTitle);
    dismissAlerts();

    tap(shell->tabBar()->buttonAt(TabRoots::WorkoutTab));
    settle();
    tap(shell->tabBar()->buttonAt(TabRoots::CommunityTab));
    settle();
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1) << "again on the next visit";
}

// The news button's badge shows unread news at x 41; offline a tap only
// alerts, online it clears both counters and opens the news list.
TEST_F(CommunityTabTest, TheNewsBadgeShowsUnreadNewsAndOpeningTheNewsClearsBothCounters)
{
    signIn();
    setCounters(3, 2);
    BuddyViewController *tab = openTab();
    ASSERT_TRUE(tab);
    QLabel *badge = bar()->leftBadgeLabel();
    ASSERT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->text(), QStringLiteral("3"));
    EXPECT_EQ(badge->pos() - bar()->leftButton()->pos(), QPoint(41, 0));
    EXPECT_EQ(tab->navigationItem().leftBarButtonItem()->badgeBackgroundColor(), Global::defaultBadgeIconColor());
    EXPECT_EQ(tab->navigationItem().leftBarButtonItem()->badgePadding(), 5);

    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    tap(bar()->leftButton());
    settle();
    const auto offline = alertsTitled(BuddyViewController::kOfflineTitle);
    ASSERT_EQ(offline.size(), 1);
    EXPECT_EQ(offline.first()->message(), BuddyViewController::kOfflineNewsMessage);
    EXPECT_EQ(kovaAppDelegate::badgeCountForKey(kovaAppDelegate::kNewsItemAlertKey), 3);
    EXPECT_EQ(kovaAppDelegate::badgeCountForKey(kovaAppDelegate::kBuddyMessageArrayKey), 2);
    EXPECT_EQ(communityNavigation()->topViewController(), tab);
    dismissAlerts();

    platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
    communityNavigation()->tabBarItem().setBadgeValue(QStringLiteral("5"));
    tap(bar()->leftButton());
    settle();
    EXPECT_EQ(kovaAppDelegate::badgeCountForKey(kovaAppDelegate::kNewsItemAlertKey), 0);
    EXPECT_EQ(kovaAppDelegate::badgeCountForKey(kovaAppDelegate::kBuddyMessageArrayKey), 0);
    EXPECT_TRUE(communityNavigation()->tabBarItem().badgeValue().isEmpty()) << "the icon badges follow";
    auto *news = qobject_cast<KovaCommunityNewsListViewController *>(communityNavigation()->topViewController());
    ASSERT_TRUE(news);
    EXPECT_TRUE(news->hidesBottomBarWhenPushed());

    communityNavigation()->popViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(bar()->leftBadgeLabel()->isVisible()) << "no unread news, no badge";
}

// The panel that invites to connect with friends shows on the first visit
// only.
TEST_F(CommunityTabTest, TheEducationalPanelShowsOnTheFirstVisitOnly)
{
    UserDefaultsExtension::saveIsViewedBuddies(false);
    ASSERT_TRUE(openTab());
    auto *panel = qobject_cast<KovaEducationalPanelViewController *>(shell->tabBarController()->presentedViewController());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->educationalType(), EducationalPanelTypeConnectFriends);
    EXPECT_TRUE(UserDefaultsExtension::isViewedBuddies());
    tap(panel->dismissButton());
    ASSERT_TRUE(settleUntil([&] { return !shell->tabBarController()->presentedViewController(); }));

    tap(shell->tabBar()->buttonAt(TabRoots::LogTab));
    settle();
    tap(shell->tabBar()->buttonAt(TabRoots::CommunityTab));
    settle();
    EXPECT_FALSE(shell->tabBarController()->presentedViewController());

    // A later launch does not show it either.
    shell->tabBarController()->dismissViewControllerAnimated(false);
    shell.reset();
    ASSERT_TRUE(openTab());
    EXPECT_FALSE(shell->tabBarController()->presentedViewController());
}

// A post opened from row 3 of the Public feed and deleted there leaves
// exactly that row.
TEST_F(CommunityTabTest, DeletingThePostOpenedFromRow3RemovesExactlyThatPost)
{
    signIn();
    ASSERT_FALSE(loadUser());
    const QList<qint64> ids = addPosts(CommunityEndpoints::kDefaultUserId, 8);
    ASSERT_TRUE(openTab());
    showPage(2);
    KovaCommunityFeedViewController *publicFeed = feed(KovaCommunityAPIManager::Public);
    ASSERT_EQ(postIdsOf(publicFeed).size(), 8);
    const QList<qint64> before = postIdsOf(publicFeed);
    const qint64 row3 = before.at(3);

    auto *table = publicFeed->tableView();
    table->scrollToRowAtIndexPath({0, 3}, platform::ui::TableViewScrollPosition::Top, false);
    settle();
    auto *cell = qobject_cast<PostCell *>(table->cellForRowAtIndexPath({0, 3}));
    ASSERT_TRUE(cell);
    tap(cell->commentsButton());
    settle();
    auto *detail = qobject_cast<KovaPostDetailViewController *>(communityNavigation()->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(settleUntil([&] { return detail->feedPostData() != nullptr; }));
    EXPECT_EQ(detail->feedPostData()->postId.toLongLong(), row3);
    detail->deleteCurrentPost();
    ASSERT_TRUE(settleUntil([&] { return communityNavigation()->topViewController() == buddy(); }));
    settle();

    QList<qint64> expected = before;
    expected.removeAll(row3);
    EXPECT_FALSE(community.hasPost(row3));
    EXPECT_EQ(postIdsOf(publicFeed), expected);
    EXPECT_EQ(table->numberOfRowsInSection(0), 7);
}

// Friends, signed in: a pull held until the refresh's answer has come, then
// let go, puts the list back at its top with the spinner gone, whether the
// answer brought posts or a failure, and the author's name opens the
// profile again.
TEST_F(CommunityTabTest, APulledFriendsFeedComesBackToItsPlaceAfterTheAnswer)
{
    constexpr qint64 friendId = 50;
    signIn();
    community.addMember({friendId, QStringLiteral("Fay Friend")});
    community.setFollow(CommunityEndpoints::kDefaultUserId, friendId, 1);
    addPosts(friendId, 3);
    ASSERT_TRUE(openTab());
    ASSERT_TRUE(settleUntil([&] { return buddy()->userSummary() != nullptr; }));
    showPage(1);
    KovaCommunityFeedViewController *friends = feed(KovaCommunityAPIManager::Friends);
    RefreshTableView *table = friends->tableView();
    ASSERT_EQ(postIdsOf(friends).size(), 3);

    // Before any pull the name opens the profile.
    ASSERT_TRUE(tapFirstAuthor(friends));
    settle();
    ASSERT_NE(communityNavigation()->topViewController(), buddy());
    communityNavigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(settleUntil([&] { return !table->isRefreshing(); })) << "the page reads again as it shows";
    settle();
    dismissAlerts();

    struct Case
    {
        const char *name;
        bool fails;
    };
    for (const Case &c : {Case{"Posts", false}, Case{"Failure", true}}) {
        SCOPED_TRACE(c.name);
        if (c.fails)
            community.scriptFault(CommunityNetworkHelper::kCommunityFeedPath, CommunityEndpoints::Fault::Refuse, 1,
                                  QStringLiteral("Try later"));
        const auto feedReads = requestsTo(CommunityNetworkHelper::kCommunityFeedPath).size();
        int spinnerStarts = 0;
        const auto spinning = QObject::connect(table->refreshControl(), &platform::ui::RefreshControl::refreshingChanged,
                                               [&](bool refreshing) { spinnerStarts += refreshing ? 1 : 0; });
        pressAndPullDown(table);
        EXPECT_GE(spinnerStarts, 1) << "the spinner turns while the list refreshes";
        ASSERT_TRUE(settleUntil([&] {
            return requestsTo(CommunityNetworkHelper::kCommunityFeedPath).size() > feedReads && !table->isRefreshing();
        }));
        settle();
        releasePull(table);
        // Let go past the trigger point, the pull may read once more.
        ASSERT_TRUE(settleUntil([&] { return !table->refreshControl()->isRefreshing(); }));
        settle();
        EXPECT_EQ(table->contentOffset(), QPointF(0, 0)) << "the list is back in its place";
        EXPECT_FALSE(table->refreshControl()->isRefreshing());
        EXPECT_FALSE(table->isDragging());
        QObject::disconnect(spinning);
        shellShot(QStringLiteral("friends_after_pull_%1.png").arg(QString::fromLatin1(c.name).toLower()));
        dismissAlerts();
        EXPECT_EQ(postIdsOf(friends).size(), 3);

        ASSERT_TRUE(tapFirstAuthor(friends));
        settle();
        EXPECT_NE(communityNavigation()->topViewController(), buddy()) << "the name opens the profile";
        communityNavigation()->popViewControllerAnimated(false);
        ASSERT_TRUE(settleUntil([&] { return !table->isRefreshing(); }));
        settle();
        dismissAlerts();
    }
}

// Without a mouse: Tab reaches the feed, Return on a post's row opens the
// post, and Tab on into the row reaches the author's name, which Return
// opens as a click on it does.
TEST_F(CommunityTabTest, TheKeysOpenAPostAndItsAuthor)
{
    signIn();
    ASSERT_FALSE(loadUser());
    addPosts(CommunityEndpoints::kDefaultUserId, 3);
    ASSERT_TRUE(openTab());
    showPage(2);
    KovaCommunityFeedViewController *publicFeed = feed(KovaCommunityAPIManager::Public);
    ASSERT_EQ(postIdsOf(publicFeed).size(), 3);
    RefreshTableView *table = publicFeed->tableView();
    QWidget *window = &shell->window();

    ASSERT_TRUE(tabTo(table));
    auto *first = qobject_cast<PostCell *>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    for (int i = 0; i < 4 && !first->isHighlighted(); ++i)
        pressKey(window, Qt::Key_Down);
    ASSERT_TRUE(first->isHighlighted()) << "the keyboard is not on the first post";
    pressKey(window, Qt::Key_Return);
    settle();
    auto *detail = qobject_cast<KovaPostDetailViewController *>(communityNavigation()->topViewController());
    ASSERT_TRUE(detail) << "Return opened no post";
    ASSERT_TRUE(settleUntil([&] { return detail->feedPostData() != nullptr; }));
    EXPECT_EQ(detail->feedPostData()->postId.toLongLong(), postIdsOf(publicFeed).first());
    communityNavigation()->popViewControllerAnimated(false);
    settle();

    first = qobject_cast<PostCell *>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    TapLinkLabel *name = first->displayNameLbl();
    // The name's letters lie clear of the band its focus ring takes.
    const QImage plain = name->grab().toImage();
    int firstInk = plain.width();
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < firstInk; ++x)
            if (plain.pixelColor(x, y).alpha() > 128 && plain.pixelColor(x, y).lightness() < 128)
                firstInk = x;
    EXPECT_GE(firstInk / plain.devicePixelRatio(), 2 * platform::ui::KeyboardControl::kFocusRingWidth)
        << "the ring covers the name's first letter";
    ASSERT_TRUE(tabTo(name));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(name)->role(), QAccessible::Link);
    shellShot(QStringLiteral("keys_author_name.png"));
    pressKey(window, Qt::Key_Return);
    settle();
    EXPECT_NE(communityNavigation()->topViewController(), buddy()) << "Return on the name opened no profile";
}

// The service cannot be reached although the network can (every community
// call's connection drops): one "Network Problem" on entering (held while
// the first visit's panel covers the tab, so its heading is read, and shown
// as it closes), none when a screen presented over the tab (as the sign-in
// page is) closes, and one again on the next visit.
TEST_F(CommunityTabTest, AnUnreachableServiceAlertsOncePerVisit)
{
    UserDefaultsExtension::saveIsViewedBuddies(false);
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path.startsWith(QStringLiteral("/fitness")) || request.path.startsWith(QStringLiteral("/rest/fitness"))
                   ? LocalService::Fault::DropBeforeHandling
                   : LocalService::Fault::None;
    });
    ASSERT_TRUE(openTab());
    auto *panel = qobject_cast<KovaEducationalPanelViewController *>(shell->tabBarController()->presentedViewController());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(settleUntil([&] { return markerOf(feed(KovaCommunityAPIManager::Articles)) == KovaCommunityFeedViewController::kNotLoaded; }));
    settle();
    settle();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty()) << "an alert over the panel's heading";
    shellShot(QStringLiteral("tab_unreachable_entering.png"));

    EXPECT_TRUE(pressAtItsPlace(panel->dismissButton()));
    ASSERT_TRUE(settleUntil([] { return !platform::ui::AlertView::visibleAlerts().isEmpty(); }));
    settle();
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().first()->title(), QStringLiteral("Network Problem"));
    EXPECT_FALSE(shell->tabBarController()->presentedViewController());
    shellShot(QStringLiteral("tab_unreachable_after_got_it.png"));
    EXPECT_TRUE(pressAtItsPlace(platform::ui::AlertView::visibleAlerts().first()->buttonAtIndex(0)));
    settle();
    settle();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty()) << "a second alert";

    // A screen over the tab, closed again, as the sign-in page is.
    shell->tabBarController()->presentViewController(std::make_shared<platform::ui::ViewController>(), true);
    settle();
    shell->tabBarController()->dismissViewControllerAnimated(true);
    ASSERT_TRUE(settleUntil([&] { return !shell->tabBarController()->presentedViewController(); }));
    settle();
    settle();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty()) << "no third alert after a presented screen";
    const KovaCommunityFeedViewController *articles = feed(KovaCommunityAPIManager::Articles);
    EXPECT_EQ(markerOf(articles), KovaCommunityFeedViewController::kNotLoaded) << "the page still says why it is empty";
    shellShot(QStringLiteral("tab_unreachable_after_panel.png"));

    tap(shell->tabBar()->buttonAt(TabRoots::WorkoutTab));
    settle();
    tap(shell->tabBar()->buttonAt(TabRoots::CommunityTab));
    ASSERT_TRUE(settleUntil([] { return !platform::ui::AlertView::visibleAlerts().isEmpty(); }));
    settle();
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1) << "one again on the next visit";
}

// Signed in with a service that never answers: the feed and the user's
// summary both time out, and only one alert shows.
TEST_F(CommunityTabTest, AHangingServiceGivesOneAlertForTheFeedAndTheSummary)
{
    signIn();
    apiService.setHandler([this](const RecordedRequest &request) {
        ScriptedAnswer answer = community.answer(request).value_or(
            ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404));
        answer.hold = true;
        return answer;
    });
    ASSERT_TRUE(openTabWithoutWaiting());
    ASSERT_TRUE(settleUntil([&] { return requestsTo(CommunityNetworkHelper::kUserSummaryPath).size() == 1; }));
    for (int second = 0; second < 70 && platform::ui::AlertView::visibleAlerts().size() < 2; ++second)
        settle();
    settle();
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1);
    shellShot(QStringLiteral("tab_hanging_service.png"));
    apiService.releaseHeld();
}

namespace {

struct ClosedConnectionCase
{
    const char *name;
    QString path;

    friend void PrintTo(const ClosedConnectionCase &value, std::ostream *os) { *os << value.name; }
};

class CommunityTabClosedConnectionTest : public CommunityTabTest,
                                         public ::testing::WithParamInterface<ClosedConnectionCase>
{
};

} // namespace

// Signed in, a read of the tab meets a connection the service closes as the
// request comes, before reading it: what a server does to a kept-alive
// connection that stood idle to its limit just as the app sends on it (a
// slow machine opens the tab about that long after signing in). The read
// goes again on a new connection; the tab shows what it asked for, and
// nothing says the network failed.
TEST_P(CommunityTabClosedConnectionTest, AReadWhoseConnectionTheServiceClosedGoesAgainWithoutAnAlert)
{
    signIn();
    community.addPost(CommunityEndpoints::kHouseAccountId, FeedPostData::kBadge, QStringLiteral("Welcome"), start);
    community.scriptFault(GetParam().path, CommunityEndpoints::Fault::DropConnection);
    BuddyViewController *tab = openTab();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(settleUntil([&] {
        return tab->userSummary() != nullptr || !platform::ui::AlertView::visibleAlerts().isEmpty();
    }));
    settle();

    QStringList alerts;
    for (const auto *alert : platform::ui::AlertView::visibleAlerts())
        alerts << alert->title() + QStringLiteral(": ") + alert->message();
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join(QStringLiteral("; ")));
    EXPECT_EQ(postIdsOf(feed(KovaCommunityAPIManager::Articles)).size(), 1);
    EXPECT_TRUE(tab->userSummary());
    EXPECT_EQ(requestsTo(GetParam().path).size(), 2) << "closed unread, then answered";
}

INSTANTIATE_TEST_SUITE_P(
    Reads, CommunityTabClosedConnectionTest,
    ::testing::Values(ClosedConnectionCase{"ArticlesFeed", CommunityNetworkHelper::kCommunityFeedPath},
                      ClosedConnectionCase{"UserSummary", CommunityNetworkHelper::kUserSummaryPath}),
    [](const auto &info) { return std::string(info.param.name); });
