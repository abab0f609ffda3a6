#pragma once

#include "app/features/community/screens/CommunityScreenSeams.h"
#include "app/features/community/screens/KovaCommunityBaseViewController.h"
#include "app/features/community/screens/KovaCommunityHeaderView.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "app/screenkit/widgets/RefreshTableViewDelegate.h"
#include "platform/tables/TableViewDataSource.h"

#include <QPointer>

// One member's profile: a header (avatar, name, follow state, counters) and
// the member's posts, twenty to a page, with pull-to-refresh and older
// pages. The signed-in user's own profile ("MY POSTS") and, signed out, the
// house account's show the posts without a header.
//
// "Is this me" compares user ids; a missing id is never the user, and a
// profile without an id loads nothing (it would otherwise read the
// signed-in user's own summary).
class KovaCommunityProfileViewController : public KovaCommunityBaseViewController,
                                           public CommunityProfileOpening,
                                           public platform::ui::TableViewDataSource,
                                           public RefreshTableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 186;
    static inline const QString kMyPostsTitle = QStringLiteral("MY POSTS");
    static inline const QString kOfflineTitle = QStringLiteral("Connection Problem");
    static inline const QString kOfflineProfileMessage =
        QStringLiteral("Cannot load profile. Please check your internet connection and try again.");
    static inline const QString kNoNetworkTitle = QStringLiteral("No Network");
    static inline const QString kNoNetworkMessage = QStringLiteral(
        "You cannot connect with your buddies while you are not connected to the internet.  Please try again "
        "when you have internet access.");
    static inline const QString kOwnEmptyMessage =
        QStringLiteral("No posts yet.\nGo to workout and share with your friends.");
    static inline const QString kEmptyMessage = QStringLiteral("No posts yet.");

    // Makes the registry build this screen under its interface file's name.
    static void registerInStoryboard();

    KovaCommunityProfileViewController();
    ~KovaCommunityProfileViewController() override;

    // 0 when absent.
    qint64 userId() const { return m_userId; }
    void setUserId(qint64 userId) override { m_userId = userId; }
    QString navigationTitle() const { return m_navigationTitle; }
    void setNavigationTitle(const QString &title) override { m_navigationTitle = title; }

    RefreshTableView *tableView() const { return m_tableView; }
    bool canLoadMore() const { return m_canLoadMore; }
    // Made on first use.
    KovaCommunityHeaderView *headerView();
    KovaCommunityHeaderView *headerViewIfMade() const { return m_headerView; }

    // True when this profile's id and the signed-in user's id are the same
    // positive number.
    bool isCurrentUser() const;
    void showEmptyTableView();
    void loadUserSummary();
    void fetchPostListWithRefresh(bool refresh);
    void fetchCommunityListWithRefresh(bool refresh) override { fetchPostListWithRefresh(refresh); }
    void pushCommunityProfileWithAuthor(const std::shared_ptr<KovaAuthor> &author) override;
    void didClickFollowButton();
    void performFollowRequest();
    void didClickCounter(int tag);

    // Table.
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void willDisplayCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                         const platform::ui::IndexPath &indexPath) override;
    void tableViewDidBeginToRefresh(RefreshTableView *tableView) override;
    void tableViewDidBeginToLoadMore(RefreshTableView *tableView) override;
    std::optional<bool> shouldDisplayLoadMore(RefreshTableView *) override { return m_canLoadMore; }
    std::optional<double> heightForLoadMore(RefreshTableView *) override { return 70; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void showFollowState(int state);

    qint64 m_userId = 0;
    QString m_navigationTitle;
    bool m_canLoadMore = false;
    bool m_followSending = false;
    QPointer<RefreshTableView> m_tableView;
    QPointer<KovaCommunityHeaderView> m_headerView;
};
