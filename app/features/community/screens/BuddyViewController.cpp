/*
 * Builds a pager of three feed pages and hangs one of two headers above it, turning feed scrolling
 * into header movement. The y of m_customHeaderView is the state the rest hangs on: the pager's
 * frame and the bar's opacity are both worked out from it after a move. Feed pages report back
 * through the host pointer they get in viewDidLoad, and a summary fetch that succeeds ends in
 * customTableHeaderView, which picks the header and redoes placement, opacity and tab order.
 * Scrolls are ignored until customTableHeaderView has run once, and bar changes are dropped unless
 * this is the visible screen.
 */
#include "app/features/community/screens/BuddyViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/community/CommunityIds.h"
#include "app/features/community/friends/KovaCommunityConnectionsViewController.h"
#include "app/features/community/screens/CommunityScreenSeams.h"
#include "app/features/community/screens/KovaCommunityHeaderView.h"
#include "app/features/community/screens/KovaCommunityNewsListViewController.h"
#include "app/features/community/screens/KovaCommunityProfileViewController.h"
#include "app/features/community/screens/KovaSigninHeaderView.h"
#include "app/services/badges/BadgeManager.h"
#include "app/screenkit/links/CommunityBadgeCounters.h"
#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/screenkit/shell/VisibleViewController.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/NavigationBarAppearance.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "app/screenkit/widgets/SegmentedViewController.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/tables/ScrollView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace platform::ui;

namespace {

bool signedIn()
{
    return LoginManager::sharedInstance().isLoggedIn();
}

// Gives 0 both when nobody is signed in and when the stored id is not a whole number, so callers
// cannot tell the two apart.
qint64 signedInUserId()
{
    const auto user = LoginManager::sharedInstance().loggedInUser();
    return user ? CommunityIds::wholeNumber(user->userId()).value_or(0) : 0;
}

QColor highlightColor()
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    return trainer ? trainer->highlightColor() : QColor(Qt::white);
}

QPixmap toPixmap(const platform::ui::Image &image)
{
    QPixmap pixmap = QPixmap::fromImage(image.bitmap());
    // Without the ratio a 2x bitmap would draw at twice its size: 40 pixels at scale 2 must cover
    // 20 points.
    pixmap.setDevicePixelRatio(image.scale());
    return pixmap;
}

} // namespace

void BuddyViewController::registerInStoryboard()
{
    auto &registry = StoryboardRegistry::shared();
    // The check makes a second call harmless; the factory builds a new controller each time it
    // runs.
    if (!registry.contains(TabRoots::kStoryboard, kIdentifier))
        registry.registerController(TabRoots::kStoryboard, kIdentifier,
                                    [] { return std::make_shared<BuddyViewController>(); });
}

BuddyViewController::BuddyViewController() = default;

BuddyViewController::~BuddyViewController()
{
    // The pages outlive nothing of the tab: they no longer report to it.
    for (const auto &page : m_feedPages)
        page->setHost(nullptr);
}

// The pointer stays owned by m_feedPages. The result is nullptr before viewDidLoad has filled the
// list, and for a type that has no page.
KovaCommunityFeedViewController *BuddyViewController::feedPage(int feedType) const
{
    for (const auto &page : m_feedPages) {
        if (page->feedType() == feedType)
            return page.get();
    }
    return nullptr;
}

