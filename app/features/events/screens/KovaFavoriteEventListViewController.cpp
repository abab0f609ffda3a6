/*
 * Runs the list of the user's favourite races, serving the table from m_events, where a row is
 * either a race or a string marking a placeholder. reloadEventsWithRefresh() is the one way in for
 * first load, pull, load-more and the reload button; it fills the list with races, with the single
 * empty marker or with the single offline marker. The table methods then look at what each row
 * holds to pick its cell, height and reaction to a tap. Unlike the All page, it can load without
 * search settings.
 */
#include "app/features/events/screens/KovaFavoriteEventListViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/features/events/screens/EventDetailScreen.h"
#include "app/features/events/screens/EventListPull.h"
#include "app/features/events/screens/KovaEventListEmptyTableViewCell.h"
#include "app/features/events/screens/KovaEventListViewController.h"
#include "app/features/events/screens/MovaraSearchResultTableViewCell.h"
#include "app/features/events/screens/SearchViewController.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "platform/ui/NavigationController.h"

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {
constexpr double kFavoritesLoadMoreHeight = 70;
}

KovaFavoriteEventListViewController::KovaFavoriteEventListViewController()
{
    setTitle(QStringLiteral("Favorites"));
}

KovaFavoriteEventListViewController::~KovaFavoriteEventListViewController() = default;

void KovaFavoriteEventListViewController::setViewController(SearchViewController *tab)
{
    m_viewController = tab;
}

RefreshTableView *KovaFavoriteEventListViewController::searchResultsTableView()
{
    // Loads the view if needed, so that the table exists before it is returned.
    view();
    return m_searchResultsTableView;
}

void KovaFavoriteEventListViewController::viewDidLoad()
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
    // The client has to exist before the reload below, which uses it at once when online.
    m_eventSearchNetwork = std::make_unique<KovaEventSearchNetwork>();
    // A logged-out user is sent to the login instead of a query. The completion is empty, so
    // loading the rows afterwards is left to a later reload call.
    if (LoginManager::sharedInstance().isLoggedIn())
        reloadEventsWithRefresh(true);
    else
        LoginManager::sharedInstance().loginWithCompletion({});
}

void KovaFavoriteEventListViewController::viewDidLayoutSubviews()
{
    m_searchResultsTableView->setGeometry(view()->rect());
}

void KovaFavoriteEventListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (m_needsRefreshWhenShown)
        reloadEventsWithRefresh(true);
}

void KovaFavoriteEventListViewController::reloadEventsWithRefresh(bool refresh)
{
    RefreshTableView *table = searchResultsTableView();
    // Cleared even when offline: the placeholder row then offers its own reload button, so the
    // next appearance need not try again.
    if (refresh)
        m_needsRefreshWhenShown = false;
    if (!Global::isOnline()) {
        // Replaces races that were already loaded, also when a load-more finds the connection
        // gone. The All page keeps its rows in this case.
        m_events = {Row(kNoNetworkCell)};
        m_canLoadMore = false; // a placeholder never offers the load-more row
        table->endLoadMore();
        table->reloadData();
        if (refresh)
            table->setContentOffset(QPointF(0, 0));
        table->endRefreshing();
        return;
    }
    if (refresh) {
        // Takes back the load-more offer until the answer says whether more rows exist.
        m_canLoadMore = false;
        table->beginRefreshing();
    }
    // Without settings a default-constructed set is used, so favourites load even before the tab
    // has found a place.
    const MovaraSearchSettings settings = m_currentSearchSettings ? *m_currentSearchSettings : MovaraSearchSettings();
    m_eventSearchNetwork->fetchFavoriteEventListWithSearchSetting(
        settings, refresh,
        [this, refresh](Pagination::Rows rows, bool hasMore, KovaEventSearchNetwork::Error error, const QString &action) {
            RefreshTableView *list = searchResultsTableView();
            // Ended ahead of the error check, so a failed query also leaves the table ready for
            // the next pull.
            list->endRefreshing();
            list->endLoadMore();
            if (refresh)
                list->setContentOffset(QPointF(0, 0));
            m_canLoadMore = hasMore;
            // Returns before the list is cleared, so a failed refresh or load-more leaves the
            // present rows in place.
            if (error) {
                GlobalAlerts::alertAndLogFailureForServiceAction(action, KovaEventListViewController::kAlertLocation,
                                                           error->code != KovaEventSearchNetwork::kServiceRefusedCode);
                return;
            }
            // The answer replaces the whole list, so a load-more needs the earlier pages in it as
            // well. Missing rows count as an empty answer.
            m_events.clear();
            if (rows) {
                for (const MovaraEventPtr &event : *rows)
                    m_events.append(Row(event));
            }
            // Added only to an empty list, so a marker never stands beside races and is always the
            // sole row.
            if (m_events.isEmpty())
                m_events.append(Row(kEmptyCell));
            list->reloadData();
        });
}

