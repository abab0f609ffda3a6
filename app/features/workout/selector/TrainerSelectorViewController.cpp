/*
 * Builds and runs the trainer carousel, from the widgets in makeSelectorView to the trainer that
 * is current when a scroll ends. loadView has the registered interface fill the outlets,
 * viewDidLoad prepares the trainer list, cell type and observers, and the first layout pass that
 * finds the carousel sizes its cards. Cards are then filled through trainerForDistance, which
 * counts from m_indexOfCurrentTrainer, so that index has to be right before cards are refreshed.
 * While the carousel moves, scrollViewDidScroll keeps cards and background in step; when it stops,
 * scrollViewDidEndDecelerating moves the index, recentres and starts the video or the audio clip.
 * TrainerManager holds the current trainer, which scrolling changes in start mode only.
 */
#include "app/features/workout/selector/TrainerSelectorViewController.h"

#include "app/screenkit/shell/ArtBehindText.h"

#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/CoachingLogging.h"
#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/features/workout/selector/GPSStatusViewManager.h"
#include "app/features/workout/selector/TrainerSelectorCollectionViewCell.h"
#include "app/features/workout/selector/TrainerSelectorCollectionViewFlowLayout.h"
#include "app/features/workout/selector/TrainerSelectorProtocol.h"
#include "app/services/AppContext.h"
#include "app/services/device/ApplicationGlobal.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/shell/ViewGlobal.h"

#include "platform/app/Application.h"
#include "platform/app/BackgroundTasks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/TabOrder.h"
#include "platform/views/ViewAnimation.h"
#include "platform/views/ViewLayer.h"

#include <QLabel>

#include <cmath>

using platform::ui::Button;
using platform::ui::CollectionView;
using platform::ui::IndexPath;
using platform::ui::ImageView;
namespace ViewLayer = platform::ui::ViewLayer;

namespace {

// Used for both background images, so that the pair fades as one.
constexpr double kCrossFadeDuration = 0.5;
// The clip type playVolumeForTrainer asks a trainer for when trainer videos are off.
constexpr int kGetReadyAudioType = 1;
// Design points of the carousel (of a 568-point screen).
constexpr double kCarouselTop = 130;
// The full height, used in settings mode; start mode gets less, see viewDidLayoutSubviews.
constexpr double kCarouselHeight = 420;
// In start mode the workout screen's music bar (64 points) lies over the
// bottom of the selector: the carousel ends above it, so that no card's
// START button is covered.
constexpr double kStartModeBottomClearance = 64 + 4;

// The screen's interface: full-screen background images, a bar of back
// button, title and settings button, the GPS badge's place and the
// carousel, connected to the owning selector.
QList<QObject *> makeSelectorView(QObject *owner)
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("TrainerSelectorView"));
    root->resize(320, 568);
    // The outlets exist only on the selector, so any other owner gets the bare root view.
    auto *selector = qobject_cast<TrainerSelectorViewController *>(owner);
    if (!selector)
        return {root};

    // Sibling widgets stack in the order they are made: the two backgrounds come first so that the
    // bar, the badge's place and the carousel lie above them.
    auto *bottom = new ImageView(root);
    bottom->setObjectName(QStringLiteral("bgImgView"));
    bottom->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    auto *top = new ImageView(root);
    top->setObjectName(QStringLiteral("bgTopImgView"));
    top->setContentMode(platform::ui::ContentMode::ScaleAspectFill);

    auto *back = new Button(root);
    back->setObjectName(QStringLiteral("backBtn"));
    back->setImage(platform::ui::Image::named(QStringLiteral("icBack")));
    back->setAccessibleName(QStringLiteral("Back"));
    auto *title = new QLabel(QStringLiteral("Choose Your Trainer"), root);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(platform::ui::BundledFont::boldSystemFont(17));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto *settings = new Button(root);
    settings->setObjectName(QStringLiteral("settingsBtn"));
    settings->setImage(platform::ui::Image::named(QStringLiteral("tab_setting")));
    settings->setAccessibleName(QStringLiteral("Trainer Settings"));
    settings->setTintColor(Qt::white);
    auto *placeholder = new QWidget(root);
    placeholder->setObjectName(QStringLiteral("gpsStatusPlaceholderView"));

    // initCollectionView casts the carousel's layout back to this type without a check, so the
    // carousel must be built with this layout class.
    auto *carousel = new CollectionView(std::make_unique<TrainerSelectorCollectionViewFlowLayout>(), root);
    carousel->setObjectName(QStringLiteral("trainerCollectionView"));
    carousel->setShowsHorizontalScrollIndicator(false);

    // The outlets are filled while the interface is being instantiated, that is, before
    // viewDidLoad reads them. They don't own the widgets; the root does, as their parent.
    selector->setBgImgView(bottom);
    selector->setBgTopImgView(top);
    selector->setBackBtn(back);
    selector->setTitleLabel(title);
    selector->setSettingsBtn(settings);
    selector->setGpsStatusPlaceholderView(placeholder);
    selector->setTrainerCollectionView(carousel);
    QObject::connect(back, &Button::clicked, selector, &TrainerSelectorViewController::backBtnClicked);
    QObject::connect(settings, &Button::clicked, selector, &TrainerSelectorViewController::settingBtnClicked);
    // Only the root is handed back, since the other widgets are its children and go with it.
    return {root};
}

} // namespace