void BuddyViewController::viewDidLoad()
{
    setTitle(kTitle);
    auto bell = BarButtonItem::withImage(
        toPixmap(ImageGlobal::imageWithImageName(QStringLiteral("icNotification"), QColor(Qt::white))),
        [this] { didClickLeftBarButtonItem(); });
    bell->setProperty("accessibleName", QStringLiteral("Notifications"));
    navigationItem().setLeftBarButtonItem(bell);

    m_segmentViewController = std::make_shared<SegmentedViewController>();
    embedChildViewController(m_segmentViewController, view()->rect());

    const QList<std::pair<int, QString>> feeds{{KovaCommunityAPIManager::Articles, QStringLiteral("Articles")},
                                               {KovaCommunityAPIManager::Friends, QStringLiteral("Friends")},
                                               {KovaCommunityAPIManager::Public, QStringLiteral("Public")}};
    QList<std::shared_ptr<ViewController>> pages;
    for (const auto &[feedType, title] : feeds) {
        auto page = std::make_shared<KovaCommunityFeedViewController>();
        page->setFeedType(feedType);
        page->setHost(this);
        page->setTitle(title);
        // Each page goes into two lists: the typed one serves feedPage and the destructor, the
        // other is what the pager accepts.
        m_feedPages << page;
        pages << page;
    }
    m_segmentViewController->setViewControllers(pages);
    m_segmentViewController->setViewControllerPage(0);

    m_communityAPIManager = std::make_shared<KovaCommunityAPIManager>();
    // Takes effect only if this screen is already the visible one; otherwise viewDidAppear applies
    // the stored opacity.
    setupNavigationBarAlpha(0);
}

void BuddyViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    feedWillAppear();
}

// Runs for the tab's own appearance and again when a feed page asks through the host interface.
// The profile header is made hidden, so updating it while signed out, with no user, does not bring
// it on screen.
void BuddyViewController::feedWillAppear()
{
    headerView()->updateUserInfoWithUser(LoginManager::sharedInstance().loggedInUser());
}

void BuddyViewController::viewDidAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewDidAppear(animated);
    // The tab lies under the bar, which stays see-through in layout even
    // when drawn opaque, so the header keeps its place.
    if (auto *navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    // Restored here because setupNavigationBarAlpha ignores calls until the screen is visible, and
    // because viewWillDisappear took this screen's look off the bar. customTableHeaderView then
    // works the value out again from where the header stands.
    setupNavigationBarAlpha(m_oldNavigationbarAlpha);
    setupBarButtonsAndBadging();
    customTableHeaderView();
    if (signedIn())
        loadUserSummary();
    else
        customTableHeaderView();
    changeColorByTrainer();
    offerEducationalPanel();
}

void BuddyViewController::viewWillDisappear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillDisappear(animated);
    // Another tab chosen ends the visit; the next one may alert again.
    if (auto *tabs = tabBarController(); tabs && tabs->selectedViewController() != navigationController())
        m_readFailureAlerted = false;
    // Screens pushed over the tab wear the app's own bar again.
    if (auto *navigation = navigationController())
        ::NavigationBarAppearance::clearOwnAppearance(navigation->navigationBar());
}

void BuddyViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    // Both headers are widened, not just the shown one, so that the hidden one fits when it is
    // swapped in. Height is left alone, as the collapse range is measured from it.
    for (QWidget *header : {static_cast<QWidget *>(m_headerView.data()), static_cast<QWidget *>(m_signInView.data())}) {
        if (header)
            header->resize(view()->width(), header->height());
    }
    placePagerUnderHeader();
}

void BuddyViewController::offerEducationalPanel()
{
    // Offered once per run at most; stored as seen once it is on screen.
    if (m_educationalPanelOffered || UserDefaultsExtension::isViewedBuddies())
        return;
    // Set before presenting, since the stored flag is written only once the panel is up; another
    // appearance in between would otherwise present a second panel.
    m_educationalPanelOffered = true;
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(EducationalPanelTypeConnectFriends);
    // Held weakly, so this reference does not keep the panel alive and alertReadFailure can tell
    // when it is gone.
    m_educationalPanel = panel;
    QPointer<BuddyViewController> self(this);
    panel->setDismissBlock([self] {
        if (!self)
            return;
        // The slot is emptied before the alert runs, so a waiting alert shows once and one stored
        // while it runs is not lost.
        if (auto alert = std::exchange(self->m_alertAfterPanel, {}))
            alert();
    });
    ViewController *presenter = tabBarController();
    (presenter ? presenter : this)->presentViewController(panel, true, [] {
        UserDefaultsExtension::saveIsViewedBuddies(true);
    });
}

