#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/screenkit/links/SettingsLink.h"
#include "app/services/coaching/GpsSignalStatus.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/CoachingLogging.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/services/coaching/WorkoutRunBackgroundHelper.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaUnlockView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "app/features/workout/workout/WorkoutScreenFormat.h"
#include "app/screenkit/global/Alert.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/AppContext.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/services/device/PermissionManager.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/NibRegistry.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/AlertController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"
#include "platform/views/Image.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QApplication>
#include <QLabel>

#include <cmath>
#include <utility>

namespace {

// Design points of the interface (320 x 568), scaled at layout.
constexpr int kTopButtonSide = 30;
constexpr int kTopButtonY = 22;
constexpr int kPauseSide = 64;
constexpr int kStepButtonSide = 44;
constexpr int kTileWidth = 84;
constexpr int kTileHeight = 70;
constexpr int kNameHeight = 26;
constexpr int kClockHeight = 52;
constexpr int kLeftTimeHeight = 18;
constexpr int kMusicBarHeight = 64;
constexpr int kUnlockHeight = 60;
constexpr int kUnlockWidth = 260;
constexpr int kUnlockHintHeight = 20;
constexpr int kGpsStatusWidth = 160;
constexpr int kGpsStatusHeight = 30;

// Audio types of the trainer clips the screen plays (trainer content).
constexpr int kAudioTypeGetReady = 1;
constexpr int kAudioTypeComplete = 12;
// Video types of the trainer videos.
constexpr int kVideoTypeGetReady = 0;
// The media library's statuses.
constexpr int kMediaNotDetermined = 0;
constexpr int kMediaDenied = 1;
constexpr int kDeniedAlertMediaLibrary = 4;

const QString kActionKey = QStringLiteral("kActionKey");

QLabel *whiteLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// A button drawn by its picture alone; `name` tells screen readers what it does.
platform::ui::Button *imageButton(QWidget *parent, const QString &image, const QString &name)
{
    auto *button = new platform::ui::Button(parent);
    button->setBackgroundImage(platform::ui::Image::named(image));
    button->setAccessibleName(name);
    return button;
}

QList<QObject *> makeWorkoutProgressElements(QObject *owner)
{
    if (auto *screen = qobject_cast<KovaWorkoutProgressViewController *>(owner))
        screen->buildElements();
    return {};
}

TrainerManager::TrainerPtr currentTrainer()
{
    return TrainerManager::sharedManager().currentTrainer();
}

} // namespace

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
    stopObserving();
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
}

std::shared_ptr<KovaWorkoutProgressViewController> KovaWorkoutProgressViewController::self()
{
    return std::static_pointer_cast<KovaWorkoutProgressViewController>(shared_from_this());
}

