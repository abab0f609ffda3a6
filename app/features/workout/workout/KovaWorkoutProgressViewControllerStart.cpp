#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"

// How the workout starts: the trainer selector's answers, the trainer's
// get-ready video before the first step (or none), and the trainer videos
// the screen plays over itself, with how each one ends.

#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/screenkit/shell/ViewGlobal.h"
#include "platform/views/Button.h"
#include "platform/views/ViewTag.h"

#include <utility>

namespace {

// Video types of the trainer videos.
constexpr int kVideoTypeGetReady = 0;

} // namespace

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
    const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer();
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
