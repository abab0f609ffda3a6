#pragma once

#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/services/badges/BadgeManager.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/tables/ScrollViewDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class KovaBadgeListView;
class MobileUser;
class QLabel;

namespace platform::ui {
class Button;
class NavigationController;
class ScrollView;
class View;
} // namespace platform::ui

// A user's badges: the earned count over the catalogue's, then one grid per
// group, stacked. The signed-in user's list ("My Badges") comes from the
// badge store after a synchronisation; another user's from the service.
// The badges are fetched once, on load, under the busy overlay; every
// fetch ends by removing it. A tile opens the badge's detail. Pushed with
// its navigation bar hidden while it shows; the back button pops it.
class KovaBadgeListViewController : public KovaTrainerBackgroundViewController,
                                    public platform::ui::ScrollViewDelegate,
                                    public BadgeListOpening
{
    Q_OBJECT
public:
    static inline const QString kNibName = QStringLiteral("KovaBadgeListViewController");
    static inline const QString kOwnTitle = QStringLiteral("My Badges");
    static inline const QString kOtherTitle = QStringLiteral("Badges");
    static inline const QString kLoading = QStringLiteral("Loading...");
    static inline const QString kEmptyText = QStringLiteral("This user has not earned any badge yet.");
    static constexpr int kHeadHeight = 190;

    std::shared_ptr<MobileUser> user() const { return m_user; }
    void setUser(const std::shared_ptr<MobileUser> &user) override { m_user = user; }
    double offsetY() const { return m_offsetY; }

    void didClickBackButton();
    void setupViewsWithBadgesList(const std::optional<GroupedBadges> &badges);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *numberLabel() const { return m_numberLabel; }
    QLabel *totalBadgesLabel() const { return m_totalBadgesLabel; }
    QWidget *headView() const { return m_headView; }
    platform::ui::ScrollView *scrollView() const { return m_scrollView; }
    QLabel *emptyLabel() const { return m_emptyLabel; }
    QList<KovaBadgeListView *> groupViews() const { return m_groupViews; }

    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    bool isOwnList() const;
    void fetchBadges();
    void openDetail(const BadgePtr &badge);

    std::shared_ptr<MobileUser> m_user;
    double m_offsetY = 0.0;
    platform::ui::ScrollView *m_scrollView = nullptr;
    platform::ui::View *m_headView = nullptr;
    platform::ui::Button *m_backButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_numberLabel = nullptr;
    QLabel *m_totalBadgesLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QList<KovaBadgeListView *> m_groupViews;
    QPointer<platform::ui::NavigationController> m_navigation;
    // What the grids show and the width they were built for.
    std::optional<GroupedBadges> m_laidOutBadges;
    int m_laidOutWidth = -1;
};