void KovaWorkoutProgressViewController::buildElements()
{
    QWidget *root = view();
    m_progressView = new KovaCircleProgressView(QRect(60, 59, 200, 200), root);
    m_nameLabel = whiteLabel(root, platform::ui::BundledFont::systemFont(20, QFont::DemiBold));
    m_exerciseTimeLabel = whiteLabel(root, platform::ui::BundledFont::systemFont(46, QFont::Light));
    m_leftTimeLabel = whiteLabel(root, platform::ui::BundledFont::systemFont(13, QFont::Medium));
    m_gpsStatusPlaceholderView = new QWidget(root);
    m_gpsStatusPlaceholderView->setAttribute(Qt::WA_TranslucentBackground);
    m_quitButton = imageButton(root, QStringLiteral("btnQuit"), QStringLiteral("Quit"));
    m_lockButton = imageButton(root, QStringLiteral("btnLock"), QStringLiteral("Lock"));
    m_settingButton = imageButton(root, QStringLiteral("btnSettings"), QStringLiteral("Settings"));
    m_pauseButton = imageButton(root, QStringLiteral("btnPause"), QStringLiteral("Pause"));
    m_pauseButton->setBackgroundImage(platform::ui::Image::named(QStringLiteral("btnResume")),
                                      platform::ui::ControlStateSelected);
    m_preButton = imageButton(root, QStringLiteral("btnPrev"), QStringLiteral("Previous"));
    m_nextButton = imageButton(root, QStringLiteral("btnNext"), QStringLiteral("Next"));
    m_distanceView = new KovaWorkoutRealTimeView(root);
    m_paceView = new KovaWorkoutRealTimeView(root);
    m_nextView = new KovaWorkoutRealTimeView(root);
    m_lockBgView = new platform::ui::View(root);
    m_lockBgView->setBackgroundColor(QColor(0, 0, 0, 153));
    m_unlockView = new KovaUnlockView(QRect(30, 440, kUnlockWidth, kUnlockHeight), root);
    m_unlockHintLabel = whiteLabel(root, platform::ui::BundledFont::systemFont(15, QFont::Medium));
    m_unlockHintLabel->setText(KovaUnlockView::kKeyHint);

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
    for (QWidget *w : m_gpsStatusPlaceholderView->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            stops << w;
    stops << m_lockButton << m_settingButton << m_preButton << m_pauseButton << m_nextButton;
    for (qsizetype i = 0; i + 1 < stops.size(); ++i)
        QWidget::setTabOrder(stops[i], stops[i + 1]);
}

void KovaWorkoutProgressViewController::viewDidLoad()
{
    // The trainer's backgrounds are the view's first two subviews.
    bgImageView();
    if (!NibRegistry::shared().contains(kNibName))
        NibRegistry::shared().registerNib(kNibName, makeWorkoutProgressElements);
    NibRegistry::shared().instantiate(kNibName, this);
    if (!m_progressView)
        buildElements();

    m_lockBgView->setHidden(true);
    m_unlockView->setHidden(true);
    m_unlockHintLabel->setHidden(true);
    m_distanceView->setType(KovaWorkoutRealTimeView::TypeDistance);
    m_paceView->setType(KovaWorkoutRealTimeView::TypePace);
    m_nextView->setType(KovaWorkoutRealTimeView::TypeNext);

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
    if (m_musicControlView.view)
        m_musicControlView.view->raise();

    setIsFreeWorkout(m_workoutIndex == kFreeRunIndex);

    m_workoutRunHelper = WorkoutRunHelper::initWithWorkoutIndex(qint64(m_workoutIndex));
    m_workoutBackgroundHelper = std::make_unique<WorkoutRunBackgroundHelper>();
    m_workoutBackgroundHelper->setRunHelper(m_workoutRunHelper);
    m_workoutBackgroundHelper->setProgressViewController(this);
    if (m_workoutRunHelper)
        m_workoutRunHelper->setDelgate(std::static_pointer_cast<WorkoutRunHelperDelegate>(self()));

    setButtonsForState(GetReady);

    if (m_workoutRunHelper && m_workoutRunHelper->isEnableGps())
        m_workoutRunHelper->startGPSWithdelegate(std::static_pointer_cast<GpsStatusDelegate>(self()));

    UserDefaultsExtension::saveIsChangeTrainer(true);

    if (const auto audio = AppContext::shared().audCtrl(); audio && m_workoutRunHelper)
        audio->setRepeatFlag(UserDefaultsExtension::isRepeatAudio(), float(m_workoutRunHelper->totalSecondsLeft()));

    requestMediaAuthorization([](int) {});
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
        badge->show();
    }
}

void KovaWorkoutProgressViewController::setupTrainerSelectorView()
{
    m_trainerSelector = WorkoutScreenLinks::makeTrainerSelector(std::static_pointer_cast<TrainerSelectorProtocol>(self()));
    if (m_trainerSelector.screen)
        embedChildViewController(m_trainerSelector.screen, QRect(0, 0, view()->width(), view()->height()));
}

void KovaWorkoutProgressViewController::initMusicUI()
{
    m_musicControlView = WorkoutScreenLinks::makeMusicBar(navigationController());
    QWidget *bar = m_musicControlView.view;
    if (!bar)
        return;
    if (m_musicControlView.setEnabled)
        m_musicControlView.setEnabled(true);
    bar->setParent(view());
    bar->show();
    if (const auto audio = AppContext::shared().audCtrl())
        audio->setDelegate(m_musicControlView.delegate);
    setMusicBarBackgroundAlpha(0.0);
}

void KovaWorkoutProgressViewController::setMusicBarBackgroundAlpha(double alpha)
{
    auto *bar = qobject_cast<platform::ui::View *>(m_musicControlView.view.data());
    if (!bar)
        return;
    QColor background = bar->backgroundColor().isValid() ? bar->backgroundColor() : QColor(Qt::black);
    background.setAlphaF(float(alpha));
    bar->setBackgroundColor(background);
}

