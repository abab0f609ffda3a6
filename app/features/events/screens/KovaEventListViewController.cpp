/*
 * Runs the searchable race list: it queries the network, keeps the resulting rows and serves them
 * to the table as its data source and delegate. First load, pull, load-more and the reload button
 * all meet in reloadEventsWithRefresh(), which checks the connection and the settings before it
 * starts a query. A refresh may go through two clients in turn, featured and then regular, with
 * one shared list collecting both answers. finishRegular() is where every query ends, and it
 * decides between new rows, an alert and the placeholder row.
 */
#include "app/features/events/screens/KovaEventListViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/features/events/screens/EventDetailScreen.h"
#include "app/features/events/screens/EventListPull.h"
#include "app/features/events/screens/KovaEventListEmptyTableViewCell.h"
#include "app/features/events/screens/MovaraSearchResultTableViewCell.h"
#include "app/features/events/screens/SearchViewController.h"
#include "app/screenkit/global/Shared.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "platform/ui/NavigationController.h"

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {
const QString kNoConnectionTitle = QStringLiteral("No Internet Connection");
const QString kNoConnectionMessage =
    QStringLiteral("Please connect to the Internet via WiFi or a cellular network to search for activities.");
const QString kNoResultsTitle = QStringLiteral("No Results Found");
const QString kNoResultsMessage = QStringLiteral("Please try changing your search criteria or settings.");
constexpr double kLoadMoreHeight = 70;
} // namespace

KovaEventListViewController::KovaEventListViewController()
{
    setTitle(QStringLiteral("All"));
}

KovaEventListViewController::~KovaEventListViewController() = default;

void KovaEventListViewController::setViewController(SearchViewController *tab)
{
    m_viewController = tab;
}

RefreshTableView *KovaEventListViewController::searchResultsTableView()
{
    // Asking for the view makes sure viewDidLoad() has created the table, so callers may use this
    // before the page was ever shown.
    view();
    return m_searchResultsTableView;
}

void KovaEventListViewController::viewDidLoad()
{
    m_searchResultsTableView = new RefreshTableView(platform::ui::TableViewStyle::Plain, view());
    m_searchResultsTableView->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    m_searchResultsTableView->setBackgroundColor(Qt::transparent);
    m_searchResultsTableView->registerCellClass<MovaraSearchResultTableViewCell>(
        MovaraSearchResultTableViewCell::kReuseIdentifier);
    m_searchResultsTableView->registerCellClass<KovaEventListEmptyTableViewCell>(
        KovaEventListEmptyTableViewCell::kReuseIdentifier);
    m_searchResultsTableView->setDataSource(this);
    m_searchResultsTableView->setDelegate(this);
    m_searchResultsTableView->setupLoadMore();
    m_searchResultsTableView->show();
    m_eventSearchNetworkColorRun = std::make_unique<KovaEventSearchNetwork>();
    m_eventSearchNetworkRegular = std::make_unique<KovaEventSearchNetwork>();
    // This client stays Regular for good; the other one gets its type anew on each refresh.
    m_eventSearchNetworkRegular->setSearchType(KovaEventSearchNetwork::Regular);
    // Comes last because the reload uses the table and both clients.
    reloadEventsWithRefresh(true);
}

void KovaEventListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_needsRefreshWhenShown)
        reloadEventsWithRefresh(true);
}

void KovaEventListViewController::viewDidLayoutSubviews()
{
    m_searchResultsTableView->setGeometry(view()->rect());
}

