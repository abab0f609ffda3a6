/*
 * Runs the event search tab: a page of events and a page of favourites under a header that folds
 * away as the lists scroll. viewDidLoad builds the pages and the header, then fetchEvents settles
 * which place to search near and refreshData reloads the page on show. The header's position gives
 * one alpha, which fades the navigation bar in and the header out and is kept for the next
 * appearance. Both pages work from m_currentSearchSettings, and they have to exist before
 * fetchEvents or refreshData is called.
 */
#include "app/features/events/screens/SearchViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/events/GPSLocationPicker.h"
#include "app/features/events/screens/KovaEventHeaderView.h"
#include "app/features/events/screens/KovaEventListViewController.h"
#include "app/features/events/screens/KovaFilterViewController.h"
#include "app/features/events/screens/KovaFavoriteEventListViewController.h"
#include "app/screenkit/global/Shared.h"
#include "app/screenkit/shell/ArtBehindText.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "app/screenkit/shell/NavigationBarAppearance.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/screenkit/widgets/SegmentedViewController.h"
#include "app/screenkit/widgets/TitleStripControl.h"
#include "app/screenkit/shell/TrainerBarColor.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/tables/ScrollView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Image.h"
#include "platform/views/ViewLayer.h"

#include <cmath>

namespace {
// Large type on the art: 3:1, with room for art lighter than its scrim
// allows for.
constexpr double kLargeTextOnArt = 3.3;
const QString kNoConnectionTitle = QStringLiteral("No Internet Connection");
const QString kNoConnectionMessage =
    QStringLiteral("Please connect to the Internet via WiFi or a cellular network to search for activities.");

// The opener is shared by all instances and built on first use, so it can be set before any
// controller exists. It starts empty, which callers have to test for.
SearchViewController::ScreenOpener &searchScreenOpener()
{
    static SearchViewController::ScreenOpener opener;
    return opener;
}

SearchViewController::ScreenOpener &filterScreenOpener()
{
    static SearchViewController::ScreenOpener opener;
    return opener;
}

// A glyph of the package drawn white for the bar.
QPixmap barIcon(const QString &name)
{
    const platform::ui::Image image = ImageGlobal::imageWithImageName(name, QColor(Qt::white));
    QPixmap pixmap = QPixmap::fromImage(image.bitmap());
    // The bitmap is counted in device pixels; with its scale set, 48 pixels at scale 2 are drawn
    // 24 wide rather than 48.
    pixmap.setDevicePixelRatio(image.scale());
    return pixmap;
}

QColor highlightColor()
{
    // Without a current trainer the highlight falls back to white.
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    return trainer ? trainer->highlightColor() : QColor(Qt::white);
}
} // namespace

void SearchViewController::registerInStoryboard()
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    // A controller already registered under this identifier is kept, so calling this again changes
    // nothing.
    if (!registry.contains(TabRoots::kStoryboard, kIdentifier))
        registry.registerController(TabRoots::kStoryboard, kIdentifier,
                                    [] { return std::make_shared<SearchViewController>(); });
}

void SearchViewController::setSearchScreenOpener(ScreenOpener opener)
{
    searchScreenOpener() = std::move(opener);
}

// A filter opener takes the place of the built-in filter screen; passing an empty one brings that
// screen back.
void SearchViewController::setFilterScreenOpener(ScreenOpener opener)
{
    filterScreenOpener() = std::move(opener);
}

SearchViewController::SearchViewController() = default;
SearchViewController::~SearchViewController() = default;