void KovaWorkoutProgressViewController::setupMusic()
{
    const auto audio = AppContext::shared().audCtrl();
    if (!audio)
        return;
    audio->setMusicCollection(Global::mediaItemCollectionFromUserDefaults());
    if (m_musicControlView.delegate)
        audio->setDelegate(m_musicControlView.delegate);
    audio->setMusicShuffleMode(UserDefaultsExtension::isShuffleMusic() ? 2 : 1);
    if (m_musicControlView.updatePlayPauseButtonState)
        m_musicControlView.updatePlayPauseButtonState();
}

void KovaWorkoutProgressViewController::requestMediaAuthorization(std::function<void(int status)> callback)
{
    const int status = platform::media::MediaLibrary::authorizationStatus();
    if (status == kMediaDenied) {
        if (Alert *alert = GlobalAlerts::deniedPermissionAlertWithType(kDeniedAlertMediaLibrary)) {
            alert->showWithHandler([](Alert &shown, int index) {
                if (index != shown.cancelButtonIndex())
                    SettingsLink::openForPermission(kDeniedAlertMediaLibrary);
            });
        }
        return;
    }
    if (status == kMediaNotDetermined) {
        platform::media::MediaLibrary::requestAuthorization(std::move(callback));
        return;
    }
    if (callback)
        callback(status);
}

void KovaWorkoutProgressViewController::viewWillAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillAppear(animated);
    if (auto *navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    showDistanceAndPace();
    changeCurrentTrainerColor();
}

void KovaWorkoutProgressViewController::viewDidAppear(bool animated)
{
    KovaTrainerBackgroundViewController::viewDidAppear(animated);
    setupMusic();
    if (UserDefaultsExtension::isChangeTrainer() && m_workoutRunHelper
        && m_workoutRunHelper->totalSecondsLeft() == m_workoutRunHelper->workoutTotalTime()) {
        if (!isOnSelectTrainerPage()) {
            const auto audio = AppContext::shared().audCtrl();
            if (const TrainerManager::TrainerPtr trainer = currentTrainer(); trainer && audio)
                trainer->playClipOfTrainerType(kAudioTypeGetReady, audio.get(), false);
        }
        UserDefaultsExtension::saveIsChangeTrainer(false);
    }
}

