#pragma once

#include "app/screenkit/widgets/LoadingMoreView.h"

#include "platform/tables/KeyboardAvoidingTableView.h"
#include "platform/tables/RefreshControl.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <atomic>

class RefreshTableViewDelegate;

// The table of the paged lists. A pull-to-refresh control at its top asks
// the delegate for the first page again; a load-more footer shown when the
// last row comes into view asks for the next page; when no pages are left
// the footer can show a short end-of-list text instead. The delegate is the
// table's ordinary delegate when it is also a RefreshTableViewDelegate.
// While refresh is disabled, neither refresh nor load-more is reported.
// The table does not see its rows being displayed by itself: each screen's
// delegate forwards its own willDisplayCell to the table's. Main thread only.
class RefreshTableView : public platform::ui::KeyboardAvoidingTableView
{
    Q_OBJECT

public:
    static constexpr int kFooterStringViewHeight = 48;

    // Sets up the refresh control, so refresh starts out enabled.
    explicit RefreshTableView(platform::ui::TableViewStyle style = platform::ui::TableViewStyle::Plain,
                              QWidget *parent = nullptr);
    ~RefreshTableView() override;

    // Whether the list moves now because Tab or Shift+Tab brings a row's
    // control into sight (what scrolls with the list by hand may stay).
    using platform::ui::ScrollView::tabKeyInFlight;

    bool refreshEnabled() const { return m_refreshEnabled; }
    // NO takes the refresh control off the table (and stops its pulls); YES
    // puts it back.
    void setRefreshEnabled(bool enabled);

    // True from beginRefreshing() to endRefreshing(); a refresh the user
    // pulled does not set it.
    bool isRefreshing() const { return m_isRefreshing; }
    // True from the moment the load-more footer is shown to endLoadMore().
    bool isLoadingMore() const { return m_isLoadingMore.load(); }

    platform::ui::RefreshControl *topRefreshControl() const { return m_topRefreshControl; }
    LoadingMoreView *loadingView() const { return m_loadingView; }

    // Shows the refresh control turning at the top, scrolled into sight.
    // Does nothing while refresh is disabled.
    void beginRefreshing();
    void endRefreshing();

    // The refresh control's action: passes a pull on to the delegate while
    // refresh is enabled.
    void refresh();

    // Loads the load-more footer, once; its height is the delegate's
    // heightForLoadMore when answered. Screens call it as they set up their
    // list.
    void setupLoadMore();
    // A page arrived: the footer goes away and isLoadingMore is cleared.
    void endLoadMore();

    QString footerString() const { return m_footerString; }
    void setFooterString(const QString &footerString);
    // The end-of-list view and its label, made on first use.
    QWidget *footerStringView() const { return m_footerStringView; }
    QLabel *footerLabel() const { return m_footerLabel; }

    // The footer logic; screens forward their delegate's call here.
    void willDisplayCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                         const platform::ui::IndexPath &indexPath);

private:
    RefreshTableViewDelegate *refreshDelegate() const;
    void setupRefreshControl();
    void ensureFooterStringView();

    bool m_refreshEnabled = false;
    bool m_isRefreshing = false;
    std::atomic<bool> m_isLoadingMore{false};
    QPointer<platform::ui::RefreshControl> m_topRefreshControl;
    QPointer<LoadingMoreView> m_loadingView;
    QString m_footerString;
    QPointer<QWidget> m_footerStringView;
    QPointer<QLabel> m_footerLabel;
};
