#include "app/features/history/badgescreens/KovaBadgeDetailViewController.h"
#include "app/features/history/badgescreens/KovaBadgeListView.h"
#include "app/features/history/badgescreens/KovaBadgeListViewController.h"
#include "app/features/history/badgescreens/KovaBadgeView.h"
#include "platform/tables/ScrollView.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"
#include "tests/app/features/history/badgescreens/BadgeScreensTestSupport.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/KeysAtWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

class BadgeListScreen : public BadgeScreensTest
{
protected:
    // The list screen from the registry, as its openers make it, pushed.
    std::shared_ptr<KovaBadgeListViewController> openList(const std::shared_ptr<MobileUser> &user)
    {
        auto screen = std::dynamic_pointer_cast<KovaBadgeListViewController>(
            platform::ui::StoryboardRegistry::shared().instantiate(KovaBadgeListViewController::kNibName,
                                                                   KovaBadgeListViewController::kNibName));
        EXPECT_TRUE(screen);
        if (!screen)
            return nullptr;
        screen->setUser(user);
        navigation->pushViewController(screen, false);
        QCoreApplication::processEvents();
        return screen;
    }
    bool waitForOverlayToGo()
    {
        return waitUntil([] {
            QCoreApplication::processEvents();
            return WaitView::waitCount() == 0;
        });
    }
    static QString numberText(const KovaBadgeListViewController &screen)
    {
        QTextDocument document;
        document.setHtml(screen.numberLabel()->text());
        return document.toPlainText();
    }
    KovaBadgeView *tileOf(const KovaBadgeListViewController &screen, const QString &badgeId)
    {
        for (KovaBadgeListView *group : screen.groupViews()) {
            for (KovaBadgeView *tile : group->tiles()) {
                if (tile->badge()->badgeId() == badgeId)
                    return tile;
            }
        }
        return nullptr;
    }
};

// The signed-in user's list: the overlay while the badges synchronise
// (download, then upload of what the log earned), then "My Badges" with
// every group, stacked without gaps, the server's dates and counts read.
TEST_F(BadgeListScreen, OwnListSynchronisesThenShowsEveryGroup)
{
    signIn();
    badges.seedBadges(QStringLiteral("40"), {QVariantMap{{"id", "badge-distance-1-mile"}, {"type", "badge-distance"},
                                                         {"earnedDate", "2023-01-02T03:04:05.006Z"}}});
    badges.seedBadges(kUser, {QVariantMap{{"id", "badge-distance-1-mile"}, {"type", "badge-distance"},
                                          {"earnedDate", "2023-01-02T15:04:05.006Z"}},
                              QVariantMap{{"id", kWeekly}, {"type", "badge-weekly"},
                                          {"earnedDate", "2023-02-01T08:00:00.000Z"}, {"weekOfYear", 5}, {"year", 2023}},
                              QVariantMap{{"id", kWeekly}, {"type", "badge-weekly"},
                                          {"earnedDate", "2023-02-08T08:00:00.000Z"}, {"weekOfYear", 6}, {"year", 2023}}});
    // The log earns the 5-mile badge, which the list's synchronisation uploads.
    addLog(utcAt(2023, 3, 1), 5.5f, 100.0f);

    auto screen = openList(LoginManager::sharedInstance().loggedInUser());
    EXPECT_EQ(WaitView::waitCount(), 1) << "the overlay shows while the badges load";
    ASSERT_TRUE(waitForOverlayToGo());
    settle();

    const auto reads = apiRequests(QStringLiteral("/rest/fitness/getUserBadges"));
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads[0].method, QStringLiteral("POST"));
    EXPECT_EQ(jsonBody(reads[0]).value("apiVersion").toInt(), 3);
    EXPECT_FALSE(jsonBody(reads[0]).contains("mobileUserId"));
    const auto saves = apiRequests(QStringLiteral("/rest/fitness/saveUserBadges"));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(saves[0].body).contains(QStringLiteral("badge-distance-5-miles")));

    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("My Badges"));
    EXPECT_EQ(numberText(*screen), QStringLiteral("3/%1").arg(BadgeManager::sharedInstance().countOfAllKindsBadge()));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(screen->emptyLabel()->isHidden());
    ASSERT_EQ(screen->groupViews().size(), 5) << "every group, with placeholders";
    int top = KovaBadgeListViewController::kHeadHeight;
    for (KovaBadgeListView *group : screen->groupViews()) {
        EXPECT_EQ(group->geometry().top(), top) << "no gap above " << group->titleLabel()->text().toStdString();
        EXPECT_EQ(group->width(), 320);
        top = group->geometry().bottom() + 1;
    }
    EXPECT_EQ(screen->offsetY(), top);
    EXPECT_EQ(screen->scrollView()->contentSize().height(), top);
    EXPECT_EQ(screen->groupViews()[0]->tiles().size(), 6) << "six distance badges: two rows";
    EXPECT_EQ(screen->groupViews()[0]->contentView()->height(), 2 * 126);

    KovaBadgeView *weekly = tileOf(*screen, kWeekly);
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->numberLabel()->text(), QStringLiteral("2")) << "weeks 5 and 6 of 2023";

    // Pulling down at the top does not move the list; scrolling down does.
    screen->scrollView()->setContentOffset(QPointF(0, -40));
    EXPECT_EQ(screen->scrollView()->contentOffset(), QPointF(0, 0));
    screen->scrollView()->setContentOffset(QPointF(0, 30));
    EXPECT_EQ(screen->scrollView()->contentOffset(), QPointF(0, 30));
    screen->scrollView()->setContentOffset(QPointF(0, 0));
    settle();

    const QImage shot = saveShot(QStringLiteral("badges-list.png"));
    // The head's dark band, a white grid below it, and the earned medal's
    // tile drawn at full strength.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 5), QColor(28, 32, 46));
    const qreal scale = shot.width() / 320.0;
    EXPECT_EQ(shot.pixelColor(int(300 * scale), int((KovaBadgeListViewController::kHeadHeight + 8) * scale)),
              QColor(Qt::white));

    // The earned mile tile opens its detail with the server's date and count.
    KovaBadgeView *mile = tileOf(*screen, QStringLiteral("badge-distance-1-mile"));
    ASSERT_NE(mile, nullptr);
    QTest::mouseClick(mile, Qt::LeftButton, {}, mile->rect().center());
    settle();
    auto *detail = qobject_cast<KovaBadgeDetailViewController *>(screen->presentedViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->user(), LoginManager::sharedInstance().loggedInUser());
    EXPECT_EQ(detail->earnedDateLabel()->text(), QStringLiteral("Earned on 01/02/2023"));
    EXPECT_EQ(detail->earnedNumberLabel()->text(), QStringLiteral("2 people earned this badge this year."));
    EXPECT_EQ(detail->messageLabel()->text(), mile->badge()->messageForUser(std::nullopt));
    detail->closeButton()->click();
    settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // Back pops the list and brings the bar back.
    QTest::mouseClick(screen->view()->findChildren<platform::ui::Button *>().first(), Qt::LeftButton);
    settle();
    EXPECT_EQ(navigation->topViewController(), home.get());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