void KovaWorkoutProgressViewController::viewWillDisappear(bool animated)
{
    KovaTrainerBackgroundViewController::viewWillDisappear(animated);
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

void KovaWorkoutProgressViewController::viewDidLayoutSubviews()
{
    KovaTrainerBackgroundViewController::viewDidLayoutSubviews();
    if (!m_progressView)
        return;
    const double rw = rateWidth();
    const double rh = rateHeight();
    const int w = view()->width();
    const int h = view()->height();

    if (QWidget *bar = m_musicControlView.view)
        bar->setGeometry(0, h - kMusicBarHeight, w, kMusicBarHeight);

    const int circleWidth = int(std::lround(200 * rw));
    const int circleTop = int(std::lround(59 * rh));
    m_progressView->setGeometry((w - circleWidth) / 2, circleTop, circleWidth, circleWidth);

    const int top = int(std::lround(kTopButtonY * rh));
    m_quitButton->setGeometry(int(12 * rw), top, kTopButtonSide, kTopButtonSide);
    m_settingButton->setGeometry(w - int(12 * rw) - kTopButtonSide, top, kTopButtonSide, kTopButtonSide);
    m_lockButton->setGeometry(m_settingButton->x() - int(10 * rw) - kTopButtonSide, top, kTopButtonSide,
                              kTopButtonSide);
    const int gpsTop = int(std::lround(14 * rw)) + top - 14;
    m_gpsStatusPlaceholderView->setGeometry((w - kGpsStatusWidth) / 2, std::max(gpsTop, 4) + 2, kGpsStatusWidth,
                                            kGpsStatusHeight);
    if (QWidget *badge = m_gpsStatusView.view)
        badge->move((kGpsStatusWidth - badge->width()) / 2, (kGpsStatusHeight - badge->height()) / 2);

    const int nameWidth = int(std::floor(widthOfNameLabel()));
    const int nameTop = circleTop + int(std::lround(32 * rw));
    m_nameLabel->setGeometry((w - nameWidth) / 2, nameTop, nameWidth, kNameHeight);
    fitNameToWidth();
    const int clockTop = nameTop + kNameHeight + int(std::lround(10 * rw));
    m_exerciseTimeLabel->setGeometry((w - circleWidth) / 2 + 12, clockTop, circleWidth - 24, kClockHeight);
    m_leftTimeLabel->setGeometry((w - circleWidth) / 2 + 12, clockTop + kClockHeight + 2, circleWidth - 24,
                                 kLeftTimeHeight);

    const int pauseTop = int(std::lround(286 * rh));
    const int pauseGap = int(std::lround(30 * rw));
    m_pauseButton->setGeometry((w - kPauseSide) / 2, pauseTop, kPauseSide, kPauseSide);
    const int stepTop = pauseTop + (kPauseSide - kStepButtonSide) / 2;
    m_preButton->setGeometry(m_pauseButton->x() - pauseGap - kStepButtonSide, stepTop, kStepButtonSide,
                             kStepButtonSide);
    // The free run's end button takes the place of next, at the pause
    // button's size.
    if (m_isFreeWorkout)
        m_nextButton->setGeometry(m_pauseButton->x() + kPauseSide + pauseGap, pauseTop, kPauseSide, kPauseSide);
    else
        m_nextButton->setGeometry(m_pauseButton->x() + kPauseSide + pauseGap, stepTop, kStepButtonSide,
                                  kStepButtonSide);
    layoutTiles();

    m_lockBgView->setGeometry(0, 0, w, h);
    // Below the tiles, where the music bar was: it is hidden while locked.
    m_unlockView->move((w - m_unlockView->width()) / 2, h - kUnlockHeight - int(std::lround(40 * rh)));
    // The keys' way, just under the slide, clear of the tiles above it.
    m_unlockHintLabel->setGeometry(12, m_unlockView->geometry().bottom() + 7, w - 24, kUnlockHintHeight);
    m_lockBgView->raise();
    m_unlockView->raise();
    m_unlockHintLabel->raise();

    if (!m_trainerBottomBgView) {
        m_trainerBottomBgView = bgImageView();
        m_trainerTopBgView = topBgImageView();
    }
    if (m_trainerSelector.screen && m_trainerSelector.screen->isViewLoaded()
        && m_trainerSelector.screen->parentViewController() == this)
        m_trainerSelector.screen->view()->setGeometry(0, 0, w, h);
}

void KovaWorkoutProgressViewController::layoutTiles()
{
    const double rw = rateWidth();
    const double rh = rateHeight();
    const int w = view()->width();
    const int tileTop = int(std::lround(388 * rh));
    const double preCentre = m_preButton->geometry().x() + m_preButton->width() / 2.0;
    const double nextCentre = m_nextButton->geometry().x() + m_nextButton->width() / 2.0;
    double distanceCentre = preCentre;
    double paceCentre = w / 2.0;
    if (m_isFreeWorkout) {
        // Two tiles, spread evenly: the distance tile's centre L from the
        // left, the pace tile's L from the right.
        const double l = rw * 60 + kTileWidth / 2.0;
        distanceCentre = preCentre + (l - preCentre);
        paceCentre = w / 2.0 + (w / 2.0 - l);
    }
    auto place = [&](QWidget *tile, double centre) {
        tile->setGeometry(int(std::lround(centre - kTileWidth / 2.0)), tileTop, kTileWidth, kTileHeight);
    };
    place(m_distanceView, distanceCentre);
    place(m_paceView, paceCentre);
    place(m_nextView, nextCentre);
}

double KovaWorkoutProgressViewController::widthOfNameLabel() const
{
    const double ringWidth = m_progressView ? m_progressView->width() : 0;
    return WorkoutScreenFormat::nameLabelWidth(ringWidth, 32 * rateWidth());
}

void KovaWorkoutProgressViewController::fitNameToWidth()
{
    // The name shrinks its font until it fits the chord (down to half size).
    QFont font = platform::ui::BundledFont::systemFont(20, QFont::DemiBold);
    const int available = m_nameLabel->width();
    for (double size = 20; size >= 10; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(m_nameLabel->text()) <= available)
            break;
    }
    m_nameLabel->setFont(font);
}

void KovaWorkoutProgressViewController::changeCurrentTrainerColor()
{
    const TrainerManager::TrainerPtr trainer = currentTrainer();
    if (!trainer)
        return;
    updateBgImageForTrainer(trainer);
    if (m_progressView)
        m_progressView->setGradientColors(trainer->controlGradientColors());
    if (m_unlockView)
        m_unlockView->setColor(trainer->highlightColor());
}