// Registers a factory, so each opening from the storyboard gets a new selector. The opener still
// has to call setIsForWorkoutSettings before the view loads.
void TrainerSelectorViewController::registerInStoryboard()
{
    platform::ui::StoryboardRegistry::shared().registerController(
        TrainerSelectorOpening::kStoryboard, TrainerSelectorOpening::kIdentifier,
        [] { return std::make_shared<TrainerSelectorViewController>(); });
}

TrainerSelectorViewController::TrainerSelectorViewController()
{
    // Every selector passes here, but the interface is registered only by the first. It has to be
    // known before loadView instantiates it by name.
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeSelectorView);
    TrainerSelectorCollectionViewCell::registerNib();
}

// The notification handlers capture this, and the carousel has been given this as delegate and
// data source. All of these links are cut here, so that neither a notification nor a carousel that
// outlives the screen calls a destroyed selector. The carousel pointer is a QPointer and reads
// null if the widget went first.
TrainerSelectorViewController::~TrainerSelectorViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_trainerCollectionView) {
        m_trainerCollectionView->setDelegate(nullptr);
        m_trainerCollectionView->setDataSource(nullptr);
    }
}

// Takes the first widget of the interface as the screen's view. Any other object without a parent
// would have no owner, so it is deleted; objects with a parent stay with it. With no widget at all
// the screen still gets an empty view.
void TrainerSelectorViewController::loadView()
{
    const QList<QObject *> objects = NibRegistry::shared().instantiate(kNibName, this);
    QWidget *root = nullptr;
    for (QObject *object : objects) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!root && widget)
            root = widget;
        else if (!object->parent())
            delete object;
    }
    setView(root ? root : new QWidget);
}

