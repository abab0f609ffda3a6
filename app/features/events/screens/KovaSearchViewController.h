#pragma once

#include "app/services/events/KovaEventSearchNetwork.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "app/screenkit/widgets/RefreshTableViewDelegate.h"

#include "platform/tables/TableViewDataSource.h"
#include "platform/ui/ViewController.h"
#include "platform/views/TextField.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <memory>
#include <variant>

class RefreshTableView;

// The free-text race search pushed from the Events tab. One table shows the
// popular terms, the recent searches or the results. It searches with its
// own copy of the tab's settings (filter choices and place reset on
// opening), so nothing done here changes the tab.
//
// Each search and each start of editing begins a new generation: answers
// of an older one are dropped, so a search the user has edited away never
// shows its rows. A field Tab merely passes through begins editing at the
// first thing typed. A blank text is searched but never kept as a recent
// search.
class KovaSearchViewController : public platform::ui::ViewController,
                                 public RefreshTableViewDelegate,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TextFieldDelegate
{
    Q_OBJECT

public:
    static inline const QString kAlertLocation = QStringLiteral("SearchViewController");
    enum DataType { PopularTerms = 0, RecentSearches = 1, Results = 2 };
    using Row = std::variant<QString, MovaraEventPtr>;

    static const QStringList &popularTerms();
    // Makes the Events tab's search button push this screen.
    static void installAsSearchScreen();

    KovaSearchViewController();
    ~KovaSearchViewController() override;

    // Keeps a copy; the settings handed in are never changed.
    void setCurrentSearchSettings(const MovaraSearchSettingsPtr &settings);
    MovaraSearchSettingsPtr currentSearchSettings() const { return m_currentSearchSettings; }

    void renderTableView();
    void reloadEventsWithRefresh(bool refresh);

    void didClickLeftBarButtonItem();
    void didClickRightBarButtonItem();
    void didClickClearHistoryButton();

    platform::ui::TextField *searchBar() const { return m_searchBar; }
    RefreshTableView *tableView();
    QWidget *previousView();
    QWidget *popularPreviousView();
    QPushButton *clearHistoryButton();
    const QList<Row> &dataArray() const { return m_dataArray; }
    int dataType() const { return m_dataType; }
    bool canLoadMore() const { return m_canLoadMore; }
    bool showSearchResult() const { return m_showSearchResult; }
    bool showPopularItems() const { return m_showPopularItems; }
    KovaEventSearchNetwork &featuredClient() { return *m_eventSearchNetworkColorRun; }
    KovaEventSearchNetwork &regularClient() { return *m_eventSearchNetworkRegular; }

    // Search field.
    void textFieldDidBeginEditing(platform::ui::TextField &field) override;
    bool textFieldShouldChangeCharacters(platform::ui::TextField &field, int start, int length,
                                         const QString &replacement) override;
    void textFieldDidEndEditing(platform::ui::TextField &field) override;
    bool textFieldShouldReturn(platform::ui::TextField &field) override;

    // Table.
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void willDisplayCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                         const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void tableViewDidBeginToRefresh(RefreshTableView *tableView) override;
    void tableViewDidBeginToLoadMore(RefreshTableView *tableView) override;
    std::optional<bool> shouldDisplayLoadMore(RefreshTableView *tableView) override;
    std::optional<double> heightForLoadMore(RefreshTableView *tableView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupNavigationBar();
    void orderTabStops();
    // Names the list by what it shows.
    void nameTable();
    // Editing begun: the popular terms replace the list.
    void showPopularTerms();
    void searchWithText(const QString &text);
    void deleteHistoryEntry(const QString &entry);
    void fetchRegular(bool refresh, quint64 generation, std::shared_ptr<MovaraEventList> results);
    bool isCurrent(quint64 generation) const { return m_showSearchResult && generation == m_generation; }

    MovaraSearchSettingsPtr m_currentSearchSettings;
    QPointer<platform::ui::TextField> m_searchBar;
    QPointer<RefreshTableView> m_tableView;
    QPointer<QWidget> m_previousView;
    QPointer<QWidget> m_popularPreviousView;
    QPointer<QPushButton> m_clearHistoryButton;
    QList<Row> m_dataArray;
    int m_dataType = PopularTerms;
    std::unique_ptr<KovaEventSearchNetwork> m_eventSearchNetworkColorRun;
    std::unique_ptr<KovaEventSearchNetwork> m_eventSearchNetworkRegular;
    bool m_canLoadMore = false;
    bool m_showSearchResult = false;
    bool m_showPopularItems = false;
    quint64 m_generation = 0;
    bool m_focusPassedByTab = false;
    // Tab brought the focus to the field: the popular terms wait for typing.
    bool m_editPending = false;
};