// Measured in the view's own coordinates, as the view lies under the bar. With no navigation
// controller or a hidden bar it is 0, and the header rests at the very top.
double BuddyViewController::navigationBarBottom() const
{
    auto *navigation = navigationController();
    if (!navigation || navigation->isNavigationBarHidden())
        return 0;
    return NavigationBar::kHeight;
}

// The view is the header's Qt parent and owns it; the member is a QPointer, so it turns null if
// the widget is deleted and the next call makes a new one. It stays hidden until
// customTableHeaderView picks it.
KovaCommunityHeaderView *BuddyViewController::headerView()
{
    if (!m_headerView) {
        m_headerView = new KovaCommunityHeaderView(
            QRect(0, int(navigationBarBottom()), view()->width(), kProfileHeaderHeight), view());
        m_headerView->setIsSelf(true);
        m_headerView->hide();
        // The block is stored in the header and takes a guarded pointer, so a press that arrives
        // after the controller is gone does nothing.
        QPointer<BuddyViewController> self(this);
        m_headerView->setHeaderBlock([self](int tag) {
            if (self)
                self->didClickHeaderButton(tag);
        });
    }
    return m_headerView;
}

KovaSigninHeaderView *BuddyViewController::signInView()
{
    if (!m_signInView) {
        m_signInView = new KovaSigninHeaderView(
            QRect(0, int(navigationBarBottom()), view()->width(), kSigninHeaderHeight), view());
        m_signInView->setSigninBlock([] { LoginManager::sharedInstance().loginWithCompletion([](const auto &) {}); });
        m_signInView->hide();
    }
    return m_signInView;
}

void BuddyViewController::customTableHeaderView()
{
    headerView()->hide();
    signInView()->hide();
    const double navBottom = navigationBarBottom();
    // Read before m_customHeaderView is replaced below, so the new header takes over the old one's
    // place and a collapsed header stays collapsed.
    double top = m_customHeaderView ? m_customHeaderView->y() : navBottom;
    QWidget *header = signedIn() ? static_cast<QWidget *>(headerView()) : static_cast<QWidget *>(signInView());
    // A header of another height than the one shown before stays within its
    // own collapse range.
    top = std::clamp(top, navBottom - header->height(), navBottom);
    header->move(0, int(std::lround(top)));
    header->show();
    header->raise();
    // Must be set before the three calls below, which all read the shown header from this member.
    m_customHeaderView = header;
    placePagerUnderHeader();
    calculateNavigationBarAlpha();
    orderHeaderTabStops();
}