// The data source and delegate are set last, so that the carousel's first questions find the
// trainer list loaded, the cell type registered and the page state reset. The mode is read here
// for the title, settings button and keyboard focus, so changing it later would not update them.
void TrainerSelectorViewController::viewDidLoad()
{
    KovaTrainerBackgroundViewController::viewDidLoad();
    m_trainerList = TrainerManager::sharedManager().trainers();
    if (m_trainerCollectionView) {
        m_trainerCollectionView->registerCell(TrainerSelectorCollectionViewCell::kNibName, [] {
            return ViewGlobal::firstViewFromNib<TrainerSelectorCollectionViewCell>(
                nullptr, TrainerSelectorCollectionViewCell::kNibName);
        });
    }
    // Zero means not measured yet: cellWidth and cellHeight compute the size on the first request
    // after this.
    m_cellWidth = 0;
    m_cellHeight = 0;
    // Consumed by willDisplayCell, which centres the carousel when the first card shows.
    m_shouldRepositionTrainer = true;
    initGPSStatusView();
    // -1 means no page seen yet; scrollViewDidScroll then adopts the first page it computes
    // without a cross-fade.
    m_lastPageNumber = -1;
    if (m_isForWorkoutSettings) {
        if (m_titleLabel)
            m_titleLabel->setText(QStringLiteral("Trainer"));
        if (m_settingsBtn)
            m_settingsBtn->hide();
        // The centred card is the trainer chosen and offers nothing to
        // press: Tab reaches the carousel itself, whose arrows turn to the
        // other trainers' Select.
        if (m_trainerCollectionView) {
            m_trainerCollectionView->setFocusPolicy(Qt::TabFocus);
            m_trainerCollectionView->setAccessibleName(QStringLiteral("Trainers"));
            platform::ui::KeyboardControl::trackKeyboardFocus(m_trainerCollectionView);
        }
    }
    auto &center = platform::NotificationCenter::defaultCenter();
    // Only a selector on show refreshes its cards on the return to the
    // front: one that has left the workout screen at the start would
    // otherwise start a trainer's introduction, unseen, over the workout.
    center.addObserver(this, platform::kApplicationWillEnterForegroundNotification,
                       [this](const platform::Notification &) {
                           if (isViewLoaded() && view()->isVisible())
                               updateForCurrentTrainer();
                       });
    // Unlike the handler above, this one runs whether or not the selector is on show, since
    // stopping videos is all it does.
    center.addObserver(this, platform::kApplicationDidEnterBackgroundNotification,
                       [this](const platform::Notification &) { appDidEnterBackground(); });
    if (m_trainerCollectionView) {
        m_trainerCollectionView->setDataSource(this);
        m_trainerCollectionView->setDelegate(this);
    }
}

// Refreshing on each appearance picks up a current trainer that was changed elsewhere in the
// meantime. In settings mode the screen's own bar stands in for the navigation bar, which is
// hidden here and brought back by viewWillDisappear.
void TrainerSelectorViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    updateForCurrentTrainer();
    if (m_isForWorkoutSettings && navigationController())
        navigationController()->setNavigationBarHidden(true, animated);
}

void TrainerSelectorViewController::viewWillDisappear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillDisappear(animated);
    stopAllVideos();
    if (m_isForWorkoutSettings && navigationController())
        navigationController()->setNavigationBarHidden(false, animated);
}

// Places everything from design points, scaled by rateWidth across and rateHeight down. It may run
// many times: the backgrounds, bar and badge follow each pass, while the carousel is placed only
// until initCollectionView has taken its layout.
void TrainerSelectorViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    QWidget *root = view();
    const double w = root->width();
    const double sx = rateWidth();
    const double sy = rateHeight();
    const auto frame = [&](double x, double y, double fw, double fh) {
        return QRect(static_cast<int>(std::lround(x * sx)), static_cast<int>(std::lround(y * sy)),
                     static_cast<int>(std::lround(fw * sx)), static_cast<int>(std::lround(fh * sy)));
    };
    if (m_bgImgView)
        m_bgImgView->setGeometry(root->rect());
    // A square as wide as the screen, at the top; the bottom image fills the whole view behind it.
    if (m_bgTopImgView)
        m_bgTopImgView->setGeometry(0, 0, static_cast<int>(w), static_cast<int>(w));
    if (m_backBtn)
        m_backBtn->setGeometry(frame(6, 22, 44, 44));
    if (m_titleLabel)
        m_titleLabel->setGeometry(frame(56, 22, 208, 44));
    if (m_settingsBtn)
        m_settingsBtn->setGeometry(frame(270, 22, 44, 44));
    if (m_gpsStatusPlaceholderView) {
        // As tall as the badge, so it is never cut.
        m_gpsStatusPlaceholderView->setGeometry(0, static_cast<int>(std::lround(66 * sy)), static_cast<int>(w),
                                                static_cast<int>(GPSStatusViewManager::kBadgeHeight));
        centreGpsBadge();
    }
    // Card size and insets are worked out once from this geometry, so it is not changed after
    // initCollectionView has used it.
    if (m_trainerCollectionView && !m_flowLayout) {
        // In start mode the carousel may reach down to 568 - 68 = 500, which leaves 500 - 130 =
        // 370 points, less than the full 420. In settings mode the limit is 130 + 420 = 550 and
        // the full height stands.
        const double bottom = m_isForWorkoutSettings ? kCarouselTop + kCarouselHeight : 568 - kStartModeBottomClearance;
        m_trainerCollectionView->setGeometry(frame(0, kCarouselTop, 320, std::min(kCarouselHeight, bottom - kCarouselTop)));
    }
    // Has to follow the carousel's setGeometry, because the card size and side insets are read
    // from its width and height.
    initCollectionView();
}