void KovaEventListViewController::reloadEventsWithRefresh(bool refresh)
{
    RefreshTableView *table = searchResultsTableView();
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kNoConnectionTitle, kNoConnectionMessage);
        table->endRefreshing();
        table->endLoadMore();
        if (refresh)
            table->setContentOffset(QPointF(0, 0));
        // Races already loaded stay on screen; the tip appears only when there are none.
        showPlaceholderWhenEmpty(kNoNetworkTip);
        return;
    }
    if (!m_currentSearchSettings) {
        // No place to search yet (the tab opened offline): nothing may spin,
        // or no pull could start another refresh. The tab hands the settings
        // over once it has them and refreshes the page in sight.
        table->endRefreshing();
        table->endLoadMore();
        if (m_viewController)
            m_viewController->lookUpPlaceAgain();
        return;
    }
    if (refresh) {
        // Cleared only here, past the offline and no-settings returns, so a refresh that could not
        // start is tried again at the next appearance.
        m_needsRefreshWhenShown = false;
        table->beginRefreshing();
        const bool featured = Shared::isKOVA() && TrainerManager::sharedManager().currentTrainerType() == 1;
        m_eventSearchNetworkColorRun->setSearchType(featured ? KovaEventSearchNetwork::Featured
                                                             : KovaEventSearchNetwork::Regular);
        // Remembers the choice for this refresh. A load-more skips this block and goes by the
        // value left behind.
        m_searchType = m_eventSearchNetworkColorRun->searchType();
    }
    // Shared by the callbacks of both queries, which run after this method has returned: the
    // featured race goes in first and the regular rows are appended behind it.
    auto results = std::make_shared<MovaraEventList>();
    if (m_searchType != KovaEventSearchNetwork::Featured) {
        fetchRegular(refresh, results);
        return;
    }
    // Switched back before the query starts, so a load-more that follows goes straight to the
    // regular client and does not ask for the featured race again.
    m_searchType = KovaEventSearchNetwork::Regular;
    m_eventSearchNetworkColorRun->fetchEventListWithSearchSetting(
        *m_currentSearchSettings, m_currentSearchSettings->searchString, refresh,
        [this, refresh, results](Pagination::Rows rows, bool, KovaEventSearchNetwork::Error error, const QString &) {
            // Only the first featured row is used. An error or an empty answer is passed over
            // without an alert, since the regular query runs in either case and reports its own
            // outcome.
            if (!error && rows && !rows->isEmpty())
                results->insert(0, rows->first());
            fetchRegular(refresh, results);
        });
}

void KovaEventListViewController::fetchRegular(bool refresh, std::shared_ptr<MovaraEventList> results)
{
    // The settings must not be null here. They are read afresh, so after a featured query this one
    // uses whatever the tab has set in the meantime.
    m_eventSearchNetworkRegular->fetchEventListWithSearchSetting(
        *m_currentSearchSettings, m_currentSearchSettings->searchString, refresh,
        [this, refresh, results](Pagination::Rows rows, bool hasMore, KovaEventSearchNetwork::Error error,
                                 const QString &action) { finishRegular(refresh, results, rows, hasMore, error, action); });
}

void KovaEventListViewController::finishRegular(bool refresh, std::shared_ptr<MovaraEventList> results,
                                                const Pagination::Rows &rows, bool hasMore,
                                                const KovaEventSearchNetwork::Error &error, const QString &action)
{
    RefreshTableView *table = searchResultsTableView();
    // Both indicators stop before the outcome is looked at, so no return below can leave the table
    // refreshing, a state in which isPullToRefresh() turns down further pulls.
    table->endRefreshing();
    table->endLoadMore();
    if (refresh)
        table->setContentOffset(QPointF(0, 0));
    m_canLoadMore = hasMore;
    if (error) {
        GlobalAlerts::alertAndLogFailureForServiceAction(action, kAlertLocation,
                                                   error->code != KovaEventSearchNetwork::kServiceRefusedCode);
        showPlaceholderWhenEmpty(kNotLoadedTip);
        return;
    }
    if (rows)
        results->append(*rows);
    // A featured race alone is enough to pass this test: with one featured and no regular rows the
    // list shows that single race and no alert appears.
    if (results->isEmpty()) {
        GlobalAlerts::alertWithTitle(kNoResultsTitle, kNoResultsMessage);
        return;
    }
    // Replaces the rows instead of appending, so each answer has to carry the earlier pages too.
    // With one featured and 30 regular rows shown, a second page of 30 gives 60 rows only if the
    // answer holds all 60.
    m_events = *results;
    m_placeholderTip.clear();
    table->reloadData();
}

