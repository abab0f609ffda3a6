#pragma once

#include "app/services/coaching/GpsDelegates.h"
#include "app/services/coaching/VideoPlayerDelegate.h"
#include "app/services/coaching/WorkoutRunHelperDelegate.h"
#include "app/features/workout/selector/TrainerSelectorProtocol.h"
#include "app/features/workout/workout/WorkoutScreenLinks.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class KovaCircleProgressView;
class KovaUnlockView;
class KovaWorkoutRealTimeView;
class QLabel;
class VideoPlayer;
class WorkoutRunBackgroundHelper;
class WorkoutRunHelper;

namespace platform::ui {
class AlertController;
class Button;
class ImageView;
class View;
} // namespace platform::ui

// The screen a workout runs on. It opens under the trainer selector; the
// selector's start plays the trainer's get-ready video (or starts at once
// when there is none) and starts the run engine. While the workout runs the
// screen shows the step's name and clock, the time left, the progress ring
// and the distance, pace and next-step tiles on every tick, plays each
// step's clip and the halfway and encouragement cues once each, and offers
// pause, previous, next (end on the free run), lock, settings and quit. A
// completed workout moves on to the treadmill distance screen (too little
// GPS distance) or the statistics screen, after the educational panel for
// the first plan workout.
//
// Without an engine (the log store gave no log) every control does nothing
// and only quitting works. Main thread only.
//
// Its definitions are spread by purpose over files of its name: the screen
// and its life cycle (.cpp), the layout (Layout.cpp), the start and the
// trainer videos (Start.cpp), what every tick shows and the coaching cues
// (Cues.cpp), the controls and the lock (Controls.cpp), the quit prompt
// (Quit.cpp), the completed workout (Finish.cpp), the music bar (Music.cpp).
class KovaWorkoutProgressViewController : public KovaTrainerBackgroundViewController,
                                          public GpsStatusDelegate,
                                          public TrainerSelectorProtocol,
                                          public WorkoutRunHelperDelegate,
                                          public VideoPlayerDelegate
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("KovaWorkoutProgressViewController");
    static constexpr int kGetReadyVideoTag = 10009;
    static constexpr quint64 kFreeRunIndex = 27;
    // Exercise run below this many seconds is quit without a save offer.
    static constexpr quint64 kSaveOfferSeconds = 60;

    enum State { GetReady = 0, InProgress = 1, Paused = 2, Complete = 3, Finish = 4 };

    // The screen as the interface file makes it.
    static std::shared_ptr<KovaWorkoutProgressViewController> fromNib();

    KovaWorkoutProgressViewController();
    ~KovaWorkoutProgressViewController() override;

    quint64 workoutIndex() const { return m_workoutIndex; }
    void setWorkoutIndex(quint64 index) { m_workoutIndex = index; }

    // Controls.
    void didClickPauseButton();
    void didClickPreButton();
    void didClickNextButton();
    void didClickLockButton();
    void didClickSettingButton();
    void didClickQuitButton();

    // What the person chose in the quit prompt.
    enum class QuitChoice { Cancel, Quit, Discard, Save };
    // The quit control's prompt, "Quit workout?": Cancel, and Quit before
    // kSaveOfferSeconds of exercise, Discard or Save from then on. Nothing
    // while the workout completes. `chosen` is told the choice once it has
    // taken effect (the workout quit or saved). Asked again while the prompt
    // shows, the prompt stays and tells the later `chosen` instead.
    void askToQuit(std::function<void(QuitChoice)> chosen);
    bool isAskingToQuit() const;
    // Whether a workout runs on this screen: started, and neither complete
    // nor quit.
    bool isWorkoutRunning() const;
    // Saves a running workout as the quit prompt's Save does, without asking
    // (the prompt, when it shows, goes unanswered); nothing otherwise.
    void saveRunningWorkout();

    // TrainerSelectorProtocol
    void startWorkout() override;
    void cancelTrainerSelector() override;
    void goToWorkoutSettingspage() override;

    // WorkoutRunHelperDelegate
    void didTimerUpdate(quint64 totalSecondsLeft, quint64 currentTimeExercised, quint64 currentExerciseTotalTime,
                        quint64 totalExercisedTime) override;
    void didCompletedExercise() override;
    void didCompletedWorkout() override;
    void didPause() override;
    void didResume() override;

    // GpsStatusDelegate
    void didGetGpsStatus(quint64 status) override;

    // VideoPlayerDelegate
    void didCompletePlayback(VideoPlayer &player) override;
    void willSkipPlayback(VideoPlayer &player) override;

    // The older watch's requests: "kActionKey" chooses the control; the
    // reply is always {"kResponseSuccessKey": true}.
    void handleWatchKitExtensionRequest(const QVariantMap &request, const std::function<void(const QVariantMap &)> &reply);

    void swichToBackground();
    void swichToForeground();

    void quitWorkout();
    void handleWorkoutFinish();
    void displayWorkoutLogScreen();
    void showVideoWithType(int videoType, bool enableSkip);
    void stopShowingGetReadyVideo();
    void bringTrainerBgViewToFront(bool front);
    bool isOnSelectTrainerPage() const;
    static bool isAppBackgroundMode();
    void stopAudCtrl();
    void startWorkoutExercise();
    void setIsFreeWorkout(bool isFree);
    void setButtonsForState(int state);

    // Display (every tick and step change).
    void showTimerInUIWithLeftSecond(quint64 left, quint64 currentTimeExercised, quint64 totalTime);
    void showDistanceAndPace();
    void showCurrenStepInfo();
    void playCurrentExerciseAudio();
    void updateAudioCuesWithTotalExercisedTime(quint64 totalExercisedTime, quint64 totalTime);
    double widthOfNameLabel() const;
    void changeCurrentTrainerColor();
    void setupMusic();
    // Media-library access: denied shows the permission alert (its other
    // button opens the settings); not determined asks; `callback` gets the
    // answer.
    void requestMediaAuthorization(std::function<void(int status)> callback);

    // Made by the interface file "KovaWorkoutProgressViewController" with
    // this screen as its owner: the elements and their outlets.
    void buildElements();

    // State, for the screen's owners and tests.
    int state() const { return m_state; }
    bool isFreeWorkout() const { return m_isFreeWorkout; }
    bool isLocked() const { return m_isLocked; }
    bool gpsEnabled() const { return m_gpsEnabled; }
    bool isPlayingVideo() const { return m_isPlayingVideo; }
    bool isShowingGetReadyVideo() const { return m_isShowingGetReadyVideo; }
    quint64 totalExercisedTime() const { return m_totalExercisedTime; }
    const std::shared_ptr<WorkoutRunHelper> &workoutRunHelper() const { return m_workoutRunHelper; }
    const std::shared_ptr<VideoPlayer> &videoPlayer() const { return m_videoPlayer; }
    const WorkoutScreenLinks::TrainerSelector &trainerSelector() const { return m_trainerSelector; }
    const WorkoutScreenLinks::MusicBar &musicControlView() const { return m_musicControlView; }

    // Interface elements.
    platform::ui::View *lockBgView() const;
    platform::ui::Button *settingButton() const;
    platform::ui::Button *lockButton() const;
    platform::ui::Button *quitButton() const;
    platform::ui::Button *pauseButton() const;
    platform::ui::Button *preButton() const;
    platform::ui::Button *nextButton() const;
    KovaCircleProgressView *progressView() const;
    QLabel *nameLabel() const;
    QLabel *exerciseTimeLabel() const;
    QLabel *leftTimeLabel() const;
    QWidget *gpsStatusPlaceholderView() const { return m_gpsStatusPlaceholderView; }
    KovaUnlockView *unlockView() const;
    // The line over the slide saying how the keys unlock; shown while locked.
    QLabel *unlockHintLabel() const;
    KovaWorkoutRealTimeView *distanceView() const;
    KovaWorkoutRealTimeView *paceView() const;
    KovaWorkoutRealTimeView *nextView() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // The unlock slide's size in design points: made with the elements,
    // placed by the layout.
    static constexpr int kUnlockHeight = 60;
    static constexpr int kUnlockWidth = 260;

    std::shared_ptr<KovaWorkoutProgressViewController> self();
    void initGPSStatusView();
    void orderTabStops();
    void setupTrainerSelectorView();
    void initMusicUI();
    void setMusicBarBackgroundAlpha(double alpha);
    void observeApplication();
    void stopObserving();
    void fitNameToWidth();
    void layoutTiles();

    quint64 m_workoutIndex = 0;
    bool m_isFreeWorkout = false;
    bool m_isLocked = false;
    bool m_gpsEnabled = false;
    bool m_isPlayingVideo = false;
    bool m_isShowingGetReadyVideo = false;
    int m_state = GetReady;
    quint64 m_totalExercisedTime = 0;
    bool m_observing = false;
    bool m_quit = false;
    // The quit prompt while it shows, and who is told the choice.
    platform::ui::AlertController *m_quitAlert = nullptr;
    std::function<void(QuitChoice)> m_quitChosen;
    // The type of the video being started (-1 outside showVideoWithType),
    // and whether it ended before its player was handed back.
    int m_startingVideoType = -1;
    bool m_videoEndedAtStart = false;

    std::shared_ptr<WorkoutRunHelper> m_workoutRunHelper;
    std::unique_ptr<WorkoutRunBackgroundHelper> m_workoutBackgroundHelper;
    std::shared_ptr<VideoPlayer> m_videoPlayer;
    WorkoutScreenLinks::TrainerSelector m_trainerSelector;
    WorkoutScreenLinks::GpsStatusView m_gpsStatusView;
    WorkoutScreenLinks::MusicBar m_musicControlView;

    QPointer<platform::ui::View> m_lockBgView;
    QPointer<platform::ui::Button> m_settingButton;
    QPointer<platform::ui::Button> m_lockButton;
    QPointer<platform::ui::Button> m_quitButton;
    QPointer<platform::ui::Button> m_pauseButton;
    QPointer<platform::ui::Button> m_preButton;
    QPointer<platform::ui::Button> m_nextButton;
    QPointer<KovaCircleProgressView> m_progressView;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_exerciseTimeLabel;
    QPointer<QLabel> m_leftTimeLabel;
    QPointer<QWidget> m_gpsStatusPlaceholderView;
    QPointer<KovaUnlockView> m_unlockView;
    QPointer<QLabel> m_unlockHintLabel;
    QPointer<KovaWorkoutRealTimeView> m_distanceView;
    QPointer<KovaWorkoutRealTimeView> m_paceView;
    QPointer<KovaWorkoutRealTimeView> m_nextView;
    QPointer<QWidget> m_trainerBottomBgView;
    QPointer<QWidget> m_trainerTopBgView;
};