// Configures the flow layout once; a set m_flowLayout marks it as done, and later layout passes
// return at once.
void TrainerSelectorViewController::initCollectionView()
{
    if (m_flowLayout || !m_trainerCollectionView)
        return;
    m_flowLayout = static_cast<TrainerSelectorCollectionViewFlowLayout *>(m_trainerCollectionView->collectionViewLayout());
    // The side insets let the first and last card stand in the middle too. For a carousel 320 wide
    // the card is 248 and each inset (320 - 248) / 2 = 36.
    const double inset = (m_trainerCollectionView->width() - cellWidth()) / 2;
    m_flowLayout->setItemSize(QSizeF(cellWidth(), cellHeight()));
    m_flowLayout->setSectionInset(platform::ui::EdgeInsets{0, inset, 0, inset});
    m_flowLayout->setMinimumLineSpacing(kCardSpacing);
    m_flowLayout->setIndexOfCurrentCell(kCentreItem);
    m_flowLayout->setScrollDirection(platform::ui::CollectionViewFlowLayout::ScrollDirection::Horizontal);
    m_trainerCollectionView->setDecelerationRate(platform::ui::ScrollView::DecelerationRate::Fast);
    // One step of the carousel is a card and its gap, 248 + 17 = 265 at a width of 320, which is
    // not the carousel's own width.
    m_trainerCollectionView->setPagingEnabled(false);
}

// A card takes 248/320 of the carousel's width, so its neighbours show at both sides. The result
// is kept once it is not zero: asking before the carousel has its final geometry would fix the
// size from the earlier width.
double TrainerSelectorViewController::cellWidth()
{
    if (m_cellWidth == 0 && m_trainerCollectionView)
        m_cellWidth = m_trainerCollectionView->width() * 248.0 / 320.0;
    return m_cellWidth;
}

// Cards are as tall as the carousel, so start mode's shorter carousel has shorter cards. Kept like
// the width.
double TrainerSelectorViewController::cellHeight()
{
    if (m_cellHeight == 0 && m_trainerCollectionView)
        m_cellHeight = m_trainerCollectionView->height();
    return m_cellHeight;
}

void TrainerSelectorViewController::initGPSStatusView()
{
    m_gpsStatusViewManager = std::make_unique<GPSStatusViewManager>();
    QWidget *badge = m_gpsStatusViewManager->statusView();
    if (!badge || !m_gpsStatusPlaceholderView)
        return;
    badge->setParent(m_gpsStatusPlaceholderView);
    // Changing a QWidget's parent hides it, so the badge must be shown again.
    badge->show();
    centreGpsBadge();
}

// Called when the badge is put in place and again on every layout pass that has the placeholder,
// as the placeholder's size is set there.
void TrainerSelectorViewController::centreGpsBadge()
{
    QWidget *badge = m_gpsStatusViewManager ? m_gpsStatusViewManager->gpsStatusView() : nullptr;
    if (!badge || !m_gpsStatusPlaceholderView)
        return;
    // The manager centres it across; it stands in the middle of the
    // placeholder's height.
    badge->move(badge->x(), (m_gpsStatusPlaceholderView->height() - badge->height()) / 2);
    m_gpsStatusViewManager->updateUIFrame();
}

