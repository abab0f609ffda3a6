/*
 * Sets up the workout screen, keeps it in step with trainer, GPS and application state, and takes
 * it down again. viewDidLoad gets the elements through NibRegistry and buildElements, hides the
 * lock mode, embeds the trainer selector, then creates the run helper and its background helper
 * and starts observing the application. Each appearance refreshes the tiles and trainer colours,
 * and an appearance before any time has run may play the get-ready clip. GPS statuses and
 * background moves come in later as callbacks, which rely on what viewDidLoad created.
 */
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"
#include "app/screenkit/widgets/ScreenLabel.h"

#include "app/services/coaching/GpsSignalStatus.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/services/coaching/WorkoutRunBackgroundHelper.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaUnlockView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "app/services/AppContext.h"
#include "app/services/device/PermissionManager.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "platform/app/Application.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/View.h"

#include <QLabel>

// The screen itself: its elements as the interface file makes them, its
// life cycle, the trainer selector it opens under, the GPS badge and the
// app's moves to and from the background. The header says where the rest
// of the class is.

namespace {

// Audio types of the trainer clips the screen plays (trainer content).
constexpr int kAudioTypeGetReady = 1;

// A button drawn by its picture alone; `name` tells screen readers what it does.
platform::ui::Button *imageButton(QWidget *parent, const QString &image, const QString &name)
{
    auto *button = new platform::ui::Button(parent);
    button->setBackgroundImage(platform::ui::Image::named(image));
    button->setAccessibleName(name);
    return button;
}

// The list is empty because buildElements parents the elements to the screen's root view, which
// leaves nothing for the caller to adopt. An owner of another class gets no elements.
QList<QObject *> makeWorkoutProgressElements(QObject *owner)
{
    if (auto *screen = qobject_cast<KovaWorkoutProgressViewController *>(owner))
        screen->buildElements();
    return {};
}

} // namespace

// The screen comes back without its elements; they are made in viewDidLoad. It has to be held by a
// shared_ptr, since self() depends on that.
std::shared_ptr<KovaWorkoutProgressViewController> KovaWorkoutProgressViewController::fromNib()
{
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeWorkoutProgressElements);
    return std::make_shared<KovaWorkoutProgressViewController>();
}

KovaWorkoutProgressViewController::KovaWorkoutProgressViewController() = default;

// --- Interface elements -----------------------------------------------------

platform::ui::View *KovaWorkoutProgressViewController::lockBgView() const
{
    return m_lockBgView;
}

platform::ui::Button *KovaWorkoutProgressViewController::settingButton() const
{
    return m_settingButton;
}

platform::ui::Button *KovaWorkoutProgressViewController::lockButton() const
{
    return m_lockButton;
}

platform::ui::Button *KovaWorkoutProgressViewController::quitButton() const
{
    return m_quitButton;
}

platform::ui::Button *KovaWorkoutProgressViewController::pauseButton() const
{
    return m_pauseButton;
}

platform::ui::Button *KovaWorkoutProgressViewController::preButton() const
{
    return m_preButton;
}

platform::ui::Button *KovaWorkoutProgressViewController::nextButton() const
{
    return m_nextButton;
}

KovaCircleProgressView *KovaWorkoutProgressViewController::progressView() const
{
    // Null until buildElements has run; viewDidLoad takes this one pointer as the sign that the
    // elements exist.
    return m_progressView;
}

QLabel *KovaWorkoutProgressViewController::nameLabel() const
{
    return m_nameLabel;
}

QLabel *KovaWorkoutProgressViewController::exerciseTimeLabel() const
{
    return m_exerciseTimeLabel;
}

QLabel *KovaWorkoutProgressViewController::leftTimeLabel() const
{
    return m_leftTimeLabel;
}

KovaUnlockView *KovaWorkoutProgressViewController::unlockView() const
{
    return m_unlockView;
}

QLabel *KovaWorkoutProgressViewController::unlockHintLabel() const
{
    return m_unlockHintLabel;
}

KovaWorkoutRealTimeView *KovaWorkoutProgressViewController::distanceView() const
{
    return m_distanceView;
}

KovaWorkoutRealTimeView *KovaWorkoutProgressViewController::paceView() const
{
    return m_paceView;
}

KovaWorkoutRealTimeView *KovaWorkoutProgressViewController::nextView() const
{
    return m_nextView;
}


KovaWorkoutProgressViewController::~KovaWorkoutProgressViewController()
{
    // The notification callbacks hold a plain this, so they must be removed before the object is
    // gone.
    stopObserving();
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
}