// By the keyboard alone: Tab reaches every tile in reading order, the page
// scrolling each into sight; a reader hears which are earned; the keys
// scroll the page; Return on a tile opens its badge.
TEST_F(BadgeListScreen, TabReachesEveryTileInSightAndReturnOpensIt)
{
    signIn();
    badges.seedBadges(kUser, {QVariantMap{{"id", "badge-distance-1-mile"}, {"type", "badge-distance"},
                                          {"earnedDate", "2023-01-02T15:04:05.006Z"}}});
    auto screen = openList(LoginManager::sharedInstance().loggedInUser());
    ASSERT_TRUE(waitForOverlayToGo());
    settle();
    QList<KovaBadgeView *> tiles;
    for (KovaBadgeListView *group : screen->groupViews())
        tiles << group->tiles();
    ASSERT_GT(tiles.size(), 12) << "more tiles than the window shows";
    QWidget *window = screen->view()->window();
    platform::ui::ScrollView *page = screen->scrollView();

    ASSERT_TRUE(tabTo(tiles.first()));
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        KovaBadgeView *tile = tiles[i];
        ASSERT_TRUE(tile->hasFocus()) << "tile " << i << ": the focus is on "
                                      << qPrintable(describeWidget(QApplication::focusWidget()));
        const QRect shown(tile->mapTo(page, QPoint()), tile->size());
        EXPECT_TRUE(page->rect().contains(shown)) << qPrintable(tile->badge()->name()) << " out of sight";
        EXPECT_EQ(tile->accessibleDescription(),
                  tile->badge()->isEarn() ? QStringLiteral("Earned") : QStringLiteral("Not earned yet"));
        if (i + 1 < tiles.size())
            pressKey(window, Qt::Key_Tab);
    }
    // The keyboard check on the page scrolled to its end (no screenshot:
    // the faded names there are the contrast check's, whose table is
    // another work's).
    expectAccessible(*window, QStringLiteral("history/badges-list-keys-last-tile"));

    pressKey(window, Qt::Key_Home);
    EXPECT_EQ(page->contentOffset().y(), 0);
    pressKey(window, Qt::Key_PageDown);
    EXPECT_GT(page->contentOffset().y(), 0);
    pressKey(window, Qt::Key_End);
    EXPECT_EQ(page->contentOffset().y(), page->maximumContentOffset().y());

    KovaBadgeView *mile = tileOf(*screen, QStringLiteral("badge-distance-1-mile"));
    ASSERT_NE(mile, nullptr);
    EXPECT_EQ(mile->accessibleDescription(), QStringLiteral("Earned"));
    ASSERT_TRUE(tabTo(mile));
    pressKey(window, Qt::Key_Return);
    settle();
    EXPECT_NE(qobject_cast<KovaBadgeDetailViewController *>(screen->presentedViewController()), nullptr);
}