void KovaWorkoutProgressViewController::setIsFreeWorkout(bool isFree)
{
    m_isFreeWorkout = isFree;
    if (!isFree || !m_progressView)
        return;
    m_progressView->setProgressEnable(false);
    m_leftTimeLabel->setHidden(true);
    m_nextView->setHidden(true);
    m_preButton->setHidden(true);
    m_nextButton->setBackgroundImage(platform::ui::Image::named(QStringLiteral("btnEnd")));
    m_nextButton->setAccessibleName(QStringLiteral("End"));
}

void KovaWorkoutProgressViewController::setButtonsForState(int state)
{
    m_state = state;
    if (state > Finish || state < GetReady)
        return;
    if (state == GetReady || state == Complete || state == Finish) {
        m_nextView->setHidden(true);
        m_nextButton->setHidden(true);
        m_preButton->setHidden(true);
        return;
    }
    if (m_isFreeWorkout)
        return;
    if (!m_workoutRunHelper || m_workoutRunHelper->currentStep() < 2)
        m_preButton->setHidden(true);
    m_nextButton->setHidden(false);
    m_nextView->setHidden(false);
}

bool KovaWorkoutProgressViewController::isOnSelectTrainerPage() const
{
    return m_trainerSelector.screen && m_trainerSelector.screen->parentViewController() == this;
}

bool KovaWorkoutProgressViewController::isAppBackgroundMode()
{
    return platform::Application::shared().applicationState() == platform::ApplicationState::Background;
}

void KovaWorkoutProgressViewController::stopAudCtrl()
{
    if (const auto audio = AppContext::shared().audCtrl()) {
        audio->stopSound();
        audio->queuedClips().clear();
    }
}

// --- Start ------------------------------------------------------------------

void KovaWorkoutProgressViewController::startWorkout()
{
    // START came from the selector, which has left the window by now and
    // handed the keys along the chain to Quit, where a stray Return would
    // ask to quit: they go to the workout's main control.
    const bool fromSelector = bool(m_trainerSelector.screen);
    if (m_trainerSelector.screen && m_trainerSelector.screen->parentViewController() == this)
        m_trainerSelector.screen->removeFromParentViewController();
    if (fromSelector)
        m_pauseButton->setFocus(Qt::OtherFocusReason);
    // The selector never comes back: its cards and their pictures go (on a
    // later turn, as it leaves its parent, not inside its own button).
    m_trainerSelector = {};
    changeCurrentTrainerColor();
    // The selector's trainer clip stops before the workout starts: the engine
    // reports the first step at once, and its clip must not be cut off.
    stopAudCtrl();
    if (VideoPlayer::enbleTrainerVideo()) {
        bringTrainerBgViewToFront(true);
        showVideoWithType(kVideoTypeGetReady, false);
        if (m_isShowingGetReadyVideo)
            return; // the video's end starts the workout
        bringTrainerBgViewToFront(false);
    }
    // No get-ready video, no player for it, or a video that ended as it
    // started (and has started the workout already): start at once.
    if (m_state == GetReady)
        startWorkoutExercise();
}

void KovaWorkoutProgressViewController::cancelTrainerSelector()
{
    quitWorkout();
}

void KovaWorkoutProgressViewController::goToWorkoutSettingspage()
{
    didClickSettingButton();
    stopAudCtrl();
}

void KovaWorkoutProgressViewController::startWorkoutExercise()
{
    setButtonsForState(InProgress);
    setMusicBarBackgroundAlpha(0.1);
    if (m_workoutRunHelper)
        m_workoutRunHelper->startWorkout();
}

void KovaWorkoutProgressViewController::bringTrainerBgViewToFront(bool front)
{
    if (!m_trainerBottomBgView) {
        m_trainerBottomBgView = bgImageView();
        m_trainerTopBgView = topBgImageView();
    }
    if (front) {
        if (m_trainerBottomBgView)
            m_trainerBottomBgView->raise();
        if (m_trainerTopBgView)
            m_trainerTopBgView->raise();
    } else {
        if (m_trainerTopBgView)
            m_trainerTopBgView->lower();
        if (m_trainerBottomBgView)
            m_trainerBottomBgView->lower();
    }
}