// A status that arrives before viewDidLoad has made the badge manager is dropped, not kept for
// later.
void TrainerSelectorViewController::updateViewForStatus(std::uint32_t status)
{
    if (m_gpsStatusViewManager)
        m_gpsStatusViewManager->updateViewForStatus(status);
}

// Matches the current trainer to the list by type. With no current trainer, or none of that type,
// the index falls back to 0 and the first trainer takes the centre. The index is set before
// reloadData, because the cards are filled relative to it.
void TrainerSelectorViewController::updateForCurrentTrainer()
{
    const auto current = TrainerManager::sharedManager().currentTrainer();
    m_indexOfCurrentTrainer = 0;
    for (qsizetype i = 0; i < m_trainerList.size(); ++i) {
        if (current && m_trainerList.at(i) && m_trainerList.at(i)->type() == current->type())
            m_indexOfCurrentTrainer = i;
    }
    if (current) {
        if (m_bgImgView)
            m_bgImgView->setImage(platform::ui::Image(ArtBehindText::dimmedForWhiteText(current->backgroundBottomImage())));
        if (m_bgTopImgView)
            m_bgTopImgView->setImage(platform::ui::Image(ArtBehindText::dimmedForWhiteText(current->backgroundTopImage())));
    }
    if (m_trainerCollectionView)
        m_trainerCollectionView->reloadData();
}

// Counts from m_indexOfCurrentTrainer and wraps. With 3 trainers and index 0, item 0 asks for
// distance -10: -10 goes up by 3 to -7, -4, -1 and 2, the third trainer. Item 20 asks for 10, and
// 10 % 3 = 1 gives the second. The empty list is turned away first, since the loop would not end
// and the remainder would divide by zero.
std::shared_ptr<TrainerData> TrainerSelectorViewController::trainerForDistance(std::int64_t distance) const
{
    const std::int64_t count = m_trainerList.size();
    if (count == 0)
        return nullptr;
    std::int64_t i = m_indexOfCurrentTrainer + distance;
    while (i < 0)
        i += count;
    if (i >= count)
        i %= count;
    return m_trainerList.at(i);
}

// The unchecked cast relies on TrainerSelectorCollectionViewCell being the one cell type this
// carousel registers.
TrainerSelectorCollectionViewCell *TrainerSelectorViewController::cardAt(int item) const
{
    if (!m_trainerCollectionView)
        return nullptr;
    return static_cast<TrainerSelectorCollectionViewCell *>(m_trainerCollectionView->cellForItemAtIndexPath({0, item}));
}

platform::ui::CollectionViewCell *TrainerSelectorViewController::cellForItemAtIndexPath(CollectionView *collectionView,
                                                                                         const IndexPath &indexPath)
{
    auto *cell = static_cast<TrainerSelectorCollectionViewCell *>(
        collectionView->dequeueReusableCell(TrainerSelectorCollectionViewCell::kNibName, indexPath));
    if (!cell)
        return nullptr;
    qCDebug(lcCoaching,
            "--cellForItemAtIndexPath---get cell for indexpath = %ld, current page Number = %ld, current trainer "
            "index = %ld",
            static_cast<long>(indexPath.row), static_cast<long>(m_flowLayout ? m_flowLayout->indexOfCurrentCell() : 0),
            static_cast<long>(m_indexOfCurrentTrainer));
    // Row 10 gives distance 0, the trainer at the index; row 12 gives the one two places on.
    if (const auto trainer = trainerForDistance(indexPath.row - kCentreItem)) {
        updateCell(cell, trainer);
        // A reused card never carries a video along.
        if (cell->isPlaying())
            cell->stopTrainerAnimation();
    }
    // Both links are set on every card handed out: one brings the card's start button to
    // startWorkout, the other its Select button to defaultTrainerChanged.
    cell->setDelegate(this);
    cell->setTrainerSettingDelegate(this);
    return cell;
}

