/*
 * Shows one feed as a table whose rows are either posts or a single marker text saying why there
 * are none. Appearing, pulling, signing in from a row and loading more all lead to
 * fetchCommunityListWithRefresh, where a refresh replaces the rows and an older page is appended.
 * m_firstPageInFlight keeps an appearance from starting a second first-page read, and
 * m_canLoadMore decides whether the load-more row is offered. A host, when set, hears of
 * scrolling, pulls and failed reads.
 */
#include "app/features/community/screens/KovaCommunityFeedViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/features/community/screens/KovaCommunityNotLoginTableViewCell.h"
#include "app/features/community/screens/MessageViewCell.h"
#include "app/features/community/screens/PostCell.h"

using namespace platform::ui;

namespace {

bool signedIn()
{
    return LoginManager::sharedInstance().isLoggedIn();
}

} // namespace

KovaCommunityFeedViewController::KovaCommunityFeedViewController() = default;

KovaCommunityFeedViewController::~KovaCommunityFeedViewController()
{
    // The table is a child of the view and can still exist after this destructor, so its links
    // back to this object are cut first.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

bool KovaCommunityFeedViewController::isSignedOutFriends() const
{
    // Worked out at each call, so the answer follows signing in and out while the page stays up.
    return m_feedType == KovaCommunityAPIManager::Friends && !signedIn();
}

RefreshTableView *KovaCommunityFeedViewController::tableView()
{
    // Built on first use, with this object as data source and delegate; later calls return the
    // same table.
    if (!m_tableView) {
        m_tableView = new RefreshTableView(TableViewStyle::Plain, view());
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
        m_tableView->setupLoadMore();
        // The estimate stands in until a row is measured; AutomaticDimension leaves the final
        // height to the cell's own layout.
        m_tableView->setEstimatedRowHeight(400);
        m_tableView->setRowHeight(AutomaticDimension);
        m_tableView->setSeparatorColor(Qt::transparent);
        m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        m_tableView->setBackgroundColor(Qt::transparent);
        PostCell::registerCells(m_tableView);
        m_tableView->registerCellClass<MessageViewCell>(MessageViewCell::kIdentifier);
        m_tableView->registerCellClass<KovaCommunityNotLoginTableViewCell>(KovaCommunityNotLoginTableViewCell::kIdentifier);
        m_tableView->setGeometry(view()->rect());
    }
    return m_tableView;
}

void KovaCommunityFeedViewController::viewDidLoad()
{
    KovaCommunityBaseViewController::viewDidLoad();
    hideBgImageView();
    dataArray().clear();
    // Called to build the table: m_tableView may still be null before this, and setBaseTableView
    // below needs it.
    tableView();
    // The first page is read as the page appears, which follows at once.
    setBaseTableView(m_tableView);
}

void KovaCommunityFeedViewController::viewWillAppear(bool animated)
{
    KovaCommunityBaseViewController::viewWillAppear(animated);
    // One first-page read at a time: the first appearance follows the
    // set-up's read.
    if (isSignedOutFriends())
        showEmptyTableView();
    else if (!m_firstPageInFlight)
        fetchCommunityListWithRefresh(true);
    // Reloads even when no read was started, so the rows are drawn from the posts as they are now.
    m_tableView->reloadData();
    if (m_host)
        m_host->feedWillAppear();
}

void KovaCommunityFeedViewController::viewDidLayoutSubviews()
{
    KovaCommunityBaseViewController::viewDidLayoutSubviews();
    m_tableView->setGeometry(view()->rect());
}

void KovaCommunityFeedViewController::fetchCommunityListWithRefresh(bool refresh)
{
    if (isSignedOutFriends()) {
        // Nothing is read, but a pull can lead here, so both indicators still have to be stopped.
        m_tableView->endRefreshing();
        m_tableView->endLoadMore();
        return;
    }
    m_tableView->setScrollEnabled(true);
    if (!Global::isOnline()) {
        // A pull already turning stops, or it would block every later pull.
        m_tableView->endRefreshing();
        m_tableView->endLoadMore();
        alertReadFailure([] { GlobalAlerts::alertWithTitle(kNoNetworkTitle, kNoNetworkMessage); });
        showNotLoadedWhenEmpty();
        return;
    }
    // Stays empty for a first page; an older page fills it with the boundary taken from the listed
    // posts.
    QVariantMap params;
    if (refresh) {
        m_tableView->beginRefreshing();
        m_firstPageInFlight = true;
    } else {
        const auto next = nextPageParameters();
        if (!next) {
            // With no boundary to ask from, the load-more row is withdrawn as well as its spinner
            // stopped.
            m_canLoadMore = false;
            m_tableView->endLoadMore();
            return;
        }
        params = *next;
    }
    QPointer<KovaCommunityFeedViewController> self(this);
    communityAPIManager()->fetchCommunityListWithParams(
        params, m_feedType,
        [self, refresh](KovaCommunityAPIManager::Posts posts, bool hasMore, KovaCommunityAPIManager::Error error,
                        const QString &action) {
            if (!self)
                return;
            // Cleared before the error check, so after a failed first page the next appearance can
            // read again. An older page leaves the flag alone, as it never set it.
            if (refresh)
                self->m_firstPageInFlight = false;
            self->m_tableView->endRefreshing();
            self->m_tableView->endLoadMore();
            self->m_canLoadMore = hasMore;
            if (error) {
                const bool networkFailure = error->code != KovaCommunityAPIManager::kServiceRefusedCode;
                self->alertReadFailure([action, networkFailure] {
                    GlobalAlerts::alertAndLogFailureForServiceAction(action, networkFailure);
                });
                self->showNotLoadedWhenEmpty();
                return;
            }
            // Clearing waits until the read has succeeded, so a failed pull leaves the earlier
            // posts on screen.
            if (refresh)
                self->dataArray().clear();
            if (!posts.isEmpty()) {
                for (const auto &post : posts)
                    self->dataArray() << post;
                self->m_tableView->reloadData();
            } else if (self->dataArray().isEmpty()) {
                // With 20 rows listed, an empty refresh has just cleared them and lands here,
                // while an empty older page keeps the 20.
                self->showEmptyTableView();
            } else if (refresh) {
                self->m_tableView->reloadData();
            }
        });
}

void KovaCommunityFeedViewController::alertReadFailure(const std::function<void()> &alert)
{
    // The alert is handed over without being run, which lets the host leave it out.
    if (m_host)
        m_host->alertReadFailure(alert);
    else
        alert();
}

void KovaCommunityFeedViewController::showNotLoadedWhenEmpty()
{
    // Rows already shown stay; an empty page says why it is empty.
    if (!dataArray().isEmpty())
        return;
    // A marker row has no id or time to page from, so loading more is turned off along with it.
    m_canLoadMore = false;
    dataArray() << kNotLoaded;
    m_tableView->setSeparatorColor(Qt::transparent);
    m_tableView->reloadData();
}

void KovaCommunityFeedViewController::showEmptyTableView()
{
    m_canLoadMore = false;
    m_tableView->setScrollEnabled(true);
    dataArray().clear();
    // The sign-in state is read at this moment, so the marker fits the user's present state and
    // not the one when a read began.
    dataArray() << (isSignedOutFriends() ? kNotLogin : kNoPosts);
    m_tableView->setSeparatorColor(Qt::transparent);
    m_tableView->reloadData();
}

int KovaCommunityFeedViewController::numberOfRowsInSection(TableView *, int)
{
    return int(dataArray().size());
}

// A view 600 high gives a marker row of 600, and one only 50 high gives 80, so the text keeps some
// room even in a very small view.
double KovaCommunityFeedViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // A marker row fills the page.
    if (!postAtRow(indexPath.row))
        return std::max(80, view()->height());
    return AutomaticDimension;
}