// The order matters: the pages are made before fetchEvents hands them settings, and the header is
// made after the segments are embedded.
void SearchViewController::viewDidLoad()
{
    if (auto *navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    // The tab item keeps its own title; only the bar reads "5K Events".
    navigationItem().setTitle(QStringLiteral("%1 Events").arg(Shared::string5Kor10K()));
    auto search =
        platform::ui::BarButtonItem::withImage(barIcon(QStringLiteral("icSearch")), [this] { didClickLeftBarButtonItem(); });
    search->setProperty("accessibleName", QStringLiteral("Search"));
    navigationItem().setLeftBarButtonItem(search);
    auto filter =
        platform::ui::BarButtonItem::withImage(barIcon(QStringLiteral("icFilter")), [this] { didClickRightBarButtonItem(); });
    filter->setProperty("accessibleName", QStringLiteral("Filter"));
    navigationItem().setRightBarButtonItem(filter);

    m_segmentViewController = std::make_shared<SegmentedViewController>();
    // Index 1 is the favourites page, the one that needs a login. When the login fails, the block
    // below returns to page 0.
    m_segmentViewController->setLoginIndexInSegmentedControl(1);
    QPointer<SearchViewController> weakSelf(this);
    m_segmentViewController->setLoginFailBlock([weakSelf] {
        if (weakSelf)
            weakSelf->m_segmentViewController->setViewControllerPage(0);
    });
    embedChildViewController(m_segmentViewController, view()->rect());

    m_eventListViewController = std::make_shared<KovaEventListViewController>();
    m_eventListViewController->setViewController(this);
    m_favoriteEventListViewController = std::make_shared<KovaFavoriteEventListViewController>();
    m_favoriteEventListViewController->setViewController(this);
    m_segmentViewController->setViewControllers({m_eventListViewController, m_favoriteEventListViewController});
    m_segmentViewController->setViewControllerPage(0);

    // Called for its effect: the first call creates the header and moves the segments below it.
    headerView();
    setupNavigationBarAlpha(0);
    fetchEvents();
}

void SearchViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    // Leaving the screen cleared the bar's own look, so the alpha of the last scroll position is
    // put back; a folded header thus returns with its opaque bar.
    setupNavigationBarAlpha(m_oldNavigationbarAlpha);
    changeColorByTrainer();
    // The user may have logged out while another screen was open, and the favourites page must not
    // stay chosen then.
    if (!LoginManager::sharedInstance().isLoggedIn() && m_segmentViewController
        && m_segmentViewController->selectedIndex() != 0)
        m_segmentViewController->setViewControllerPage(0);
}

void SearchViewController::viewDidAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewDidAppear(animated);
}

void SearchViewController::viewWillDisappear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillDisappear(animated);
    // Screens pushed over the tab wear the app's own bar again.
    if (auto *navigation = navigationController())
        NavigationBarAppearance::clearOwnAppearance(navigation->navigationBar());
}

void SearchViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    if (m_headerView) {
        // Only the width follows the view. The y position is the scroll state and has to survive a
        // new layout.
        QRect frame = m_headerView->geometry();
        frame.setWidth(view()->width());
        m_headerView->setGeometry(frame);
    }
    placeSegmentsUnderHeader();
}

// Creates the header on first use, fully unfolded just under the bar, and returns the same one
// afterwards. It is raised so that it lies above the segments.
KovaEventHeaderView *SearchViewController::headerView()
{
    if (!m_headerView) {
        m_headerView = new KovaEventHeaderView(view());
        m_headerView->setGeometry(0, int(navigationBarBottom()), view()->width(), KovaEventHeaderView::kHeight);
        m_headerView->show();
        m_headerView->raise();
        placeSegmentsUnderHeader();
    }
    return m_headerView;
}

// Gives the y position at which the unfolded header rests: 0 without a visible bar, otherwise the
// bar's fixed height.
double SearchViewController::navigationBarBottom() const
{
    auto *navigation = navigationController();
    if (!navigation || !navigation->navigationBar()->isVisible())
        return 0;
    return platform::ui::NavigationBar::kHeight;
}

void SearchViewController::placeSegmentsUnderHeader()
{
    if (!m_segmentViewController || !m_headerView)
        return;
    QWidget *segments = m_segmentViewController->view();
    // QRect::bottom() is the last row inside the header, so the segments start one below: y 64 and
    // height 100 give 163 + 1 = 164. They take all the height that is left and grow as the header
    // folds.
    const int headerBottom = m_headerView->geometry().bottom() + 1;
    segments->setGeometry(0, headerBottom, view()->width(), view()->height() - headerBottom);
}