void BuddyViewController::orderHeaderTabStops()
{
    // The headers (and the counters, made once the summary comes) joined
    // the window's chain after the pager: their controls are put back
    // before the page strip, in reading order, as they show above it.
    if (!m_customHeaderView || !m_segmentViewController || !m_segmentViewController->segmentedControl())
        return;
    QWidget *strip = m_segmentViewController->segmentedControl();
    QList<QWidget *> controls;
    for (QWidget *child : m_customHeaderView->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus)
            controls << child;
    }
    if (controls.isEmpty())
        return;
    // Sorts by row, then from left to right: controls at (200,10), (10,40) and (10,10) come out as
    // (10,10), (200,10), (10,40). Positions are mapped to the header because nested controls count
    // theirs from different parents.
    std::stable_sort(controls.begin(), controls.end(), [this](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(m_customHeaderView, QPoint()), pb = b->mapTo(m_customHeaderView, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // The control before the strip in the chain (setTabOrder takes only
    // controls that take the focus), outside the header.
    QWidget *before = strip->previousInFocusChain();
    // Walks backwards round the circular focus chain. Arriving at the strip again means no control
    // outside the header can serve as the starting point, and the order is left as it is.
    while (before != strip && (before->focusPolicy() == Qt::NoFocus || m_customHeaderView->isAncestorOf(before)))
        before = before->previousInFocusChain();
    if (before == strip)
        return;
    // Each control becomes the starting point for the next, giving before, first, second and so
    // on, with the strip after the last. Using the same starting point throughout would reverse
    // them.
    for (QWidget *control : std::as_const(controls)) {
        QWidget::setTabOrder(before, control);
        before = control;
    }
}

// Keeps the pager's lower edge on the view's lower edge while its top follows the header. In a
// view 700 high with a bar bottom of 44, the profile header leaves the pager 500 when expanded and
// 656 when collapsed.
void BuddyViewController::placePagerUnderHeader()
{
    if (!m_segmentViewController || !m_customHeaderView)
        return;
    const int headerBottom = m_customHeaderView->y() + m_customHeaderView->height();
    m_segmentViewController->view()->setGeometry(0, headerBottom, view()->width(), view()->height() - headerBottom);
}

void BuddyViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    if (!m_customHeaderView || !scrollView)
        return;
    // Tab scrolls the feed to bring a row's control into sight: the header
    // taking that scroll would move the control elsewhere (or keep the feed
    // from moving at all), out of sight and out of reading order. The header
    // follows the hand's scrolls only.
    if (qobject_cast<RefreshTableView *>(scrollView) && RefreshTableView::tabKeyInFlight())
        return;
    // The header's top moves between navBottom, fully expanded, and minTop, where its lower edge
    // meets the bar's.
    const double navBottom = navigationBarBottom();
    const double minTop = navBottom - m_customHeaderView->height();
    // The offset works as a step, since it is set back to 0 below while the header is part-way.
    // With limits of -112 and 44, an offset of 30 moves the top from 44 to 14, and a further 20
    // moves it to -6. Once collapsed, positive offsets are cut back to -112 and the feed scrolls
    // by itself; the header opens again only when the feed is pulled below offset 0.
    double top = m_customHeaderView->y() - scrollView->contentOffset().y();
    // A pull at the fully expanded position is cut off here and its offset is not reset, so the
    // feed keeps the pull.
    if (top > navBottom)
        top = navBottom;
    if (top < minTop)
        top = minTop;
    m_customHeaderView->move(0, int(std::lround(top)));
    calculateNavigationBarAlpha();
    placePagerUnderHeader();
    // Part-way, the header takes the scroll and the table stays put.
    if (top > minTop && top < navBottom)
        scrollView->setContentOffset(QPointF(0, 0));
}

void BuddyViewController::calculateNavigationBarAlpha()
{
    if (!m_customHeaderView || m_customHeaderView->height() <= 0)
        return;
    // The collapsed share of the header: 0 when expanded, 1 when collapsed. With a bar bottom of
    // 44 and a height of 156, a top of -34 gives 78 / 156 = 0.5. The height check above keeps the
    // division from meeting zero.
    const double alpha = std::abs(m_customHeaderView->y() - navigationBarBottom()) / m_customHeaderView->height();
    // Stored even when the next call is dropped because the screen is not visible, so
    // viewDidAppear can apply it later.
    m_oldNavigationbarAlpha = alpha;
    setupNavigationBarAlpha(alpha);
}

bool BuddyViewController::isVisibleScreen() const
{
    if (!isViewLoaded() || !isOnScreen())
        return false;
    // The screen the user sees, as the application delegate works it out,
    // from the window this tab is shown in.
    auto *window = qobject_cast<Window *>(const_cast<BuddyViewController *>(this)->view()->window());
    if (!window)
        return false;
    return VisibleViewController::from(window->rootViewController().get()) == this;
}

void BuddyViewController::setupNavigationBarAlpha(double alpha)
{
    // The bar belongs to the navigation controller and is shared with pushed screens; a late
    // scroll or summary must not repaint it under another screen.
    if (!isVisibleScreen())
        return;
    auto *bar = navigationController()->navigationBar();
    platform::ui::NavigationBarAppearance appearance = bar->standardAppearance();
    QColor fill = trainerBarColor();
    fill.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    // The tint comes from the image alone; a background colour here would show through it and
    // spoil the fade.
    appearance.backgroundColor = Qt::transparent;
    appearance.backgroundImage = toPixmap(ImageGlobal::imageWithColor(fill, QSizeF(10, 10)));
    // No hairline under the bar.
    appearance.shadowColor = Qt::transparent;
    appearance.shadowImage = QPixmap();
    bar->setStandardAppearance(appearance);
    // Both appearances get the same value, so the bar looks alike whichever of the two is in use.
    bar->setScrollEdgeAppearance(appearance);
    bar->setTranslucent(true);
    if (m_segmentViewController && m_segmentViewController->segmentedControl()) {
        TitleStripControl *strip = m_segmentViewController->segmentedControl();
        QPalette palette = strip->palette();
        // The strip is filled only at full collapse, when the pager's top meets the bar and the
        // two should look like one surface. At 0.99 it is still transparent.
        palette.setColor(QPalette::Window, alpha >= 1 ? trainerBarColor() : QColor(Qt::transparent));
        strip->setPalette(palette);
        strip->setAutoFillBackground(alpha >= 1);
        strip->update();
    }
}

void BuddyViewController::setupBarButtonsAndBadging()
{
    const auto item = navigationItem().leftBarButtonItem();
    if (!item)
        return;
    const int count = CommunityBadgeCounters::countForKey(CommunityBadgeCounters::kNewsItemAlertKey);
    item->setShouldHideBadgeAtZero(true);
    item->setBadgeBackgroundColor(Global::defaultBadgeIconColor());
    item->setBadgeOrigin(QPoint(kBadgeX, kBadgeY));
    item->setBadgePadding(kBadgePadding);
    // A negative count is written as "0", which the hide-at-zero setting keeps off the button; a
    // count of 3 shows as "3".
    item->setBadgeValue(count <= 0 ? QStringLiteral("0") : QString::number(count));
}

void BuddyViewController::changeColorByTrainer()
{
    const QColor color = highlightColor();
    if (signedIn())
        headerView()->changeColorByColor(color);
    if (m_segmentViewController && m_segmentViewController->segmentedControl()) {
        // The chosen title white, as only white reads on the trainer's art;
        // its stripe shows the highlight.
        m_segmentViewController->segmentedControl()->setSelectionIndicatorColor(color);
        m_segmentViewController->segmentedControl()->setTextColorSelected(Qt::white);
    }
}

// Offline and signed-out taps return before the counters are touched, so the badge keeps its
// count. The sign-in completion is empty, so the news takes another tap after signing in.
void BuddyViewController::didClickLeftBarButtonItem()
{
    if (!Global::isOnline()) {
        GlobalAlerts::alertWithTitle(kOfflineTitle, kOfflineNewsMessage);
        return;
    }
    if (!signedIn()) {
        LoginManager::sharedInstance().loginWithCompletion([](const auto &) {});
        return;
    }
    auto &defaults = platform::UserDefaults::standard();
    defaults.setInteger(0, CommunityBadgeCounters::kNewsItemAlertKey);
    defaults.synchronize();
    defaults.setInteger(0, CommunityBadgeCounters::kBuddyMessageArrayKey);
    defaults.synchronize();
    // Published after both counters are stored as 0, so that the old counts are no longer there to
    // be read.
    CommunityBadgeCounters::publish();
    EventLogger::logEvent(QStringLiteral("VIEW_NEWS"));
    auto news = StoryboardRegistry::shared().instantiate(KovaCommunityNewsListViewController::kNibName,
                                                         KovaCommunityNewsListViewController::kNibName);
    if (!news || !navigationController())
        return;
    news->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(news, true);
}

// Each case prepares its screen and the shared end pushes it. An unknown tag or a screen that
// could not be made returns early, leaving the stack unchanged.
void BuddyViewController::didClickHeaderButton(int tag)
{
    auto *navigation = navigationController();
    if (!navigation)
        return;
    auto &registry = StoryboardRegistry::shared();
    std::shared_ptr<ViewController> screen;
    switch (tag) {
    case KovaCommunityHeaderView::PostsTag: {
        screen = registry.instantiate(CommunityProfileOpening::kStoryboardName, CommunityProfileOpening::kIdentifier);
        // The cast gives null both for a missing screen and for one of another type, so one check
        // covers both.
        auto *profile = dynamic_cast<CommunityProfileOpening *>(screen.get());
        if (!profile)
            return;
        profile->setUserId(signedInUserId());
        profile->setNavigationTitle(KovaCommunityProfileViewController::kMyPostsTitle);
        navigationItem().setBackButtonTitle(QStringLiteral("Back"));
        break;
    }
    case KovaCommunityHeaderView::BadgesTag: {
        screen = BadgeListOpening::make(LoginManager::sharedInstance().loggedInUser());
        if (!screen)
            return;
        break;
    }
    case KovaCommunityHeaderView::FollowersTag:
    case KovaCommunityHeaderView::FollowingsTag:
        screen = registry.instantiate(KovaCommunityConnectionsViewController::kStoryboard,
                                      KovaCommunityConnectionsViewController::kIdentifier);
        if (!screen)
            return;
        // Passed by property name, so no compiler check ties it to the screen that reads it: 1 for
        // followers, 0 for followings.
        screen->setProperty("followType", tag == KovaCommunityHeaderView::FollowersTag ? 1 : 0);
        break;
    default:
        return;
    }
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
}

void BuddyViewController::alertReadFailure(const std::function<void()> &alert)
{
    if (m_readFailureAlerted)
        return;
    // Set even when the alert has to wait, so a second failure behind the panel is dropped and
    // does not replace the first. userWillReadAgain and choosing another tab clear it.
    m_readFailureAlerted = true;
    if (const auto panel = m_educationalPanel.lock(); panel && panel->isOnScreen()) {
        m_alertAfterPanel = alert;
        return;
    }
    alert();
}

// Relies on m_communityAPIManager, which viewDidLoad creates.
void BuddyViewController::loadUserSummary()
{
    // Offline the summary waits silently: it is read with the shown feed
    // page, which says "No Network" itself, and one alert is enough.
    if (!Global::isOnline())
        return;
    // The completion holds the tab until it runs; the tab lives for the run.
    QPointer<BuddyViewController> self(this);
    m_communityAPIManager->fetchUserWithParameter(
        {}, [self](std::shared_ptr<UserSummary> summary, KovaCommunityAPIManager::Error error, const QString &action) {
            if (error) {
                // Every code except the service's refusal counts as a network failure.
                const bool networkFailure = error->code != KovaCommunityAPIManager::kServiceRefusedCode;
                // Captures copies, because the alert may wait until the panel is dismissed, long
                // after the callback's action reference has ended.
                const auto alert = [action, networkFailure] {
                    GlobalAlerts::alertAndLogFailureForServiceAction(action, networkFailure);
                };
                // With the tab gone there is no visit to limit alerts for, so the failure is shown
                // directly.
                if (self)
                    self->alertReadFailure(alert);
                else
                    alert();
                return;
            }
            if (!self || !summary)
                return;
            self->m_userSummary = summary;
            KovaCommunityHeaderView *header = self->headerView();
            header->setUserSummary(summary);
            auto &badges = BadgeManager::sharedInstance();
            // The lower bound matters because of the unsigned type: -1 would turn into
            // 18446744073709551615.
            header->setBadgesCount(quint64(std::max<qint64>(0, badges.countOfEarnedBadgeInBadges(badges.getAllBadges()))));
            // Run again because the summary may have added controls that need a place in the tab
            // order, and because the sign-in state is read afresh after the wait.
            self->customTableHeaderView();
            QVariantMap parameters{{QStringLiteral("USER_TYPE"), summary->userType()},
                                   {QStringLiteral("USER_ID"), signedInUserId()},
                                   {QStringLiteral("PROFILE_TYPE"), QStringLiteral("MINE")}};
            EventLogger::logEvent(QStringLiteral("SOCIAL_SHOW_PROFILE"), parameters);
        });
}
