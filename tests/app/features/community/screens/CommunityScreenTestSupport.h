#pragma once

#include "tests/app/screenkit/shell/AppBarTheme.h"
#include "tests/app/screenkit/shell/ServiceScreensWiring.h"
#include "tests/app/services/community/CommunityTestSupport.h"
#include "tests/app/services/badges/BadgeTestSupport.h"

#include "app/services/Global.h"
#include "app/features/community/screens/CommunityScreenSeams.h"
#include "app/features/community/screens/KovaCommunityBaseViewController.h"
#include "app/features/community/screens/KovaPostDetailViewController.h"
#include "app/features/community/screens/MessageViewCell.h"
#include "app/features/community/screens/PostCell.h"
#include "app/screenkit/global/WaitView.h"
#include "app/services/network/UrlOpener.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/Reachability.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertController.h"
#include "platform/views/AlertView.h"
#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace kova::test {

// Stands in for the member profile screen, which another feature builds:
// records what it was opened with.
class FakeCommunityProfileScreen : public platform::ui::ViewController, public CommunityProfileOpening
{
public:
    qint64 userId = 0;
    QString navigationTitle;
    void setUserId(qint64 id) override { userId = id; }
    void setNavigationTitle(const QString &title) override { navigationTitle = title; }
};

// Records the links the app asks to open outside.
class RecordingUrlOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool openURL(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// A plain list of posts in post cells, as a feed shows them: its refresh
// reads the first page of the Public feed again.
class PlainPostListScreen : public KovaCommunityBaseViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate
{
public:
    int refreshes = 0;
    ~PlainPostListScreen() override
    {
        if (baseTableView()) {
            baseTableView()->setDataSource(nullptr);
            baseTableView()->setDelegate(nullptr);
        }
    }
    void fetchCommunityListWithRefresh(bool) override
    {
        ++refreshes;
        QPointer<PlainPostListScreen> self(this);
        communityAPIManager()->fetchCommunityListWithParams(
            {}, KovaCommunityAPIManager::Public,
            [self](KovaCommunityAPIManager::Posts posts, bool, KovaCommunityAPIManager::Error, const QString &) {
                if (!self)
                    return;
                self->dataArray().clear();
                for (const auto &post : posts)
                    self->dataArray() << post;
                self->baseTableView()->reloadData();
            });
    }
    void showPosts(const KovaCommunityAPIManager::Posts &posts)
    {
        dataArray().clear();
        for (const auto &post : posts)
            dataArray() << post;
        baseTableView()->reloadData();
    }
    QList<qint64> shownPostIds() const
    {
        QList<qint64> ids;
        for (int row = 0; row < dataArray().size(); ++row) {
            if (const auto post = postAtRow(row))
                ids << post->postId.toLongLong();
        }
        return ids;
    }

    int numberOfRowsInSection(platform::ui::TableView *, int) override { return int(dataArray().size()); }
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *table,
                                                       const platform::ui::IndexPath &indexPath) override
    {
        const auto post = postAtRow(indexPath.row);
        auto *cell = static_cast<PostCell *>(table->dequeueReusableCell(
            PostCell::reuseIdentifierOrBaseForPostType(post ? post->postType : QString()), indexPath));
        cell->setFeedController(this);
        QPointer<PlainPostListScreen> self(this);
        cell->setLikeBlock([self](const std::shared_ptr<FeedPostData> &post) {
            if (self)
                self->addHighfiveWithFeedPost(post, [self] {
                    if (self)
                        self->baseTableView()->reloadData();
                });
        });
        cell->setCommentBlock([self](const std::shared_ptr<FeedPostData> &post) {
            if (self)
                self->pushPostDetailForPost(post);
        });
        cell->setFeedPost(post);
        return cell;
    }

protected:
    void viewDidLoad() override
    {
        KovaCommunityBaseViewController::viewDidLoad();
        auto *table = new platform::ui::TableView(platform::ui::TableViewStyle::Plain, view());
        table->setBackgroundColor(QColor(236, 238, 241));
        table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
        table->setRowHeight(platform::ui::AutomaticDimension);
        table->setEstimatedRowHeight(400);
        table->setAccessibleName(QStringLiteral("Posts"));
        PostCell::registerCells(table);
        setBaseTableView(table);
        table->setDataSource(this);
        table->setDelegate(this);
    }
    void viewDidLayoutSubviews() override
    {
        KovaCommunityBaseViewController::viewDidLayoutSubviews();
        baseTableView()->setGeometry(view()->rect());
    }
};

// The community world (stand-in service, store, online, signed out until
// signIn()) on the manual clock, with the app's window showing a navigation
// controller whose root is a plain post list; the profile screen is a fake
// in the storyboard registry and outside links are recorded.
class CommunityScreenTest : public CommunityTest, public BadgeStoreFixture
{
protected:
    // An hour after the newest post of addPosts().
    platform::ScopedManualClock clock{double(start.toSecsSinceEpoch()) + 3600};
    platform::ui::Window window;
    std::shared_ptr<PlainPostListScreen> list;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    QList<std::shared_ptr<FakeCommunityProfileScreen>> profiles;
    int signInStarts = 0;
    // Pushed screens wear the program's bars.
    std::optional<ScopedAppBarTheme> appBars;