// Chooses the place in steps: a name already in the settings is used as it is; otherwise the
// search is set to "USA" and everywhere, and the device's place replaces that if the picker
// delivers one.
void SearchViewController::fetchEvents()
{
    // Set before the offline test, so that lookUpPlaceAgain can repeat a lookup that failed for
    // want of a connection.
    m_placeLookedUp = true;
    if (!Global::isOnline()) {
        // The All page, loaded first, has said so already and shows it in
        // its place: one alert is enough.
        if (!m_eventListViewController->isViewLoaded())
            GlobalAlerts::alertWithTitle(kNoConnectionTitle, kNoConnectionMessage);
        return;
    }
    if (!m_currentSearchSettings)
        m_currentSearchSettings = MovaraSearchSettings::searchSettings();
    m_eventListViewController->setCurrentSearchSettings(m_currentSearchSettings);
    m_favoriteEventListViewController->setCurrentSearchSettings(m_currentSearchSettings);
    m_currentSearchSettings->searchString = Shared::string5Kor10K();
    if (!m_currentSearchSettings->locationName.trimmed().isEmpty()) {
        refreshData();
        return;
    }
    m_currentSearchSettings->locationName = QStringLiteral("USA");
    m_currentSearchSettings->searchScope = MovaraSearchSettings::kScopeEverywhere;
    // With access undecided or denied, "USA" is searched at once and the picker is not started.
    // Any other status goes to the picker, and the first search waits for its answer.
    const auto status = platform::LocationAuthorization::status();
    if (status == platform::LocationAuthorizationStatus::notDetermined
        || status == platform::LocationAuthorizationStatus::denied) {
        refreshData();
        return;
    }
    QPointer<SearchViewController> weakSelf(this);
    // The flag is held by a shared pointer because it has to last from one answer to the next,
    // also when the callback is copied.
    auto searchedUsa = std::make_shared<bool>(false);
    GPSLocationPicker::shareGPSLocationPicker().startLocationAndCompletion(
        [weakSelf, searchedUsa](LocationPtr location, const std::optional<platform::Error> &error) {
            if (!weakSelf)
                return;
            const MovaraSearchSettingsPtr settings = weakSelf->m_currentSearchSettings;
            // The picker answers each batch until stopped, so only a usable
            // place stops it; a failure searches "USA" and waits for a fix.
            if (!error && location) {
                // Scope, place and name change together, since a local scope with the name "USA"
                // left in would describe two different searches.
                settings->searchScope = MovaraSearchSettings::kScopeLocal;
                settings->location = location;
                settings->locationName = location->name;
                GPSLocationPicker::shareGPSLocationPicker().stop();
            } else if (*searchedUsa) {
                // Another failed batch: searching "USA" again would only
                // repeat the list, or the alert of a service out of reach.
                return;
            } else {
                *searchedUsa = true;
            }
            // Reached by the first failure and by a usable place. Two failures followed by a fix
            // give two searches: "USA" once, then the local one.
            weakSelf->refreshData();
        });
}

void SearchViewController::lookUpPlaceAgain()
{
    // Before viewDidLoad has made its first lookup there are no pages to hand settings to, so an
    // early call does nothing.
    if (m_placeLookedUp)
        fetchEvents();
}

// Reloads only the page on show and marks the other to refresh when it is shown, so that one
// change of settings does not start two searches at once.
void SearchViewController::refreshData()
{
    m_eventListViewController->setCurrentSearchSettings(m_currentSearchSettings);
    m_favoriteEventListViewController->setCurrentSearchSettings(m_currentSearchSettings);
    if (m_segmentViewController->currentViewController() == m_eventListViewController.get()) {
        m_favoriteEventListViewController->setNeedsRefreshWhenShown();
        m_eventListViewController->reloadEventsWithRefresh(true);
    } else {
        m_eventListViewController->setNeedsRefreshWhenShown();
        m_favoriteEventListViewController->reloadEventsWithRefresh(true);
    }
}

// Lets the header use up the scroll before the list moves. With the bar's bottom b at 64 and a
// header height h of 100, its y runs from 64 down to -36. An offset of 30 moves it from 64 to 34
// and the list goes back to 0; a further 80 stops it at -36 and the list keeps its offset.
// Unfolding starts when the list is pulled past its top, as only a negative offset raises y.
void SearchViewController::scrollViewDidScroll(platform::ui::ScrollView *scrollView)
{
    if (!m_headerView || !scrollView)
        return;
    const double b = navigationBarBottom();
    const double h = m_headerView->height();
    double top = m_headerView->y() - scrollView->contentOffset().y();
    if (top > b)
        top = b;
    if (top < b - h)
        top = b - h;
    m_headerView->move(0, int(std::lround(top)));
    // Both calls read the header's new position, so they have to follow the move.
    calculateNavigationBarAlpha();
    placeSegmentsUnderHeader();
    if (top > b - h && top < b)
        scrollView->setContentOffset(QPointF(0, 0)); // the header takes the scroll, not the list
}

