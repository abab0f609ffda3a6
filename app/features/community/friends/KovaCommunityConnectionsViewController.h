#pragma once

#include "platform/ui/ViewController.h"

#include <QColor>

#include <memory>

class KovaCommunityFollowViewController;
class SegmentedViewController;

// The signed-in user's connections on two pages, Following and Followers,
// under a title strip, with a button that opens the friend finder. Its bars
// take the current trainer's colours each time it appears.
//
// Openers reach it through the storyboard registry (kStoryboard,
// kIdentifier) and choose the first page with the "followType" property
// (0 Following, 1 Followers) before pushing it.
class KovaCommunityConnectionsViewController : public platform::ui::ViewController
{
    Q_OBJECT
    Q_PROPERTY(int followType READ followType WRITE setFollowType)

public:
    static inline const QString kStoryboard = QStringLiteral("KovaCommunityConnectionsViewController");
    static inline const QString kIdentifier = QStringLiteral("KovaCommunityConnectionsViewController");
    // Where the friend finder is registered; it receives the trainer colour
    // as its "trainerColor" property.
    static inline const QString kConnectFriendsStoryboard = QStringLiteral("ConnectFriendsViewController");
    static inline const QString kConnectFriendsIdentifier = QStringLiteral("ConnectFriendsViewController");

    KovaCommunityConnectionsViewController();
    ~KovaCommunityConnectionsViewController() override;

    static void registerInStoryboard();

    int followType() const { return m_followType; }
    // Set before the view loads.
    void setFollowType(int followType) { m_followType = followType; }
    QColor trainerNavColor() const { return m_trainerNavColor; }
    SegmentedViewController *segmentViewController() const { return m_segmentViewController.get(); }
    KovaCommunityFollowViewController *page(int followType) const;

    void openConnectFriends();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void colorBars();

    std::shared_ptr<SegmentedViewController> m_segmentViewController;
    QList<std::shared_ptr<KovaCommunityFollowViewController>> m_pages;
    QColor m_trainerNavColor;
    int m_followType = 0;
};
