#pragma once

#include "app/services/events/KovaEventSearchNetwork.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "app/screenkit/widgets/RefreshTableViewDelegate.h"

#include "platform/tables/TableViewDataSource.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

class RefreshTableView;
class SearchViewController;

// The Events tab's All page: the races of the tab's search settings, 30 a
// page. A refresh may first ask for the featured race (5K edition with
// trainer 1) and puts it on top; a load-more replaces the rows with all the
// regular rows loaded so far, so the featured one goes. A failed query
// alerts and keeps the rows; an empty answer keeps them too and says so.
// A page left without rows after an offline or failed read shows one row
// saying so, with a reload button.
class KovaEventListViewController : public platform::ui::ViewController,
                                    public RefreshTableViewDelegate,
                                    public platform::ui::TableViewDataSource
{
    Q_OBJECT

public:
    static inline const QString kAlertLocation = QStringLiteral("SearchViewController");
    static constexpr double kPullToRefreshDistance = 40;
    // The one row of a page that has no races to show after its alert:
    // offline, or the query failed; both with a reload button.
    static inline const QString kNoNetworkTip = QStringLiteral("Oops. No Internet Connection.");
    static inline const QString kNotLoadedTip = QStringLiteral("Oops. The races could not be loaded.");

    KovaEventListViewController();
    ~KovaEventListViewController() override;

    void setViewController(SearchViewController *tab);
    void setCurrentSearchSettings(const MovaraSearchSettingsPtr &settings) { m_currentSearchSettings = settings; }
    MovaraSearchSettingsPtr currentSearchSettings() const { return m_currentSearchSettings; }

    // YES loads the first page again and replaces the rows; NO the next page.
    // Without search settings it loads nothing and asks the tab to look the
    // place up again.
    void reloadEventsWithRefresh(bool refresh);
    // The tab refreshed while another page was in sight: the next appearance
    // refreshes this one.
    void setNeedsRefreshWhenShown() { m_needsRefreshWhenShown = true; }

    const MovaraEventList &events() const { return m_events; }
    // The tip of the row shown in place of races; empty while there is none.
    QString placeholderTip() const { return m_events.isEmpty() ? m_placeholderTip : QString(); }
    bool canLoadMore() const { return m_canLoadMore; }
    RefreshTableView *searchResultsTableView();
    KovaEventSearchNetwork &featuredClient() { return *m_eventSearchNetworkColorRun; }
    KovaEventSearchNetwork &regularClient() { return *m_eventSearchNetworkRegular; }

    // Table.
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
    void fetchRegular(bool refresh, std::shared_ptr<MovaraEventList> results);
    // Without rows, shows the one row with `tip` and a reload button.
    void showPlaceholderWhenEmpty(const QString &tip);
    void finishRegular(bool refresh, std::shared_ptr<MovaraEventList> results, const Pagination::Rows &rows,
                       bool hasMore, const KovaEventSearchNetwork::Error &error, const QString &action);

    QPointer<SearchViewController> m_viewController;
    MovaraSearchSettingsPtr m_currentSearchSettings;
    MovaraEventList m_events;
    qint64 m_searchType = KovaEventSearchNetwork::Featured;
    std::unique_ptr<KovaEventSearchNetwork> m_eventSearchNetworkColorRun;
    std::unique_ptr<KovaEventSearchNetwork> m_eventSearchNetworkRegular;
    bool m_canLoadMore = false;
    bool m_needsRefreshWhenShown = false;
    QString m_placeholderTip;
    QPointer<RefreshTableView> m_searchResultsTableView;
};