// shared_from_this throws unless a shared_ptr owns the screen, so this can't be called from the
// constructor or the destructor.
std::shared_ptr<KovaWorkoutProgressViewController> KovaWorkoutProgressViewController::self()
{
    return std::static_pointer_cast<KovaWorkoutProgressViewController>(shared_from_this());
}

void KovaWorkoutProgressViewController::buildElements()
{
    QWidget *root = view();
    m_progressView = new KovaCircleProgressView(QRect(60, 59, 200, 200), root);
    m_nameLabel = ScreenLabel::make(root, {.font = platform::ui::BundledFont::systemFont(20, QFont::DemiBold), .alignment = Qt::AlignCenter});
    m_exerciseTimeLabel = ScreenLabel::make(root, {.font = platform::ui::BundledFont::systemFont(46, QFont::Light), .alignment = Qt::AlignCenter});
    m_leftTimeLabel = ScreenLabel::make(root, {.font = platform::ui::BundledFont::systemFont(13, QFont::Medium), .alignment = Qt::AlignCenter});
    m_gpsStatusPlaceholderView = new QWidget(root);
    m_gpsStatusPlaceholderView->setAttribute(Qt::WA_TranslucentBackground);
    m_quitButton = imageButton(root, QStringLiteral("btnQuit"), QStringLiteral("Quit"));
    m_lockButton = imageButton(root, QStringLiteral("btnLock"), QStringLiteral("Lock"));
    m_settingButton = imageButton(root, QStringLiteral("btnSettings"), QStringLiteral("Settings"));
    m_pauseButton = imageButton(root, QStringLiteral("btnPause"), QStringLiteral("Pause"));
    // One button serves both states: setting it selected swaps the pause picture for the resume
    // one.
    m_pauseButton->setBackgroundImage(platform::ui::Image::named(QStringLiteral("btnResume")),
                                      platform::ui::ControlStateSelected);
    m_preButton = imageButton(root, QStringLiteral("btnPrev"), QStringLiteral("Previous"));
    m_nextButton = imageButton(root, QStringLiteral("btnNext"), QStringLiteral("Next"));
    m_distanceView = new KovaWorkoutRealTimeView(root);
    m_paceView = new KovaWorkoutRealTimeView(root);
    m_nextView = new KovaWorkoutRealTimeView(root);
    // Siblings created later lie on top in Qt. The dimming view therefore covers the controls made
    // above, while the unlock slider and its hint, made after it, stay visible and reachable.
    m_lockBgView = new platform::ui::View(root);
    // An alpha of 153 out of 255 is 60 percent black, so the workout still shows through.
    m_lockBgView->setBackgroundColor(QColor(0, 0, 0, 153));
    m_unlockView = new KovaUnlockView(QRect(30, 440, kUnlockWidth, kUnlockHeight), root);
    m_unlockHintLabel = ScreenLabel::make(root, {.font = platform::ui::BundledFont::systemFont(15, QFont::Medium), .alignment = Qt::AlignCenter});
    m_unlockHintLabel->setText(KovaUnlockView::kKeyHint);

    // Passing the screen as the context object makes Qt drop these connections when it is
    // destroyed, so the captured this is not used afterwards.
    connect(m_pauseButton, &QAbstractButton::clicked, this, [this] { didClickPauseButton(); });
    connect(m_preButton, &QAbstractButton::clicked, this, [this] { didClickPreButton(); });
    connect(m_nextButton, &QAbstractButton::clicked, this, [this] { didClickNextButton(); });
    connect(m_lockButton, &QAbstractButton::clicked, this, [this] { didClickLockButton(); });
    connect(m_settingButton, &QAbstractButton::clicked, this, [this] { didClickSettingButton(); });
    connect(m_quitButton, &QAbstractButton::clicked, this, [this] { didClickQuitButton(); });
}