void TrainerSelectorViewController::updateCell(TrainerSelectorCollectionViewCell *cell,
                                               const std::shared_ptr<TrainerData> &trainer)
{
    if (!cell || !trainer)
        return;
    // scrollViewDidScroll calls this for each visible card at every movement, so a card that
    // already shows the trainer is left alone. The select state is skipped with it: when the
    // current trainer changes, updateSettingsUIForCell has to be called directly, as
    // defaultTrainerChanged does.
    if (cell->trainer() && cell->trainer()->getName() == trainer->getName())
        return;
    cell->updateUIForTrainer(trainer);
    updateSettingsUIForCell(cell);
}

// Does nothing in start mode, where cards carry no select state to update.
void TrainerSelectorViewController::updateSettingsUIForCell(TrainerSelectorCollectionViewCell *cell)
{
    if (m_isForWorkoutSettings && cell)
        cell->updateTrainerSelectStateWithDefaultTrainer(TrainerManager::sharedManager().currentTrainer());
}

void TrainerSelectorViewController::willDisplayCell(CollectionView *, platform::ui::CollectionViewCell *cell,
                                                    const IndexPath &indexPath)
{
    // Centring waits for the first card to show, as the carousel has its size and cards by then,
    // which it lacks in viewDidLoad.
    if (m_shouldRepositionTrainer) {
        resetToMidCell();
        m_shouldRepositionTrainer = false;
    }
    auto *card = static_cast<TrainerSelectorCollectionViewCell *>(cell);
    // A card is made as it first shows, after the workout screen's music bar
    // below: its START keeps its place in the Tab order above that bar.
    platform::ui::TabOrder::keepWithin(view(), card);
    // Only the centre card starts by itself; the check keeps a video that is already running from
    // being started again.
    if (indexPath.row == kCentreItem && !card->isPlaying())
        card->showTrainerAnimation();
}

// Brings the layout's index, the scroll position and m_lastPageNumber to item 10 together, so that
// the next scroll is measured from the centre. It does not touch m_indexOfCurrentTrainer: a caller
// that wants another trainer in the middle sets that first.
void TrainerSelectorViewController::resetToMidCell()
{
    if (m_flowLayout)
        m_flowLayout->setIndexOfCurrentCell(kCentreItem);
    if (!m_trainerCollectionView)
        return;
    m_trainerCollectionView->scrollToItemAtIndexPath({0, kCentreItem},
                                                     CollectionView::ScrollPosition::CenteredHorizontally, false);
    m_lastPageNumber = kCentreItem;
    // Lays the cards out at once, so that a caller can look up the centre card straight afterwards
    // and start its video.
    m_trainerCollectionView->layoutIfNeeded();
}

void TrainerSelectorViewController::scrollViewDidScroll(platform::ui::ScrollView *scrollView)
{
    const double page = cellWidth() + kCardSpacing;
    // A page no wider than the gap means the card width is still 0, and no page can be told from
    // the offset.
    if (page <= kCardSpacing || !m_trainerCollectionView)
        return;
    // Adding half a page rounds to the nearest card. With a page of 265, offset 2650 gives 10, and
    // the page turns to 11 at 2782.5, halfway to the next card.
    const auto p = static_cast<std::int64_t>((scrollView->contentOffset().x() + page / 2) / page);
    if (m_lastPageNumber == -1)
        m_lastPageNumber = p;
    for (const IndexPath &path : m_trainerCollectionView->indexPathsForVisibleItems()) {
        const auto trainer = trainerForDistance(path.row - kCentreItem);
        updateCell(cardAt(path.row), trainer);
        // The background fades only when the middle moves on by one card. A larger jump, such as
        // from item 12 back to 10, changes no background here.
        if (path.row == p && p != m_lastPageNumber && std::abs(p - m_lastPageNumber) == 1)
            crossFadeBackgroundTo(trainer);
    }
    // Updated after the loop, which compares the new page with the previous one.
    m_lastPageNumber = p;
    // A reader hears the carousel as a slider whose value is the trainer in
    // the middle.
    if (const auto shown = trainerForDistance(p - kCentreItem);
        shown && m_trainerCollectionView->accessibleDescription() != shown->getName())
        m_trainerCollectionView->setAccessibleDescription(shown->getName());
}