    void SetUp() override
    {
        CommunityTest::SetUp();
        appBars.emplace();
        openStore();
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        // The screen kit's presentation and key window, as the launch
        // installs them into the services.
        kova::test::installServiceScreens();
        UrlOpener::setCurrent(opener);
        factory->lastClient->onSignIn = [this](auto) { ++signInStarts; };
        platform::ui::StoryboardRegistry::shared().registerController(
            CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier, [this] {
                auto profile = std::make_shared<FakeCommunityProfileScreen>();
                profiles << profile;
                return profile;
            });
        list = std::make_shared<PlainPostListScreen>();
        navigation = std::make_shared<platform::ui::NavigationController>(list);
        navigation->navigationBar()->setTranslucent(false);
        window.resize(platform::ui::Window::designSize());
        window.setRootViewController(navigation);
        window.show();
        settle();
    }
    void TearDown() override
    {
        for (auto *controller : platform::ui::AlertController::visibleControllers())
            controller->pressActionWithTitle(QStringLiteral("Cancel"));
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        WaitView::hideAll();
        window.hide();
        window.setRootViewController(nullptr);
        navigation.reset();
        list.reset();
        settle();
        // Requests the closed screens left on their way are answered while
        // the service still runs: one answered after it stopped would fail
        // and alert over the next case's window.
        EXPECT_TRUE(settleUntil([] { return platform::HttpSessionManager::runningTaskCount() == 0; }));
        // What the closing screens' late answers alerted must not stay over
        // the next case's window.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        settle();
        platform::ui::StoryboardRegistry::shared().unregisterController(CommunityProfileOpening::kStoryboardName,
                                                                        CommunityProfileOpening::kIdentifier);
        UrlOpener::setCurrent(nullptr);
        Global::setCommunityBadgeCongratulation(nullptr);
        kova::test::uninstallServiceScreens();
        platform::Reachability::setOverride(std::nullopt);
        appBars.reset();
        closeStore();
        CommunityTest::TearDown();
    }

    // Lets animations end and queued work run.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(1.0);
            QCoreApplication::processEvents();
        }
    }
    bool settleUntil(const std::function<bool()> &done)
    {
        return waitUntil([&] {
            clock.clock.advance(0.1);
            return done();
        });
    }

    // The posts of the Public feed's first page, as the service reads them.
    KovaCommunityAPIManager::Posts fetchPublic(const QVariantMap &params = {})
    {
        KovaCommunityAPIManager::Posts result;
        bool done = false;
        KovaCommunityAPIManager().fetchCommunityListWithParams(
            params, KovaCommunityAPIManager::Public,
            [&](KovaCommunityAPIManager::Posts posts, bool, KovaCommunityAPIManager::Error, const QString &) {
                result = posts;
                done = true;
            });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return result;
    }

    QList<RecordedRequest> requestsTo(const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : apiService.requests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }

    static QList<platform::ui::AlertView *> alertsTitled(const QString &title)
    {
        QList<platform::ui::AlertView *> found;
        for (auto *alert : platform::ui::AlertView::visibleAlerts()) {
            if (alert->title() == title)
                found << alert;
        }
        return found;
    }
    void dismissAlerts()
    {
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        settle();
    }

    // Every page of the Public feed, as the feeds page through it.
    KovaCommunityAPIManager::Posts fetchAllPublic()
    {
        KovaCommunityAPIManager::Posts all;
        QVariantMap params;
        for (int page = 0; page < 10; ++page) {
            const auto posts = fetchPublic(params);
            all << posts;
            const auto next = KovaCommunityAPIManager::nextPageParameters(posts);
            if (posts.size() < KovaCommunityAPIManager::kPageSize || !next)
                break;
            params = *next;
        }
        return all;
    }

    // Pushes the post detail of the list's row, as a feed row does, and
    // waits for the post to load.
    KovaPostDetailViewController *openDetailAtRow(int row)
    {
        list->pushPostDetailVCAtIndexPath({0, row});
        settle();
        auto *detail = qobject_cast<KovaPostDetailViewController *>(topScreen());
        EXPECT_TRUE(detail);
        if (detail) {
            EXPECT_TRUE(settleUntil([&] { return detail->feedPostData() != nullptr; }));
            settle();
        }
        return detail;
    }

    platform::ui::ViewController *topScreen() const { return navigation->topViewController(); }

    // Clicks the middle of a widget through the window.
    static void tap(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
    }
    // A point of the label on a link the predicate picks; nullopt when none.
    static std::optional<QPoint> pointOnLink(TapLinkLabel *label,
                                             const std::function<bool(const TapLinkLabel::Link &)> &which)
    {
        for (int y = 1; y < label->height(); y += 2) {
            for (int x = 1; x < label->width(); ++x) {
                const auto link = label->linkAtPoint(QPointF(x, y));
                if (link && which(*link))
                    return QPoint(x, y);
            }
        }
        return std::nullopt;
    }
    // A point between the first two links of a line (on a separator).
    static std::optional<QPoint> pointBetweenLinks(TapLinkLabel *label)
    {
        for (int y = 1; y < label->height(); y += 2) {
            int firstEnd = -1;
            for (int x = 1; x < label->width(); ++x) {
                const bool onLink = label->linkAtPoint(QPointF(x, y)).has_value();
                if (onLink && firstEnd < 0)
                    continue;
                if (!onLink && firstEnd < 0 && x > 1 && label->linkAtPoint(QPointF(x - 1, y)))
                    firstEnd = x;
                if (onLink && firstEnd > 0)
                    return QPoint((firstEnd + x) / 2, y);
            }
        }
        return std::nullopt;
    }
    static bool tapLink(TapLinkLabel *label, const std::function<bool(const TapLinkLabel::Link &)> &which)
    {
        const auto point = pointOnLink(label, which);
        if (point)
            QTest::mouseClick(label, Qt::LeftButton, {}, *point);
        return point.has_value();
    }
    static bool tapText(TapLinkLabel *label, const QString &text)
    {
        return tapLink(label, [&](const TapLinkLabel::Link &link) {
            return label->textStorage().string().mid(link.range.location, link.range.length) == text;
        });
    }

    QImage saveShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_COMMUNITY_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window, path);
    }
};

} // namespace kova::test