void KovaWorkoutProgressViewController::orderTabStops()
{
    // Reading order: the top row (Quit, the GPS badge's button, Lock,
    // Settings), then Previous, Pause, Next. The badge comes after the
    // buttons it sits between, and Previous after Pause.
    QList<QWidget *> stops{m_quitButton};
    // The badge has to be in its placeholder by now to be found, which is why viewDidLoad calls
    // initGPSStatusView first. Only its widgets that accept the Tab key join the chain.
    for (QWidget *w : m_gpsStatusPlaceholderView->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            stops << w;
    stops << m_lockButton << m_settingButton << m_preButton << m_pauseButton << m_nextButton;
    // setTabOrder links two widgets at a time, so the chain is built from overlapping pairs, front
    // to back. Without a badge there are six stops and five links.
    for (qsizetype i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}

void KovaWorkoutProgressViewController::viewDidLoad()
{
    // The trainer's backgrounds are the view's first two subviews.
    bgImageView();
    // Registers here as well, for a screen that was constructed without fromNib.
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeWorkoutProgressElements);
    NibRegistry::shared().instantiate(kNibName, this);
    // A different factory may already hold the name, or the registry may have built nothing; the
    // lines below use the elements without testing them, so they must exist from here on.
    if (!m_progressView)
        buildElements();

    m_lockBgView->setHidden(true);
    m_unlockView->setHidden(true);
    m_unlockHintLabel->setHidden(true);
    m_distanceView->setType(KovaWorkoutRealTimeView::TypeDistance);
    m_paceView->setType(KovaWorkoutRealTimeView::TypePace);
    m_nextView->setType(KovaWorkoutRealTimeView::TypeNext);

    // The screen's own slider stores this block, so a strong pointer would form a cycle and keep
    // the screen alive for good. Unlocking goes through the same handler as the Lock button.
    const std::weak_ptr<KovaWorkoutProgressViewController> weakSelf = self();
    m_unlockView->setUnlockBlock([weakSelf] {
        if (const auto screen = weakSelf.lock())
            screen->didClickLockButton();
    });

    PermissionManager().getNotificationPermission();

    initGPSStatusView();
    orderTabStops();
    setupTrainerSelectorView();
    initMusicUI();
    // Raised above its siblings so that views added earlier do not cover the music controls.
    if (m_musicControlView.view)
        m_musicControlView.view->raise();

    setIsFreeWorkout(m_workoutIndex == kFreeRunIndex);

    // The result may be null, so every later use of the run helper in these methods tests it
    // first.
    m_workoutRunHelper = WorkoutRunHelper::initWithWorkoutIndex(qint64(m_workoutIndex));
    m_workoutBackgroundHelper = std::make_unique<WorkoutRunBackgroundHelper>();
    m_workoutBackgroundHelper->setRunHelper(m_workoutRunHelper);
    m_workoutBackgroundHelper->setProgressViewController(this);
    if (m_workoutRunHelper)
        m_workoutRunHelper->setDelgate(std::static_pointer_cast<WorkoutRunHelperDelegate>(self()));

    setButtonsForState(GetReady);

    // GPS starts only for a run that has it enabled; the statuses then arrive in didGetGpsStatus.
    if (m_workoutRunHelper && m_workoutRunHelper->isEnableGps())
        m_workoutRunHelper->startGPSWithdelegate(std::static_pointer_cast<GpsStatusDelegate>(self()));

    // viewDidAppear reads this flag to decide on the get-ready clip and clears it, so it has to be
    // set before the first appearance.
    UserDefaultsExtension::saveIsChangeTrainer(true);

    if (const auto audio = AppContext::shared().audCtrl(); audio && m_workoutRunHelper)
        audio->setRepeatFlag(UserDefaultsExtension::isRepeatAudio(), float(m_workoutRunHelper->totalSecondsLeft()));

    // The answer is not used here; the call only makes the request.
    requestMediaAuthorization([](int) {});
    // Comes last, so that a move to the background finds the helpers already in place.
    observeApplication();
}

void KovaWorkoutProgressViewController::observeApplication()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::kApplicationDidEnterBackgroundNotification,
                       [this](const platform::Notification &) { swichToBackground(); });
    center.addObserver(this, platform::kApplicationWillEnterForegroundNotification,
                       [this](const platform::Notification &) { swichToForeground(); });
    m_observing = true;
}

// The flag makes a second call harmless and covers a screen destroyed before its view loaded, when
// there is no observer to remove.
void KovaWorkoutProgressViewController::stopObserving()
{
    if (!m_observing)
        return;
    m_observing = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KovaWorkoutProgressViewController::initGPSStatusView()
{
    m_gpsStatusView = WorkoutScreenLinks::makeGpsStatusView();
    if (QWidget *badge = m_gpsStatusView.view) {
        badge->setParent(m_gpsStatusPlaceholderView);
        // setParent hides a widget, so the badge needs an explicit show.
        badge->show();
    }
}

void KovaWorkoutProgressViewController::setupTrainerSelectorView()
{
    m_trainerSelector = WorkoutScreenLinks::makeTrainerSelector(std::static_pointer_cast<TrainerSelectorProtocol>(self()));
    // The selector is embedded over the whole view, at the size the view has at this moment.
    if (m_trainerSelector.screen)
        embedChildViewController(m_trainerSelector.screen, QRect(0, 0, view()->width(), view()->height()));
}

void KovaWorkoutProgressViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Repeated at each appearance, so a trainer changed while the screen was out of sight shows
    // its colours on return.
    showDistanceAndPace();
    changeCurrentTrainerColor();
}