// The two images fade together over the background that updateBgImageForTrainer sets, and turns
// alternate. If they are hidden, they take the new trainer's art and fade in; if they show, the
// art goes to the background behind them and they fade out to uncover it. Either way the art is
// set on the side that is out of sight.
void TrainerSelectorViewController::crossFadeBackgroundTo(const std::shared_ptr<TrainerData> &trainer)
{
    if (!trainer || !m_bgImgView || !m_bgTopImgView)
        return;
    platform::ui::AnimationTargets targets;
    if (ViewLayer::alpha(m_bgImgView) == 0) {
        m_bgImgView->setImage(platform::ui::Image(ArtBehindText::dimmedForWhiteText(trainer->backgroundBottomImage())));
        m_bgTopImgView->setImage(platform::ui::Image(ArtBehindText::dimmedForWhiteText(trainer->backgroundTopImage())));
        targets.alpha = 1.0;
    } else {
        updateBgImageForTrainer(trainer);
        targets.alpha = 0.0;
    }
    platform::ui::ViewAnimation::animate(m_bgImgView, kCrossFadeDuration, targets);
    platform::ui::ViewAnimation::animate(m_bgTopImgView, kCrossFadeDuration, targets);
}

// Makes the card the scroll stopped on the new centre. With 3 trainers, index 1 and the layout at
// item 12, the distance is 2, (1 + 2) % 3 = 0 and the first trainer is chosen; the index becomes 0
// and item 10 then shows that trainer. The order matters: the trainer is looked up with the old
// index, and the index is changed before the carousel is recentred.
void TrainerSelectorViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView *)
{
    qCDebug(lcCoaching, "scroll view will be repositioned");
    if (!m_flowLayout)
        return;
    const std::int64_t c = m_flowLayout->indexOfCurrentCell();
    // Back on the centre card with its video still running: nothing was chosen, so the video goes
    // on undisturbed.
    if (c == kCentreItem) {
        if (TrainerSelectorCollectionViewCell *centre = cardAt(kCentreItem); centre && centre->isPlaying())
            return;
    }
    const auto trainer = trainerForDistance(c - kCentreItem);
    if (!trainer)
        return;
    m_indexOfCurrentTrainer = m_trainerList.indexOf(trainer);
    qCDebug(lcCoaching, "reset value of trainer index ==== %ld", static_cast<long>(m_indexOfCurrentTrainer));
    // In settings mode the index moves but the current trainer stays as it was until a Select
    // button reaches defaultTrainerChanged.
    if (!m_isForWorkoutSettings)
        setupForTrainer(trainer->type());
    resetToMidCell();
    if (VideoPlayer::enbleTrainerVideo())
        showTrainerAnimationAtIndexPath({0, kCentreItem});
    else
        playVolumeForTrainer(trainer);
}

// The other visible cards are stopped before the wanted one starts, so their videos do not run on
// beside it.
void TrainerSelectorViewController::showTrainerAnimationAtIndexPath(const IndexPath &indexPath)
{
    if (!m_trainerCollectionView)
        return;
    for (const IndexPath &path : m_trainerCollectionView->indexPathsForVisibleItems()) {
        if (path != indexPath)
            cardAt(path.row)->stopTrainerAnimation();
    }
    if (TrainerSelectorCollectionViewCell *card = cardAt(indexPath.row))
        card->showTrainerAnimation();
}

