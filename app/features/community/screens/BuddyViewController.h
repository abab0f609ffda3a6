#pragma once

#include "app/services/community/KovaCommunityAPIManager.h"
#include "app/services/account/UserSummary.h"
#include "app/features/community/screens/KovaCommunityFeedViewController.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

#include <QPointer>

#include <memory>

class KovaCommunityHeaderView;
class KovaSigninHeaderView;
class SegmentedViewController;

namespace platform::ui {
class ScrollView;
}

// The Community tab's root: the Articles, Friends and Public feeds as pages
// of a pager under a collapsing header (the signed-in user's summary, or a
// sign-in header while signed out), and a news button carrying the count of
// unread community news.
//
// The header takes a feed's scroll until it is fully collapsed under the
// bar or fully expanded; the bar's background fades in as it collapses, and
// that opacity is kept for the next appearance. The educational panel that
// invites to connect with friends shows on the first visit only.
class BuddyViewController : public KovaTrainerBackgroundViewController, public CommunityFeedHost
{
    Q_OBJECT

public:
    static inline const QString kIdentifier = QStringLiteral("BuddyViewController");
    static inline const QString kTitle = QStringLiteral("Community");
    static inline const QString kOfflineTitle = QStringLiteral("Connection Problem");
    static inline const QString kOfflineNewsMessage =
        QStringLiteral("Cannot load news. Please check your internet connection and try again.");
    static constexpr int kProfileHeaderHeight = 156;
    static constexpr int kSigninHeaderHeight = 120;
    // Where the news badge sits on its button, and its padding.
    static constexpr int kBadgeX = 41;
    static constexpr int kBadgeY = 0;
    static constexpr int kBadgePadding = 5;

    // Registers the screen as the Community tab's root.
    static void registerInStoryboard();

    BuddyViewController();
    ~BuddyViewController() override;

    SegmentedViewController *segmentViewController() const { return m_segmentViewController.get(); }
    KovaCommunityFeedViewController *feedPage(int feedType) const;
    std::shared_ptr<KovaCommunityAPIManager> communityAPIManager() const { return m_communityAPIManager; }
    // The header shown now; nullptr until the first layout.
    QWidget *customHeaderView() const { return m_customHeaderView; }
    // Made on first use.
    KovaCommunityHeaderView *headerView();
    KovaSigninHeaderView *signInView();
    std::shared_ptr<UserSummary> userSummary() const { return m_userSummary; }
    double oldNavigationbarAlpha() const { return m_oldNavigationbarAlpha; }

    // Where the header rests when expanded: under the bar.
    double navigationBarBottom() const;
    // Shows the profile header when signed in, else the sign-in header, at
    // the top the shown header had (under the bar the first time), with the
    // pager under it.
    void customTableHeaderView();
    void calculateNavigationBarAlpha();
    // Applied only while this screen is the one the user sees.
    void setupNavigationBarAlpha(double alpha);
    void setupBarButtonsAndBadging();
    void changeColorByTrainer();
    // The news button.
    void didClickLeftBarButtonItem();
    void didClickHeaderButton(int tag);
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView);

    // What the feed pages ask of the tab.
    void loadUserSummary() override;
    void feedDidScroll(platform::ui::ScrollView *scrollView) override { scrollViewDidScroll(scrollView); }
    void feedWillAppear() override;
    // One alert for the failed reads of a visit (from choosing the tab until
    // another tab is chosen; screens shown over it and closed again are part
    // of the visit), and one for each pull.
    void alertReadFailure(const std::function<void()> &alert) override;
    void userWillReadAgain() override { m_readFailureAlerted = false; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void placePagerUnderHeader();
    void orderHeaderTabStops();
    bool isVisibleScreen() const;
    void offerEducationalPanel();

    std::shared_ptr<SegmentedViewController> m_segmentViewController;
    QList<std::shared_ptr<KovaCommunityFeedViewController>> m_feedPages;
    std::shared_ptr<KovaCommunityAPIManager> m_communityAPIManager;
    QPointer<QWidget> m_customHeaderView;
    QPointer<KovaCommunityHeaderView> m_headerView;
    QPointer<KovaSigninHeaderView> m_signInView;
    std::shared_ptr<UserSummary> m_userSummary;
    double m_oldNavigationbarAlpha = 0;
    bool m_educationalPanelOffered = false;
    bool m_readFailureAlerted = false;
    // While the first visit's panel covers the tab a read failure's alert
    // waits here: shown at once it would lie over the panel's heading.
    std::weak_ptr<platform::ui::ViewController> m_educationalPanel;
    std::function<void()> m_alertAfterPanel;
};