void KovaWorkoutProgressViewController::showVideoWithType(int videoType, bool)
{
    const TrainerManager::TrainerPtr trainer = currentTrainer();
    const QUrl url = trainer ? trainer->videoUrlWithType(videoType) : QUrl();
    if (url.isEmpty())
        return;
    // A video that cannot be decoded ends inside playVideo, before the
    // player is handed back: didCompletePlayback then goes by this type.
    m_startingVideoType = videoType;
    m_videoEndedAtStart = false;
    auto player = VideoPlayer::playVideo(url, nullptr, std::static_pointer_cast<VideoPlayerDelegate>(self()), false);
    m_startingVideoType = -1;
    if (!player)
        return;
    m_videoPlayer = std::move(player);
    if (m_videoEndedAtStart)
        return; // already over and handled
    m_isPlayingVideo = true;
    if (QWidget *video = m_videoPlayer->view())
        platform::ui::ViewTag::setTag(video, videoType == kVideoTypeGetReady ? kGetReadyVideoTag : 0);
    if (videoType == kVideoTypeGetReady)
        m_isShowingGetReadyVideo = true;
}

void KovaWorkoutProgressViewController::didCompletePlayback(VideoPlayer &player)
{
    QWidget *video = player.view();
    const bool endedAtStart = m_startingVideoType >= 0;
    const bool getReady = endedAtStart ? m_startingVideoType == kVideoTypeGetReady
                                       : video && platform::ui::ViewTag::tag(video) == kGetReadyVideoTag;
    m_videoEndedAtStart = endedAtStart;
    if (video)
        ViewGlobal::removeFromSuperview(video);
    m_isPlayingVideo = false;
    if (getReady && (m_isShowingGetReadyVideo || endedAtStart)) {
        m_isShowingGetReadyVideo = false;
        bringTrainerBgViewToFront(false);
        startWorkoutExercise();
    }
}

void KovaWorkoutProgressViewController::willSkipPlayback(VideoPlayer &player)
{
    if (QWidget *video = player.view())
        ViewGlobal::removeFromSuperview(video);
    m_isPlayingVideo = false;
}

void KovaWorkoutProgressViewController::stopShowingGetReadyVideo()
{
    bringTrainerBgViewToFront(false);
    m_isShowingGetReadyVideo = false;
}

// --- Controls ---------------------------------------------------------------

void KovaWorkoutProgressViewController::didClickPauseButton()
{
    if (m_workoutRunHelper)
        m_workoutRunHelper->pauseResumeWorkout();
}

void KovaWorkoutProgressViewController::didClickPreButton()
{
    if (m_workoutRunHelper)
        m_workoutRunHelper->preStep();
}

void KovaWorkoutProgressViewController::didClickNextButton()
{
    if (!m_workoutRunHelper)
        return;
    if (m_isFreeWorkout)
        m_workoutRunHelper->completeWorkout();
    else
        m_workoutRunHelper->nextStepByIsSkip(true);
}

void KovaWorkoutProgressViewController::didClickLockButton()
{
    if (!m_workoutRunHelper)
        return;
    m_isLocked = !m_isLocked;
    const bool focusInSlide = m_unlockView->isAncestorOf(QApplication::focusWidget());
    m_lockBgView->setHidden(!m_isLocked);
    m_unlockView->setHidden(!m_isLocked);
    m_unlockHintLabel->setHidden(!m_isLocked);
    m_settingButton->setHidden(m_isLocked);
    m_lockButton->setHidden(m_isLocked);
    m_quitButton->setHidden(m_isLocked);
    m_pauseButton->setHidden(m_isLocked);
    if (QWidget *bar = m_musicControlView.view) {
        bar->setHidden(m_isLocked);
        if (m_musicControlView.setEnabled)
            m_musicControlView.setEnabled(!m_isLocked);
    }
    if (m_workoutRunHelper->havePreStep())
        m_preButton->setHidden(m_isLocked);
    if (!m_isFreeWorkout || m_pauseButton->isSelected())
        m_nextButton->setHidden(m_isLocked);
    platform::Application::shared().setIdleTimerDisabled(m_isLocked);
    // The slide holds the focus while locked, so that the keys reach it and
    // nothing under the cover; unlocked by it, the focus goes back to Lock.
    if (m_isLocked)
        m_unlockView->button()->setFocus(Qt::OtherFocusReason);
    else if (focusInSlide)
        m_lockButton->setFocus(Qt::OtherFocusReason);
}

void KovaWorkoutProgressViewController::didClickSettingButton()
{
    if (!m_workoutRunHelper)
        return;
    if (auto settings = WorkoutScreenLinks::makeSettingsScreen()) {
        settings->setHidesBottomBarWhenPushed(true);
        if (auto *navigation = navigationController())
            navigation->pushViewController(settings, true);
    }
    if (const auto audio = AppContext::shared().audCtrl()) {
        if (const auto clip = audio->sfxPlayer())
            clip->stop();
        audio->queuedClips().clear();
    }
}