// The type is set first, so that currentTrainer gives the new trainer and it is that trainer's
// clips which are registered.
void TrainerSelectorViewController::setupForTrainer(std::int32_t type)
{
    TrainerManager &manager = TrainerManager::sharedManager();
    manager.setCurrentTrainerType(type);
    if (const auto current = manager.currentTrainer())
        current->registerAudioClips(AppContext::shared().audCtrl().get());
}

void TrainerSelectorViewController::playVolumeForTrainer(const std::shared_ptr<TrainerData> &trainer)
{
    if (!trainer)
        return;
    // A sound still playing, such as the clip of the trainer scrolled past, is stopped before the
    // new one begins.
    AudioController *audio = AppContext::shared().audCtrl().get();
    if (audio && audio->isSoundPlaying())
        audio->stopSound();
    // Registered here as well because settings mode reaches this point without going through
    // setupForTrainer.
    trainer->registerAudioClips(audio);
    trainer->playClipOfTrainerType(kGetReadyAudioType, audio, false);
}

// Goes through visible cards only; a card that is reused later is stopped by
// cellForItemAtIndexPath.
void TrainerSelectorViewController::stopAllVideos()
{
    qCDebug(lcCoaching, "start stoping videos");
    if (!m_trainerCollectionView)
        return;
    for (platform::ui::CollectionViewCell *cell : m_trainerCollectionView->visibleCells()) {
        auto *card = static_cast<TrainerSelectorCollectionViewCell *>(cell);
        card->stopTrainerAnimation();
        qCDebug(lcCoaching, "stop video for trainer : ***%s***",
                qPrintable(card->trainer() ? card->trainer()->getName() : QString()));
    }
}

// The background task is held around the stopping, so that the app is given time to finish it, and
// is ended as soon as stopAllVideos returns.
void TrainerSelectorViewController::appDidEnterBackground()
{
    const platform::BackgroundTaskIdentifier task =
        ApplicationGlobal::beginBackgroundTaskWithTimeInterval(2, QStringLiteral("stop trainer videos"));
    stopAllVideos();
    platform::BackgroundTasks::shared().endBackgroundTask(task);
    qCDebug(lcCoaching, "end stoping videos");
}

// Sets no trainer: in start mode the centred one was made current when the last scroll ended. The
// host is told last, once the view and the parent link are gone, and a host that no longer exists
// is skipped.
void TrainerSelectorViewController::startWorkout()
{
    // Keep this screen alive until the host has heard of it: leaving the
    // parent may drop the last owner.
    const auto keepAlive = shared_from_this();
    ViewGlobal::removeFromSuperview(view());
    removeFromParentViewController();
    if (const auto host = m_delegate.lock())
        host->startWorkout();
}

// In settings mode the screen was pushed, so it pops itself and the delegate hears nothing. In
// start mode the host removes the selector.
void TrainerSelectorViewController::backBtnClicked()
{
    if (m_isForWorkoutSettings) {
        if (auto *navigation = navigationController())
            navigation->popViewControllerAnimated(true);
        return;
    }
    if (const auto host = m_delegate.lock())
        host->cancelTrainerSelector();
}

// Reached in start mode only, as viewDidLoad hides the button in settings mode.
void TrainerSelectorViewController::settingBtnClicked()
{
    if (const auto host = m_delegate.lock())
        host->goToWorkoutSettingspage();
}

// Makes the chosen trainer current first, because updateSettingsUIForCell reads the current
// trainer back from the manager. All visible cards are refreshed, not just the one pressed, so the
// card chosen before is updated too. The carousel stays where it is.
void TrainerSelectorViewController::defaultTrainerChanged(const std::shared_ptr<TrainerData> &trainer)
{
    if (!trainer)
        return;
    setupForTrainer(trainer->type());
    if (!m_trainerCollectionView)
        return;
    for (platform::ui::CollectionViewCell *cell : m_trainerCollectionView->visibleCells())
        updateSettingsUIForCell(static_cast<TrainerSelectorCollectionViewCell *>(cell));
}