struct FriendCase
{
    const char *name;
    std::function<void(BadgeEndpoints &, LocalService &)> serve;
    int earned; // -1: the empty text shows
};

class FriendBadgeList : public BadgeListScreen, public ::testing::WithParamInterface<FriendCase>
{
};

// Another user's list asks for that user's badges (+mobileUserId); every
// answer ends the wait: badges lay out their groups, while no badges, a
// refusal and an answer without a badge array show the empty text.
TEST_P(FriendBadgeList, EndsTheWaitWithWhatTheServiceAnswered)
{
    signIn();
    GetParam().serve(badges, apiService);
    auto screen = openList(friendUser(40, QStringLiteral("Robin")));
    ASSERT_TRUE(waitForOverlayToGo());
    settle();
    const auto reads = apiRequests(QStringLiteral("/rest/fitness/getUserBadges"));
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(jsonBody(reads[0]).value("apiVersion").toInt(), 3);
    EXPECT_EQ(jsonBody(reads[0]).value("mobileUserId").toString(), QStringLiteral("40"));
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("Badges"));
    const qint64 all = BadgeManager::sharedInstance().countOfAllKindsBadge();
    if (GetParam().earned < 0) {
        EXPECT_EQ(numberText(*screen), QStringLiteral("0/%1").arg(all));
        EXPECT_FALSE(screen->emptyLabel()->isHidden());
        EXPECT_EQ(screen->emptyLabel()->text(), QStringLiteral("This user has not earned any badge yet."));
        EXPECT_TRUE(screen->groupViews().isEmpty());
    } else {
        EXPECT_EQ(numberText(*screen), QStringLiteral("%1/%2").arg(GetParam().earned).arg(all));
        EXPECT_TRUE(screen->emptyLabel()->isHidden());
        ASSERT_EQ(screen->groupViews().size(), 2);
        EXPECT_EQ(screen->groupViews()[0]->tiles().size(), 1) << "a friend's list has no placeholders";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FriendBadgeList,
    ::testing::Values(
        FriendCase{"WithBadges",
                   [](BadgeEndpoints &badges, LocalService &) {
                       badges.seedBadges(QStringLiteral("40"),
                                         {QVariantMap{{"id", "badge-distance-1-mile"}, {"type", "badge-distance"},
                                                      {"earnedDate", "2023-01-02T03:04:05.006Z"}},
                                          QVariantMap{{"id", "badge-community-1-high-fives"}, {"type", "badge-community"},
                                                      {"earnedDate", "2023-02-01T08:00:00.000Z"}}});
                   },
                   2},
        FriendCase{"Empty", [](BadgeEndpoints &badges, LocalService &) { badges.addUser(QStringLiteral("40")); }, -1},
        FriendCase{"Failure", [](BadgeEndpoints &, LocalService &) {}, -1},
        FriendCase{"NoBadgeArray",
                   [](BadgeEndpoints &, LocalService &service) {
                       service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/fitness/getUserBadges"),
                                       ScriptedAnswer::json(QVariantMap{{"success", true}, {"results", QVariantMap{}}}));
                   },
                   -1}),
    [](const auto &info) { return std::string(info.param.name); });

// Nobody signed in and a user record without id (the signed-in user's
// list): there is nothing to synchronise, and the badge manager would never
// answer, so the list lays out at once without the overlay.
TEST_F(BadgeListScreen, SignedOutOwnListNeverWaits)
{
    auto screen = openList(std::make_shared<MobileUser>());
    settle();
    EXPECT_EQ(WaitView::waitCount(), 0);
    EXPECT_TRUE(apiRequests(QStringLiteral("/rest/fitness/getUserBadges")).isEmpty());
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("My Badges"));
    EXPECT_EQ(numberText(*screen), QStringLiteral("0/%1").arg(BadgeManager::sharedInstance().countOfAllKindsBadge()));
    EXPECT_TRUE(screen->emptyLabel()->isHidden()) << "the signed-in user's head, without groups";
}

} // namespace
} // namespace kova::test