void KovaFavoriteEventListViewController::resetSearch()
{
    // Leaves the table with no rows at all, not even a placeholder, until a reload fills it.
    m_events.clear();
    searchResultsTableView()->reloadData();
}

int KovaFavoriteEventListViewController::numberOfRowsInSection(TableView *, int)
{
    return int(m_events.size());
}

TableViewCell *KovaFavoriteEventListViewController::cellForRowAtIndexPath(TableView *tableView,
                                                                           const IndexPath &indexPath)
{
    // value() gives a default Row for an index outside the list, where operator[] would not be
    // allowed.
    const Row row = m_events.value(indexPath.row);
    if (const auto *placeholder = std::get_if<QString>(&row)) {
        auto *cell = static_cast<KovaEventListEmptyTableViewCell *>(
            tableView->dequeueReusableCell(KovaEventListEmptyTableViewCell::kReuseIdentifier, indexPath));
        if (*placeholder == kEmptyCell) {
            cell->setOnlyShowLabel(true);
            cell->tipsLabel()->setText(kEmptyTip);
            // A reused cell may still hold the block of an earlier offline row, so it is emptied
            // even though the button is hidden.
            cell->setReloadBlock({});
        } else {
            cell->setOnlyShowLabel(false);
            cell->tipsLabel()->setText(kNoNetworkTip);
            cell->setReloadBlock([this] {
                // Removes the offline row at once; if there is still no connection, the reload
                // puts it straight back.
                resetSearch();
                reloadEventsWithRefresh(true);
            });
        }
        return cell;
    }
    auto *cell = static_cast<MovaraSearchResultTableViewCell *>(
        tableView->dequeueReusableCell(MovaraSearchResultTableViewCell::kReuseIdentifier, indexPath));
    cell->setEvent(std::get<MovaraEventPtr>(row));
    return cell;
}

double KovaFavoriteEventListViewController::heightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // Tests for the same alternative as cellForRowAtIndexPath(), so a row's height fits the kind
    // of cell it gets.
    return std::holds_alternative<QString>(m_events.value(indexPath.row)) ? KovaEventListEmptyTableViewCell::kRowHeight
                                                                          : MovaraSearchResultTableViewCell::kRowHeight;
}

void KovaFavoriteEventListViewController::willDisplayCell(TableView *tableView, TableViewCell *cell,
                                                          const IndexPath &indexPath)
{
    m_searchResultsTableView->willDisplayCell(tableView, cell, indexPath);
}

void KovaFavoriteEventListViewController::didSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Needed because operator[] below, unlike value(), requires an index inside the list.
    if (indexPath.row < 0 || indexPath.row >= m_events.size())
        return;
    // Points into m_events, so it is valid only while the list stays unchanged; it is used right
    // away and not kept.
    const auto *event = std::get_if<MovaraEventPtr>(&m_events[indexPath.row]);
    if (!event)
        return; // a placeholder row opens nothing
    if (auto *navigation = navigationController())
        navigation->pushViewController(EventDetailScreen::makeForEvent(*event), true);
}

void KovaFavoriteEventListViewController::scrollViewDidScroll(platform::ui::ScrollView *scrollView)
{
    if (m_viewController)
        m_viewController->scrollViewDidScroll(scrollView);
    // Shares the All page's distance, so both lists refresh after the same pull. The null check
    // comes first because the helper takes the table by reference.
    if (m_searchResultsTableView
        && isPullToRefresh(*m_searchResultsTableView, KovaEventListViewController::kPullToRefreshDistance))
        reloadEventsWithRefresh(true);
}

void KovaFavoriteEventListViewController::tableViewDidBeginToRefresh(RefreshTableView *)
{
    reloadEventsWithRefresh(true);
}

void KovaFavoriteEventListViewController::tableViewDidBeginToLoadMore(RefreshTableView *)
{
    // Passing false keeps the scroll position and leaves a pending refresh flag set.
    reloadEventsWithRefresh(false);
}

std::optional<bool> KovaFavoriteEventListViewController::shouldDisplayLoadMore(RefreshTableView *)
{
    return m_canLoadMore;
}

std::optional<double> KovaFavoriteEventListViewController::heightForLoadMore(RefreshTableView *)
{
    return kFavoritesLoadMoreHeight;
}
