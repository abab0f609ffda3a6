/*
 * Fetches a user's badges and shows them as a scrolling page: a head with the counts, then a
 * KovaBadgeListView for each group that has badges. viewDidLoad() builds the fixed views and
 * starts fetchBadges(), whose answer goes to setupViewsWithBadgesList(), which rebuilds the grids
 * and sets the content height. The badges and the width last used are kept, so
 * viewDidLayoutSubviews() can rebuild at a new width without fetching again. The user has to be
 * set before the view loads, since the title and the source of the badges are chosen then.
 */
#include "app/features/history/badgescreens/KovaBadgeListViewController.h"

#include "app/services/account/MobileUser.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/global/WaitView.h"
#include "app/features/history/badgescreens/BadgeScreenStyle.h"
#include "app/screenkit/widgets/ScreenLabel.h"
#include "app/features/history/badgescreens/KovaBadgeDetailViewController.h"
#include "app/features/history/badgescreens/KovaBadgeListView.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/ScrollingPage.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QLabel>

namespace {
const QColor kHeadColor(28, 32, 46);
const QColor kEmptyColor(49, 55, 74);
const QString kTotalText = QStringLiteral("Total Badges");
constexpr int kNavBarTop = 20;
} // namespace

bool KovaBadgeListViewController::isOwnList() const
{
    // No user stands for the signed-in one, so a screen opened without setUser() shows the own
    // list.
    return !m_user || m_user->isEqualToCurrentUser();
}

void KovaBadgeListViewController::viewDidLoad()
{
    QWidget *root = view();
    bgImageView();
    m_scrollView = new platform::ui::ScrollView(root);
    m_scrollView->setDelegate(this);
    m_scrollView->setAlwaysBounceVertical(true);
    platform::ui::ScrollingPage::make(m_scrollView);
    QWidget *content = m_scrollView->contentView();

    m_headView = new platform::ui::View(content);
    m_headView->setBackgroundColor(kHeadColor);
    m_backButton = new platform::ui::Button(m_headView);
    m_backButton->setImage(platform::ui::Image::named(QStringLiteral("icBack")));
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    QObject::connect(m_backButton, &QAbstractButton::clicked, this, [this] { didClickBackButton(); });
    m_titleLabel = ScreenLabel::make(
        m_headView, {.font = BadgeScreenStyle::font(18, QFont::DemiBold), .alignment = Qt::AlignCenter});
    m_titleLabel->setText(isOwnList() ? kOwnTitle : kOtherTitle);
    m_numberLabel = new QLabel(m_headView);
    m_numberLabel->setTextFormat(Qt::RichText);
    m_numberLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QColor highlight = Qt::white;
    if (const auto trainer = TrainerManager::sharedManager().currentTrainer())
        highlight = trainer->highlightColor();
    m_totalBadgesLabel = ScreenLabel::make(
        m_headView,
        {.font = BadgeScreenStyle::font(14, QFont::Medium), .colour = highlight, .alignment = Qt::AlignCenter});
    m_totalBadgesLabel->setText(kTotalText);

    m_emptyLabel = ScreenLabel::make(content, {.font = BadgeScreenStyle::font(15, QFont::Normal),
                                               .colour = kEmptyColor,
                                               .alignment = Qt::AlignCenter,
                                               .wordWrap = true});
    m_emptyLabel->hide();

    fetchBadges();
}

void KovaBadgeListViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    // Held by a QPointer, so a controller deleted before viewWillDisappear() reads as null there.
    m_navigation = navigationController();
    if (m_navigation)
        m_navigation->setNavigationBarHidden(true, animated);
}

void KovaBadgeListViewController::viewWillDisappear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillDisappear(animated);
    // A pop has already taken this screen off the stack: the controller
    // it appeared in is the one whose bar comes back.
    if (m_navigation)
        m_navigation->setNavigationBarHidden(false, animated);
}

// Every outcome removes the overlay: the signed-in user's synchronisation
// answers once either way, and a friend's request fails on an answer
// without badges. With nobody signed in there is nothing to synchronise
// (the manager would never answer): the store's list is laid out at once.
void KovaBadgeListViewController::fetchBadges()
{
    // An answer can come after the screen is gone. The weak pointer then fails to lock and the
    // list is dropped, yet the overlay is still hidden because that comes first.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    const auto layOut = [weakSelf](const std::optional<GroupedBadges> &badges) {
        WaitView::hide();
        if (auto self = std::static_pointer_cast<KovaBadgeListViewController>(weakSelf.lock()))
            self->setupViewsWithBadgesList(badges);
    };
    auto &manager = BadgeManager::sharedInstance();
    if (isOwnList()) {
        if (!BadgeManager::currentUserId()) {
            setupViewsWithBadgesList(manager.getAllBadges());
            return;
        }
        WaitView::showWithCustomText(kLoading);
        // Success and failure both read the store again, so a failed synchronisation still shows
        // what the store holds.
        const auto own = [layOut] { layOut(BadgeManager::sharedInstance().getAllBadges()); };
        manager.syncBadgesWithServerComplete(own, [own](const platform::Error &) { own(); });
        return;
    }
    WaitView::showWithCustomText(kLoading);
    const QString userId = QString::number(m_user->userId().toLongLong());
    manager.getAllBadgesForFriend(
        userId, [layOut](const GroupedBadges &badges) { layOut(badges); },
        [layOut](const platform::Error &) { layOut(std::nullopt); });
}

