#include "app/features/workout/postworkout/TreadmillUpdateDistanceViewController.h"

#include "app/services/Global.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/services/AppContext.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QLabel>


namespace {
constexpr std::int32_t kCompletionVideoType = 1;
// The dimming laid over the video behind the figures while it plays.
const QColor kFiguresScrim(0, 0, 0, 166);
} // namespace

TreadmillUpdateDistanceViewController::~TreadmillUpdateDistanceViewController()
{
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
}

void TreadmillUpdateDistanceViewController::viewDidLoad()
{
    UpdateDistanceView::viewDidLoad();
    skipBtn()->show();
    QObject::connect(skipBtn(), &QAbstractButton::clicked, this, [this] { skipUpdateDistance(); });
    setIsFromWorkoutCompletePage(true);
    noGpsTintLabel()->show();
    backBtn()->hide();
    // The completion video plays on the screen's backdrop: beneath every
    // control, so the instructions, the value and the wheels stay readable
    // and usable while it plays, and above the buttons' row, so the video's
    // own lettering never lies on Save or Skip.
    m_videoHost = new QWidget(view());
    m_videoHost->setObjectName(QStringLiteral("completionVideoHost"));
    m_videoHost->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_videoHost->stackUnder(titleLabel());
    m_videoHost->show();
    // The trainer's figure fills the video, right where the title, the
    // note, the value and the wheels are read: all of it is dimmed, above
    // the video and beneath the texts, for as long as it plays.
    auto *scrim = new platform::ui::View(view());
    scrim->setObjectName(QStringLiteral("completionVideoScrim"));
    scrim->setBackgroundColor(kFiguresScrim);
    scrim->setAttribute(Qt::WA_TransparentForMouseEvents);
    scrim->hide();
    m_figuresScrim = scrim;
}

void TreadmillUpdateDistanceViewController::viewDidLayoutSubviews()
{
    UpdateDistanceView::viewDidLayoutSubviews();
    if (m_videoHost) {
        m_videoHost->setGeometry(0, 0, view()->width(), saveButton()->y());
        m_videoHost->stackUnder(titleLabel());
    }
    if (m_figuresScrim) {
        // Over all of the video, from the top of the screen down to the
        // buttons' row: every text the screen shows over it reads on the
        // dimming, and no part of the figure (its head above the title, its
        // feet below the wheels) is left bright between them.
        m_figuresScrim->setGeometry(m_videoHost ? m_videoHost->geometry() : view()->rect());
        m_figuresScrim->stackUnder(titleLabel()); // above the video host, stacked there before
    }
}

void TreadmillUpdateDistanceViewController::viewDidAppear(bool animated)
{
    UpdateDistanceView::viewDidAppear(animated);
    if (!VideoPlayer::enbleTrainerVideo() || !m_needShowCompleteVideo)
        return;
    if (auto audio = AppContext::shared().audCtrl(); audio && audio->isSoundPlaying())
        audio->stopSound();
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    const QUrl url = trainer ? trainer->videoUrlWithType(kCompletionVideoType) : QUrl();
    if (url.isEmpty())
        return;
    std::shared_ptr<VideoPlayerDelegate> self(shared_from_this(), static_cast<VideoPlayerDelegate *>(this));
    m_videoPlayer = VideoPlayer::playVideo(url, m_videoHost, self, false);
    if (m_videoPlayer && m_figuresScrim)
        m_figuresScrim->show();
}

void TreadmillUpdateDistanceViewController::viewWillDisappear(bool animated)
{
    UpdateDistanceView::viewWillDisappear(animated);
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
    if (m_figuresScrim)
        m_figuresScrim->hide();
}

void TreadmillUpdateDistanceViewController::didCompletePlayback(VideoPlayer &)
{
    // The player has taken its view away already; dropping it releases the
    // decoder and the sound.
    m_videoPlayer.reset();
    if (m_figuresScrim)
        m_figuresScrim->hide();
}

void TreadmillUpdateDistanceViewController::skipUpdateDistance()
{
    goToNextPage();
}

void TreadmillUpdateDistanceViewController::updateDistanceAndReturn(float distance)
{
    if (auto log = userWorkoutLog())
        log->updateTotalDistance(distance);
    goToNextPage();
}

void TreadmillUpdateDistanceViewController::goToNextPage()
{
    const auto log = userWorkoutLog();
    if (log && log->workoutIndex() == 0) {
        auto panel = std::make_shared<KovaEducationalPanelViewController>();
        panel->setEducationalType(EducationalPanelTypeKeyFeatures);
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        presentViewController(panel, true, [weakSelf] {
            if (auto self = std::static_pointer_cast<TreadmillUpdateDistanceViewController>(weakSelf.lock()))
                self->displayWorkoutLogScreen();
        });
        return;
    }
    displayWorkoutLogScreen();
}

void TreadmillUpdateDistanceViewController::displayWorkoutLogScreen()
{
    auto *navigation = navigationController();
    if (!navigation)
        return;
    // The history's statistics screen, from the registry.
    auto statistics = WorkoutStatisticsOpening::make(userWorkoutLog());
    if (!statistics)
        return;
    WorkoutStatisticsOpening::of(statistics)->setExerciseTimeStatisticDic(m_exerciseTimeStatisticDic);
    navigation->setNavigationBarHidden(true);
    navigation->pushViewController(statistics, true);
}