TableViewCell *KovaCommunityFeedViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    QPointer<KovaCommunityFeedViewController> self(this);
    if (const auto post = postAtRow(indexPath.row)) {
        // The cast is unchecked: it relies on PostCell::registerCells having registered a PostCell
        // class for the identifier returned here.
        auto *cell = static_cast<PostCell *>(
            tableView->dequeueReusableCell(PostCell::reuseIdentifierOrBaseForPostType(post->postType), indexPath));
        cell->setFeedController(this);
        // The blocks are set on every dequeue, because a reused cell may come from an earlier row.
        cell->setLikeBlock([self](const std::shared_ptr<FeedPostData> &liked) {
            if (self)
                self->addHighfiveWithFeedPost(liked, [self] {
                    // Reloads the whole table instead of one remembered row, since rows may have
                    // moved while the request ran.
                    if (self)
                        self->m_tableView->reloadData();
                });
        });
        // Opens the post the cell shows, never a row kept from earlier.
        cell->setCommentBlock([self](const std::shared_ptr<FeedPostData> &commented) {
            if (!self)
                return;
            if (signedIn()) {
                self->pushPostDetailForPost(commented);
                return;
            }
            // Signing in reads the list again and does not go on to the detail; a sign-in that
            // ends in an error changes nothing.
            LoginManager::sharedInstance().loginWithCompletion([self](const auto &error) {
                if (self && !error)
                    self->fetchCommunityListWithRefresh(true);
            });
        });
        cell->setFeedPost(post);
        return cell;
    }
    // Past the end, value() gives a default row, which holds a null post. The text pointer is then
    // null and the message cell is left blank.
    const CommunityRow row = dataArray().value(indexPath.row);
    const QString *text = std::get_if<QString>(&row);
    // kNotLogin is a tag that picks the sign-in cell, whereas kNoPosts and kNotLoaded are shown
    // word for word.
    if (text && *text == kNotLogin) {
        auto *cell = static_cast<KovaCommunityNotLoginTableViewCell *>(
            tableView->dequeueReusableCell(KovaCommunityNotLoginTableViewCell::kIdentifier, indexPath));
        cell->setSignInBlock([self] {
            LoginManager::sharedInstance().loginWithCompletion([self](const auto &error) {
                if (self && !error)
                    self->fetchCommunityListWithRefresh(true);
            });
        });
        return cell;
    }
    auto *cell = static_cast<MessageViewCell *>(tableView->dequeueReusableCell(MessageViewCell::kIdentifier, indexPath));
    cell->label()->setText(text ? *text : QString());
    return cell;
}

void KovaCommunityFeedViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // A marker row is deselected too but opens nothing, as it holds no post.
    pushPostDetailVCAtIndexPath(indexPath);
}

void KovaCommunityFeedViewController::willDisplayCell(TableView *tableView, TableViewCell *cell,
                                                      const IndexPath &indexPath)
{
    m_tableView->willDisplayCell(tableView, cell, indexPath);
}

void KovaCommunityFeedViewController::refreshFromPull()
{
    // The host is told before the read starts, so a failure reported at once, as when offline, may
    // already alert.
    if (m_host)
        m_host->userWillReadAgain();
    fetchCommunityListWithRefresh(true);
    if (signedIn() && m_host)
        m_host->loadUserSummary();
}

void KovaCommunityFeedViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    if (m_host)
        m_host->feedDidScroll(scrollView);
    // Needs a downward drag at least 40 past the top: an offset of -45 while moving down starts a
    // read, -30 does not. The isRefreshing check keeps the many scroll events of one drag from
    // each starting a read while one is running.
    if (scrollView->panVelocity().y() > 0 && scrollView->contentOffset().y() <= -40 && !m_tableView->isRefreshing())
        refreshFromPull();
}

void KovaCommunityFeedViewController::tableViewDidBeginToRefresh(RefreshTableView *)
{
    refreshFromPull();
}

void KovaCommunityFeedViewController::tableViewDidBeginToLoadMore(RefreshTableView *)
{
    // Passing false keeps the rows and appends the posts older than those listed.
    fetchCommunityListWithRefresh(false);
}