void KovaWorkoutProgressViewController::didClickQuitButton()
{
    askToQuit({});
}

void KovaWorkoutProgressViewController::askToQuit(std::function<void(QuitChoice)> chosen)
{
    if (m_state == Complete)
        return;
    m_quitChosen = std::move(chosen);
    if (isAskingToQuit())
        return;
    auto *alert = new platform::ui::AlertController(
        QStringLiteral("Quit workout?"),
        QStringLiteral("You haven't completed the workout.  Are you sure you want to quit?"));
    const std::weak_ptr<KovaWorkoutProgressViewController> weakSelf = self();
    // Each action takes effect, then tells who asked.
    const auto answer = [weakSelf](QuitChoice choice, std::function<void(KovaWorkoutProgressViewController &)> act) {
        return [weakSelf, choice, act = std::move(act)] {
            const auto screen = weakSelf.lock();
            if (!screen)
                return;
            screen->m_quitAlert = nullptr;
            const auto chosen = std::exchange(screen->m_quitChosen, {});
            if (act)
                act(*screen);
            if (chosen)
                chosen(choice);
        };
    };
    const auto quit = [](KovaWorkoutProgressViewController &screen) { screen.quitWorkout(); };
    alert->addAction({QStringLiteral("Cancel"), platform::ui::AlertActionStyle::Cancel, answer(QuitChoice::Cancel, {})});
    if (m_totalExercisedTime < kSaveOfferSeconds) {
        alert->addAction({QStringLiteral("Quit"), platform::ui::AlertActionStyle::Default, answer(QuitChoice::Quit, quit)});
    } else {
        alert->addAction(
            {QStringLiteral("Discard"), platform::ui::AlertActionStyle::Destructive, answer(QuitChoice::Discard, quit)});
        alert->addAction({QStringLiteral("Save"), platform::ui::AlertActionStyle::Default,
                          answer(QuitChoice::Save, [](KovaWorkoutProgressViewController &screen) {
                              if (screen.m_workoutRunHelper)
                                  screen.m_workoutRunHelper->forceSaveWorkout();
                          })});
    }
    m_quitAlert = alert;
    alert->show();
}

bool KovaWorkoutProgressViewController::isAskingToQuit() const
{
    return m_quitAlert && platform::ui::AlertController::visibleControllers().contains(m_quitAlert);
}

bool KovaWorkoutProgressViewController::isWorkoutRunning() const
{
    return !m_quit && m_workoutRunHelper && m_workoutRunHelper->isStarted() && !m_workoutRunHelper->workoutIsFinished();
}

void KovaWorkoutProgressViewController::saveRunningWorkout()
{
    if (!isWorkoutRunning())
        return;
    if (isAskingToQuit()) {
        // Unanswered: its Cancel would only tell who asked.
        m_quitChosen = {};
        if (platform::ui::AlertView *view = m_quitAlert->alertView())
            view->dismissWithClickedButtonIndex(view->cancelButtonIndex(), false);
        m_quitAlert = nullptr;
    }
    m_workoutRunHelper->forceSaveWorkout();
}

