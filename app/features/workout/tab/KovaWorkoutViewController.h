#pragma once

#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/views/AlertView.h"

#include <QPointer>

#include <memory>

class KovaWorkoutCardScrollView;
class KovaWorkoutSmallPointView;
class QLabel;
class WorkoutDetailViewController;

namespace platform {
class Timer;
}
namespace platform::ui {
class ImageView;
}

// The Workout tab (tab 2): the plan strip, the paged workout cards and the
// current trainer with its speech text. One current workout index is shown
// by all three; the trainer speaks the index's start clip 2 s after the tab
// appears or the index changes (once in a row per index, only while the app
// is in front and the tab on screen). A card's start shows the audio-cue
// panel the very first time (the start follows once it is closed), asks
// before repeating a completed plan workout, and presents the workout
// screen for the index; its information button opens the preview.
//
// The Log tab hands a chosen day over with setIsFromLogListPage(true) and
// setWorkoutIndex() before selecting this tab; that appearance shows the
// day, later ones offer the next day from the log store again. Main thread
// only.
class KovaWorkoutViewController : public KovaTrainerBackgroundViewController,
                                  public platform::ui::AlertViewDelegate,
                                  public WorkoutTabOpening
{
    Q_OBJECT

public:
    static inline const QString kIdentifier = QStringLiteral("KovaWorkoutViewController");
    static inline const QString kWorkoutsChangedNotification = QStringLiteral("NOTIF_WorkoutsChanged");
    static inline const QString kRepeatTitle = QStringLiteral("Repeat workout");
    static inline const QString kRepeatMessage =
        QStringLiteral("You've already completed this workout. If you repeat it, a new log entry will be created");
    static constexpr double kSpeechDelay = 2.0;
    static constexpr qint64 kFreeRunIndex = 27;

    // Registers the tab as the "Main" storyboard's "KovaWorkoutViewController"
    // unless a screen is registered there already.
    static void registerInStoryboard();

    KovaWorkoutViewController();
    ~KovaWorkoutViewController() override;

    void setWorkoutIndex(quint64 index) override;
    quint64 workoutIndex() const { return m_workoutIndex; }
    qint64 currentWorkoutIndex() const { return m_currentWorkoutIndex; }
    void setIsFromLogListPage(bool value) override { m_isFromLogListPage = value; }
    bool isFromLogListPage() const { return m_isFromLogListPage; }
    // Offers the log store's next day (also on "NOTIF_WorkoutsChanged").
    void updateWorkoutStatus();
    // A card's start / information button.
    void workoutWillBegin();
    void showWorkoutDetail();

    qint64 lastAudioClip() const { return m_lastAudioClip; }
    bool hasPendingSpeech() const;

    // The views, made on first use.
    KovaWorkoutSmallPointView *smallPointView();
    KovaWorkoutCardScrollView *cardScrollView();
    QLabel *trainerLabel();
    platform::ui::ImageView *trainerImageView();
    WorkoutDetailViewController *detailViewController() const { return m_detailViewController.get(); }

    // AlertViewDelegate: "Repeat" (0) starts and logs the repeat, "Cancel"
    // (1) does nothing.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView &alert, int index) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void setupAudioTimer();
    void playTrainerCue();
    void stopAudio();
    void startWorkout();
    void launchWorkout();
    void updateSubviewsFrame();
    void updateSpeechText();
    void fitTrainerLabel();
    QRect cardStripFrame();
    double sizeScale() const;

    QPointer<KovaWorkoutSmallPointView> m_smallPointView;
    QPointer<KovaWorkoutCardScrollView> m_cardScrollView;
    QPointer<QLabel> m_trainerLabel;
    QPointer<platform::ui::ImageView> m_trainerImageView;
    std::shared_ptr<platform::Timer> m_audioCueTimer;
    std::shared_ptr<WorkoutDetailViewController> m_detailViewController;
    qint64 m_currentWorkoutIndex = 0;
    quint64 m_workoutIndex = 0;
    qint64 m_lastAudioClip = -1;
    bool m_needDisplayCardScrollView = true;
    bool m_isFromLogListPage = false;
    bool m_smallSpeechFont = false;
};