void SearchViewController::calculateNavigationBarAlpha()
{
    if (!m_headerView)
        return;
    // The share of the header that is folded away: with rest position 64 and height 100, a y of 34
    // gives 30 / 100 = 0.3. It is 0 unfolded and 1 fully folded.
    const double alpha = std::abs(m_headerView->y() - navigationBarBottom()) / m_headerView->height();
    // Stored even when the screen is not visible and the next call paints nothing, so that
    // viewWillAppear can catch up.
    m_oldNavigationbarAlpha = alpha;
    setupNavigationBarAlpha(alpha);
}

// True only while this controller is on screen, on top of its stack and not covered by a presented
// one.
bool SearchViewController::isVisibleScreen() const
{
    auto *navigation = navigationController();
    return isOnScreen() && navigation && navigation->topViewController() == this && !presentedViewController();
}

void SearchViewController::setupNavigationBarAlpha(double alpha)
{
    // The navigation bar is shared by the whole stack; painting it from a covered screen would
    // change the look of the screen on top.
    if (!isVisibleScreen())
        return;
    auto *bar = navigationController()->navigationBar();
    platform::ui::NavigationBarAppearance appearance = bar->standardAppearance();
    QColor background = trainerBarColor();
    background.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    appearance.backgroundColor = background;
    appearance.backgroundImage = QPixmap();
    appearance.shadowColor = Qt::transparent;
    appearance.shadowImage = QPixmap();
    QColor title(Qt::white);
    title.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    appearance.titleColor = title;
    bar->setStandardAppearance(appearance);
    // Both appearances get the same values, so the bar looks alike whether or not the content is
    // at its edge.
    bar->setScrollEdgeAppearance(appearance);
    // The bar stays see-through in layout so the tab's view keeps its frame
    // under it; at alpha 1 it is drawn fully opaque.
    bar->setTranslucent(true);
    // The header fades as the bar's title comes in: at alpha 0.3 the title is at 0.3 and the
    // header at 0.7.
    if (m_headerView)
        platform::ui::ViewLayer::setAlpha(m_headerView, 1.0 - alpha);
    if (m_segmentViewController && m_segmentViewController->segmentedControl()) {
        TitleStripControl *strip = m_segmentViewController->segmentedControl();
        QPalette palette = strip->palette();
        // The title strip does not fade. It stays clear until the header is fully folded, then
        // takes the bar's colour in one step.
        palette.setColor(QPalette::Window, alpha >= 1 ? trainerBarColor() : QColor(Qt::transparent));
        strip->setPalette(palette);
        strip->setAutoFillBackground(alpha >= 1);
    }
}

void SearchViewController::changeColorByTrainer()
{
    const QColor color = highlightColor();
    // The title's large "K" in the highlight, paled (hue kept) where it
    // would not read on the art.
    headerView()->setColor(ArtBehindText::readableOnArt(color, kLargeTextOnArt));
    if (m_segmentViewController && m_segmentViewController->segmentedControl()) {
        // The chosen title white, as only white reads on the trainer's art;
        // its stripe shows the highlight.
        m_segmentViewController->segmentedControl()->setSelectionIndicatorColor(color);
        m_segmentViewController->segmentedControl()->setTextColorSelected(Qt::white);
    }
}

void SearchViewController::didClickLeftBarButtonItem()
{
    // There is no built-in search screen here: without an opener the button does nothing.
    if (searchScreenOpener())
        searchScreenOpener()(*this);
}

void SearchViewController::didClickRightBarButtonItem()
{
    if (filterScreenOpener()) {
        filterScreenOpener()(*this);
        return;
    }
    auto *navigation = navigationController();
    // The filter screen needs settings to edit, and these can still be missing after a start
    // without a connection, because fetchEvents returns before it makes them.
    if (!navigation || !m_currentSearchSettings)
        return;
    auto filter = std::make_shared<KovaFilterViewController>();
    // The filter gets this screen's own settings pointer, and refreshData passes that pointer to
    // both pages again when the filter reports a change.
    filter->setMovaraSearchSettings(m_currentSearchSettings);
    filter->setNeedToSaveFilter(true);
    // The filter screen keeps this block, so it watches the controller through a weak pointer and
    // does nothing once that is gone.
    QPointer<SearchViewController> weakSelf(this);
    filter->setRefreshBlock([weakSelf](bool refresh) {
        if (weakSelf && refresh)
            weakSelf->refreshData();
    });
    filter->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(filter, true);
}