void KovaWorkoutProgressViewController::quitWorkout()
{
    m_quit = true;
    if (m_workoutRunHelper)
        m_workoutRunHelper->stopWorkout();
    stopObserving();
    if (m_musicControlView.stopMusic)
        m_musicControlView.stopMusic();
    stopAudCtrl();
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
    platform::Application::shared().setIdleTimerDisabled(false);
    if (auto *navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
    platform::LocalNotificationCenter::shared().cancelAllLocalNotifications();
}

// --- Engine reports ---------------------------------------------------------

void KovaWorkoutProgressViewController::didTimerUpdate(quint64 totalSecondsLeft, quint64 currentTimeExercised,
                                                       quint64 currentExerciseTotalTime, quint64 totalExercisedTime)
{
    showTimerInUIWithLeftSecond(totalSecondsLeft, currentTimeExercised, currentExerciseTotalTime);
    showDistanceAndPace();
    if (m_workoutRunHelper && !m_workoutRunHelper->isFreeRun())
        updateAudioCuesWithTotalExercisedTime(totalExercisedTime, quint64(m_workoutRunHelper->workoutTotalTime()));
    m_totalExercisedTime = totalExercisedTime;
}

void KovaWorkoutProgressViewController::didCompletedExercise()
{
    qCInfo(lcCoaching) << "workout screen: step" << (m_workoutRunHelper ? m_workoutRunHelper->currentStep() : 0);
    showCurrenStepInfo();
    if (!m_workoutRunHelper || m_workoutRunHelper->workoutIsFinished())
        return;
    const auto &log = m_workoutRunHelper->workoutLog();
    if (!log || !log->isForceQuitWorkout())
        playCurrentExerciseAudio();
}

void KovaWorkoutProgressViewController::didCompletedWorkout()
{
    const auto log = m_workoutRunHelper ? m_workoutRunHelper->workoutLog() : nullptr;
    if ((!log || !log->isForceQuitWorkout()) && isAppBackgroundMode()) {
        const auto audio = AppContext::shared().audCtrl();
        if (const TrainerManager::TrainerPtr trainer = currentTrainer(); trainer && audio)
            trainer->playClipOfTrainerType(kAudioTypeComplete, audio.get(), TrainerManager::sharedManager().vibration());
    }
    setButtonsForState(Complete);
    handleWorkoutFinish();
}

void KovaWorkoutProgressViewController::didPause()
{
    m_pauseButton->setSelected(!m_pauseButton->isSelected());
    m_pauseButton->setAccessibleName(m_pauseButton->isSelected() ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    if (m_isFreeWorkout && !m_isLocked)
        m_nextButton->setHidden(!m_pauseButton->isSelected());
}

void KovaWorkoutProgressViewController::didResume()
{
    didPause();
}

void KovaWorkoutProgressViewController::handleWorkoutFinish()
{
    setButtonsForState(Finish);
    platform::LocalNotificationCenter::shared().cancelAllLocalNotifications();
    if (m_musicControlView.stopMusic)
        m_musicControlView.stopMusic();
    platform::Application::shared().setIdleTimerDisabled(false);
    if (!m_workoutRunHelper)
        return;
    const auto log = m_workoutRunHelper->workoutLog();
    if (WorkoutScreenLinks::isGPSNotWorking(m_workoutRunHelper->totalDistance())) {
        auto treadmill = WorkoutScreenLinks::makeTreadmillScreen(log, !isAppBackgroundMode());
        if (auto *navigation = navigationController())
            navigation->pushViewController(treadmill, true);
        return;
    }
    if (log && log->workoutIndex() != 0) {
        displayWorkoutLogScreen();
        return;
    }
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(EducationalPanelTypeKeyFeatures);
    const std::weak_ptr<KovaWorkoutProgressViewController> weakSelf = self();
    presentViewController(panel, true, [weakSelf] {
        if (const auto screen = weakSelf.lock())
            screen->displayWorkoutLogScreen();
    });
}

void KovaWorkoutProgressViewController::displayWorkoutLogScreen()
{
    const auto log = m_workoutRunHelper ? m_workoutRunHelper->workoutLog() : nullptr;
    auto statistics = WorkoutScreenLinks::makeStatisticsScreen(log, !isAppBackgroundMode());
    if (!statistics)
        return;
    if (auto *navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
        navigation->pushViewController(statistics, true);
    }
}

// --- GPS, background, watch -------------------------------------------------

void KovaWorkoutProgressViewController::didGetGpsStatus(quint64 status)
{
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
    if (m_isShowingGetReadyVideo) {
        stopShowingGetReadyVideo();
        startWorkoutExercise();
        return;
    }
    if (m_workoutBackgroundHelper)
        m_workoutBackgroundHelper->swichToBackground();
}

void KovaWorkoutProgressViewController::swichToForeground()
{
    if (m_workoutBackgroundHelper)
        m_workoutBackgroundHelper->swichToFrontground();
}

void KovaWorkoutProgressViewController::handleWatchKitExtensionRequest(
    const QVariantMap &request, const std::function<void(const QVariantMap &)> &reply)
{
    const QString action = request.value(kActionKey).toString();
    if (action == QLatin1String("kActionPauseButton") || action == QLatin1String("kActionResumeButton"))
        didClickPauseButton();
    else if (action == QLatin1String("kActionPrevButton"))
        didClickPreButton();
    else if (action == QLatin1String("kActionNextButton"))
        didClickNextButton();
    else if (action == QLatin1String("kActionQuitButton"))
        quitWorkout();
    if (reply)
        reply({{QStringLiteral("kResponseSuccessKey"), true}});
}