void KovaEventListViewController::showPlaceholderWhenEmpty(const QString &tip)
{
    if (!m_events.isEmpty())
        return;
    m_placeholderTip = tip;
    m_canLoadMore = false; // the row never offers the load-more row
    searchResultsTableView()->reloadData();
}

int KovaEventListViewController::numberOfRowsInSection(TableView *, int)
{
    // placeholderTip() is empty as long as there are races, so a leftover tip can't hide them. The
    // cell and height methods ask the same question and must keep agreeing with this count.
    return placeholderTip().isEmpty() ? int(m_events.size()) : 1;
}

TableViewCell *KovaEventListViewController::cellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    if (!placeholderTip().isEmpty()) {
        auto *cell = static_cast<KovaEventListEmptyTableViewCell *>(
            tableView->dequeueReusableCell(KovaEventListEmptyTableViewCell::kReuseIdentifier, indexPath));
        cell->setOnlyShowLabel(false);
        cell->tipsLabel()->setText(m_placeholderTip);
        // The block is stored in the cell, which may outlive this controller; the QPointer turns
        // null in that case and the press does nothing.
        QPointer<KovaEventListViewController> self(this);
        cell->setReloadBlock([self] {
            if (!self)
                return;
            // Without its tip the row disappears while the search runs. An offline or failed
            // attempt brings it back through showPlaceholderWhenEmpty().
            self->m_placeholderTip.clear();
            self->searchResultsTableView()->reloadData();
            self->reloadEventsWithRefresh(true);
        });
        return cell;
    }
    auto *cell = static_cast<MovaraSearchResultTableViewCell *>(
        tableView->dequeueReusableCell(MovaraSearchResultTableViewCell::kReuseIdentifier, indexPath));
    // The row is clamped to the list: with 10 races, row 12 shows the one at index 9. An empty
    // list is ruled out first, as the upper bound would be -1.
    if (!m_events.isEmpty())
        cell->setEvent(m_events.value(qBound(0, indexPath.row, int(m_events.size()) - 1)));
    return cell;
}

double KovaEventListViewController::heightForRowAtIndexPath(TableView *, const IndexPath &)
{
    if (!placeholderTip().isEmpty())
        return KovaEventListEmptyTableViewCell::kRowHeight;
    return MovaraSearchResultTableViewCell::kRowHeight;
}

void KovaEventListViewController::willDisplayCell(TableView *tableView, TableViewCell *cell, const IndexPath &indexPath)
{
    m_searchResultsTableView->willDisplayCell(tableView, cell, indexPath);
}

void KovaEventListViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // An empty list means the tapped row is the placeholder, which has no page to open.
    if (m_events.isEmpty())
        return;
    const MovaraEventPtr event = m_events.value(qBound(0, indexPath.row, int(m_events.size()) - 1));
    if (auto *navigation = navigationController())
        navigation->pushViewController(EventDetailScreen::makeForEvent(event), true);
}

void KovaEventListViewController::scrollViewDidScroll(platform::ui::ScrollView *scrollView)
{
    if (m_viewController)
        m_viewController->scrollViewDidScroll(scrollView);
    // One drag sends many scroll events. An offset of -40 qualifies and -39 does not, and once
    // beginRefreshing() has run the check fails until the answer ends the refresh.
    if (m_searchResultsTableView && isPullToRefresh(*m_searchResultsTableView, kPullToRefreshDistance))
        reloadEventsWithRefresh(true);
}

void KovaEventListViewController::tableViewDidBeginToRefresh(RefreshTableView *)
{
    reloadEventsWithRefresh(true);
}

void KovaEventListViewController::tableViewDidBeginToLoadMore(RefreshTableView *)
{
    reloadEventsWithRefresh(false);
}

std::optional<bool> KovaEventListViewController::shouldDisplayLoadMore(RefreshTableView *)
{
    return m_canLoadMore;
}

std::optional<double> KovaEventListViewController::heightForLoadMore(RefreshTableView *)
{
    return kLoadMoreHeight;
}
