#pragma once

#include "app/features/community/screens/KovaCommunityBaseViewController.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "app/screenkit/widgets/RefreshTableViewDelegate.h"
#include "platform/tables/TableViewDataSource.h"

#include <QPointer>

#include <functional>

// What a feed page asks of the Community tab that holds it: the tab's
// header follows the page's scrolling and reloads the user's summary, and
// the tab decides whether a failed read may still alert.
class CommunityFeedHost
{
public:
    virtual ~CommunityFeedHost() = default;
    virtual void loadUserSummary() = 0;
    virtual void feedDidScroll(platform::ui::ScrollView *scrollView) = 0;
    virtual void feedWillAppear() = 0;
    // Shows a failed read's alert unless the tab has shown one already
    // (by default every one shows).
    virtual void alertReadFailure(const std::function<void()> &alert) { alert(); }
    // The user pulled to read again: a failure of that try may alert.
    virtual void userWillReadAgain() {}
};

// One feed of the Community tab (Articles, Friends or Public): twenty posts
// a page, pull-to-refresh and older pages. Signed out, Friends shows a
// sign-in row and asks the service nothing.
class KovaCommunityFeedViewController : public KovaCommunityBaseViewController,
                                        public platform::ui::TableViewDataSource,
                                        public RefreshTableViewDelegate
{
    Q_OBJECT
public:
    static inline const QString kNoPosts = QStringLiteral("No Posts");
    static inline const QString kNotLogin = QStringLiteral("kNotLogin");
    // The row of a page whose read failed before it had any posts; the
    // alert has said why.
    static inline const QString kNotLoaded = QStringLiteral("Posts could not be loaded. Pull down to try again.");
    static inline const QString kNoNetworkTitle = QStringLiteral("No Network");
    static inline const QString kNoNetworkMessage = QStringLiteral(
        "You cannot connect with your buddies while you are not connected to the internet.  Please try again "
        "when you have internet access.");

    KovaCommunityFeedViewController();
    ~KovaCommunityFeedViewController() override;

    int feedType() const { return m_feedType; }
    void setFeedType(int feedType) { m_feedType = feedType; }
    void setHost(CommunityFeedHost *host) { m_host = host; }
    bool canLoadMore() const { return m_canLoadMore; }
    RefreshTableView *tableView();

    void fetchCommunityListWithRefresh(bool refresh) override;
    void showEmptyTableView();
    // A failed read of a page with no rows shows kNotLoaded in their place.
    void showNotLoadedWhenEmpty();

    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void willDisplayCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                         const platform::ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void tableViewDidBeginToRefresh(RefreshTableView *tableView) override;
    void tableViewDidBeginToLoadMore(RefreshTableView *tableView) override;
    std::optional<bool> shouldDisplayLoadMore(RefreshTableView *) override { return m_canLoadMore; }
    std::optional<double> heightForLoadMore(RefreshTableView *) override { return 70; }

protected:
    bool isFeedPage() const override { return true; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    bool isSignedOutFriends() const;
    void alertReadFailure(const std::function<void()> &alert);
    void refreshFromPull();

    int m_feedType = 0;
    CommunityFeedHost *m_host = nullptr;
    bool m_canLoadMore = false;
    bool m_firstPageInFlight = false;
    QPointer<RefreshTableView> m_tableView;
};