void KovaWorkoutProgressViewController::viewDidAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewDidAppear(animated);
    setupMusic();
    // Time left equal to the total means the run has not begun: 1800 of 1800 seconds passes, 1799
    // does not and leaves the flag set. With the selector still open the clip is not played, yet
    // the flag is cleared.
    if (UserDefaultsExtension::isChangeTrainer() && m_workoutRunHelper
        && m_workoutRunHelper->totalSecondsLeft() == m_workoutRunHelper->workoutTotalTime()) {
        if (!isOnSelectTrainerPage()) {
            const auto audio = AppContext::shared().audCtrl();
            if (const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer(); trainer && audio)
                trainer->playClipOfTrainerType(kAudioTypeGetReady, audio.get(), false);
        }
        UserDefaultsExtension::saveIsChangeTrainer(false);
    }
}

void KovaWorkoutProgressViewController::viewWillDisappear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillDisappear(animated);
    // The audio delegate is cleared only if it is still this screen's own; one that another owner
    // has set since stays. The null test matters because an expired delegate locks to null and
    // would equal a missing one.
    if (const auto audio = AppContext::shared().audCtrl();
        audio && m_musicControlView.delegate && audio->delegate().lock() == m_musicControlView.delegate)
        audio->setDelegate({});
    // As on quitting, the overlay goes with the video: stopped in place, its
    // last frame would stay over the screen that comes next.
    if (m_videoPlayer && m_videoPlayer->isPlaying()) {
        m_videoPlayer->stopPlay();
        m_isPlayingVideo = false;
    }
}

// With no current trainer the former background and colours stay as they are.
void KovaWorkoutProgressViewController::changeCurrentTrainerColor()
{
    const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer();
    if (!trainer)
        return;
    updateBgImageForTrainer(trainer);
    if (m_progressView)
        m_progressView->setGradientColors(trainer->controlGradientColors());
    if (m_unlockView)
        m_unlockView->setColor(trainer->highlightColor());
}

// Holding the selector is not enough: it counts as open only while it is a child of this screen,
// so detaching it is what ends that state.
bool KovaWorkoutProgressViewController::isOnSelectTrainerPage() const
{
    return m_trainerSelector.screen && m_trainerSelector.screen->parentViewController() == this;
}

// Any state other than Background gives false, including an application that is merely inactive.
bool KovaWorkoutProgressViewController::isAppBackgroundMode()
{
    return platform::Application::shared().applicationState() == platform::ApplicationState::Background;
}

void KovaWorkoutProgressViewController::stopAudCtrl()
{
    if (const auto audio = AppContext::shared().audCtrl()) {
        // The queue is emptied along with stopping the sound, so that clips still waiting do not
        // follow the one cut off.
        audio->stopSound();
        audio->queuedClips().clear();
    }
}

// --- GPS, background -------------------------------------------------------

void KovaWorkoutProgressViewController::didGetGpsStatus(quint64 status)
{
    // The selector hears of a status only while it is open, whereas the badge below gets each one.
    // Both callbacks may be unset, hence the tests.
    if (m_trainerSelector.updateViewForStatus && isOnSelectTrainerPage())
        m_trainerSelector.updateViewForStatus(std::uint32_t(status));
    if (m_gpsStatusView.updateViewForStatus)
        m_gpsStatusView.updateViewForStatus(std::uint32_t(status));
    // The distance counts from the first graded fix: before it (searching,
    // no grade yet) the tiles show "--", not a distance of 0; a search for
    // the signal later on keeps the distance run so far; no permission shows
    // "--" again.
    if (status == GpsSignalStatusStrong || status == GpsSignalStatusMedium || status == GpsSignalStatusWeak)
        m_gpsEnabled = true;
    else if (status != GpsSignalStatusSearching)
        m_gpsEnabled = false;
}

void KovaWorkoutProgressViewController::swichToBackground()
{
    // Leaving during the get-ready video cuts it short and starts the exercise at once. The
    // background helper is not called on this path.
    if (m_isShowingGetReadyVideo) {
        stopShowingGetReadyVideo();
        startWorkoutExercise();
        return;
    }
    if (m_workoutBackgroundHelper)
        m_workoutBackgroundHelper->swichToBackground();
}

// There is no video case here as there is in swichToBackground, so the helper gets this call even
// when the move out ended a get-ready video without telling it.
void KovaWorkoutProgressViewController::swichToForeground()
{
    if (m_workoutBackgroundHelper)
        m_workoutBackgroundHelper->swichToFrontground();
}
