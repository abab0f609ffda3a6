#pragma once

#include "app/services/community/KovaCommunityAPIManager.h"

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace platform::ui {
class TableView;
}

// One page of the connections screen: the signed-in user's follow requests
// and connections, Following (page type 0) or Followers (1). Loads once,
// when its view loads and only while signed in; follows, unfollows,
// approvals and blocks change the rows locally.
class KovaCommunityFollowViewController : public platform::ui::ViewController,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    enum PageType { FollowingPage = 0, FollowersPage = 1 };
    using Users = KovaCommunityAPIManager::Users;

    KovaCommunityFollowViewController(int followType, const QString &title);
    ~KovaCommunityFollowViewController() override;

    int followType() const { return m_followType; }
    // [requests, connections]; empty until the first load.
    const QList<Users> &userArray() const { return m_userArray; }
    platform::ui::TableView *tableView() const { return m_tableView; }

    // The section titles of a page.
    static QString sectionTitle(int followType, int section);

    void loadConnectUsers();
    // Sends one follow action (KovaCommunityAPIManager::FollowType) for the
    // person of that row.
    void performFollowUserAtIndexPath(const platform::ui::IndexPath &indexPath, int followType);

    // Table data source and delegate.
    int numberOfSections(platform::ui::TableView *tableView) override;
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    Users usersIn(int section) const;
    // Where the member's row is, if the member is listed.
    std::optional<platform::ui::IndexPath> indexPathOf(const std::shared_ptr<MobileUser> &user) const;
    void askToUnfollow(const std::shared_ptr<MobileUser> &user);
    void askToBlock(const std::shared_ptr<MobileUser> &user);
    void perform(const std::shared_ptr<MobileUser> &user, int followType);

    std::unique_ptr<KovaCommunityAPIManager> m_communityAPIManager;
    QList<Users> m_userArray;
    int m_followType = 0;
    QPointer<platform::ui::TableView> m_tableView;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
