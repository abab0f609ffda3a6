#pragma once

#include "app/services/events/KovaEventSearchNetwork.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "app/screenkit/widgets/RefreshTableViewDelegate.h"

#include "platform/tables/TableViewDataSource.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <variant>

class RefreshTableView;
class SearchViewController;

// The Events tab's Favorites page: the signed-in user's favourite races.
// With none it shows the tip "You haven't added any favorite events yet.";
// offline it shows "Oops. No Internet Connection." with a reload button in
// place of an alert, and never a load-more row under it.
class KovaFavoriteEventListViewController : public platform::ui::ViewController,
                                            public RefreshTableViewDelegate,
                                            public platform::ui::TableViewDataSource
{
    Q_OBJECT

public:
    static inline const QString kEmptyCell = QStringLiteral("emptyCell");
    static inline const QString kNoNetworkCell = QStringLiteral("noNetworkCell");
    static inline const QString kEmptyTip = QStringLiteral("You haven't added any favorite events yet.");
    static inline const QString kNoNetworkTip = QStringLiteral("Oops. No Internet Connection.");

    // A row: an event, or one placeholder name.
    using Row = std::variant<MovaraEventPtr, QString>;

    KovaFavoriteEventListViewController();
    ~KovaFavoriteEventListViewController() override;

    void setViewController(SearchViewController *tab);
    void setCurrentSearchSettings(const MovaraSearchSettingsPtr &settings) { m_currentSearchSettings = settings; }

    void reloadEventsWithRefresh(bool refresh);
    // The tab refreshed while another page was in sight: the next appearance
    // refreshes this one.
    void setNeedsRefreshWhenShown() { m_needsRefreshWhenShown = true; }
    // Empties the rows and reloads the table.
    void resetSearch();

    const QList<Row> &events() const { return m_events; }
    bool canLoadMore() const { return m_canLoadMore; }
    RefreshTableView *searchResultsTableView();

    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void willDisplayCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                         const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void tableViewDidBeginToRefresh(RefreshTableView *tableView) override;
    void tableViewDidBeginToLoadMore(RefreshTableView *tableView) override;
    std::optional<bool> shouldDisplayLoadMore(RefreshTableView *tableView) override;
    std::optional<double> heightForLoadMore(RefreshTableView *tableView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<SearchViewController> m_viewController;
    MovaraSearchSettingsPtr m_currentSearchSettings;
    QList<Row> m_events;
    std::unique_ptr<KovaEventSearchNetwork> m_eventSearchNetwork;
    bool m_canLoadMore = false;
    bool m_needsRefreshWhenShown = false;
    QPointer<RefreshTableView> m_searchResultsTableView;
};