void KovaBadgeListViewController::setupViewsWithBadgesList(const std::optional<GroupedBadges> &badges)
{
    auto &manager = BadgeManager::sharedInstance();
    // The counts read as "7/40" for 7 earned out of 40. The % in "55%" survives arg(), which
    // replaces only a % followed by a place number.
    const qint64 earned = manager.countOfEarnedBadgeInBadges(badges);
    const qint64 all = manager.countOfAllKindsBadge();
    // The total is fainter than the count, yet reads on the head's navy
    // (5.8:1 at 55 % white).
    m_numberLabel->setText(
        QStringLiteral("<span style=\"font-size:48px; font-weight:600; color:#ffffff\">%1</span>"
                       "<span style=\"font-size:16px; color:rgba(255,255,255,55%)\">/%2</span>")
            .arg(earned)
            .arg(all));

    for (KovaBadgeListView *group : std::as_const(m_groupViews))
        ViewGlobal::removeFromSuperview(group);
    m_groupViews.clear();
    // On a new width, badges refers to this very member, so it must keep its value until the loop
    // below has read it.
    m_laidOutBadges = badges;
    // This is -1 until the first call, so a layout pass before the answer builds no grids.
    m_laidOutWidth = view()->width();

    const int width = m_laidOutWidth;
    // Another user with nothing earned gets the text in place of the grids; the own list shows its
    // grids even at 0 earned.
    if (earned == 0 && !isOwnList()) {
        m_emptyLabel->setText(kEmptyText);
        m_emptyLabel->show();
        m_offsetY = kHeadHeight;
        m_scrollView->setContentSize(QSizeF(width, std::max<double>(m_scrollView->height(), m_offsetY)));
        return;
    }
    // Each grid starts at height 0, and setBadgesList() gives it its real one. At width 320 a
    // group showing three tiles is 173 high, so the first grid sits at 190 and the next at 363.
    double y = kHeadHeight;
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    for (const BadgeList &group : badges.value_or(GroupedBadges())) {
        if (group.isEmpty())
            continue;
        auto *grid = new KovaBadgeListView(QRect(0, int(y), width, 0), m_scrollView->contentView());
        // Set before the badges, because tiles take the block when they are built. The weak
        // pointer keeps a grid from holding its own screen alive.
        grid->setSelectBlock([weakSelf](const BadgePtr &badge) {
            if (auto self = std::static_pointer_cast<KovaBadgeListViewController>(weakSelf.lock()))
                self->openDetail(badge);
        });
        grid->setBadgesList(group);
        grid->show();
        y = grid->geometry().bottom() + 1;
        m_groupViews.append(grid);
    }
    m_offsetY = y;
    m_scrollView->setContentSize(QSizeF(width, std::max<double>(m_scrollView->height(), m_offsetY)));
    m_emptyLabel->hide();
}

void KovaBadgeListViewController::openDetail(const BadgePtr &badge)
{
    auto screen = platform::ui::StoryboardRegistry::shared().instantiate(KovaBadgeDetailViewController::kNibName,
                                                                         KovaBadgeDetailViewController::kNibName);
    // A registry answer that is null or of another class falls back to a plain screen.
    auto detail = std::dynamic_pointer_cast<KovaBadgeDetailViewController>(screen);
    if (!detail)
        detail = std::make_shared<KovaBadgeDetailViewController>();
    detail->setBadge(badge);
    // Stays null for an own list opened without a user; canShare() is false for such a screen.
    detail->setUser(m_user);
    presentViewController(detail, true);
}

void KovaBadgeListViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    QWidget *root = view();
    const int width = root->width();
    m_scrollView->setGeometry(0, 0, width, root->height());
    m_headView->setGeometry(0, 0, width, kHeadHeight);
    m_backButton->setGeometry(4, kNavBarTop, 44, 44);
    // 60 is left free on both sides, so the title stays centred and clear of the back button,
    // which ends at 48.
    m_titleLabel->setGeometry(60, kNavBarTop, width - 120, 44);
    m_numberLabel->setGeometry(20, kNavBarTop + 52, width - 40, 64);
    m_totalBadgesLabel->setGeometry(20, kNavBarTop + 120, width - 40, 24);
    m_emptyLabel->setGeometry(20, kHeadHeight + 40, width - 40, 60);
    // The tiles' size follows the width: a new width lays the grids out again.
    if (m_laidOutWidth >= 0 && width != m_laidOutWidth)
        setupViewsWithBadgesList(m_laidOutBadges);
    // m_offsetY is 0 until the first badges arrive, so the page is then just as high as the scroll
    // view.
    m_scrollView->setContentSize(
        QSizeF(m_scrollView->width(), std::max<double>(m_scrollView->height(), m_offsetY)));
}

void KovaBadgeListViewController::scrollViewDidScroll(platform::ui::ScrollView *scrollView)
{
    // Stops the page from being pulled down past its top; the bottom end is left alone. Should
    // setting the offset call this again, y is 0 and the test fails, so it ends there.
    if (scrollView->contentOffset().y() < 0)
        scrollView->setContentOffset(QPointF(scrollView->contentOffset().x(), 0));
}

void KovaBadgeListViewController::didClickBackButton()
{
    if (auto *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
