/*
 * The engine reports arrive here and become text, tiles, clips and notifications. A tick enters at
 * didTimerUpdate, which redraws the clock and tiles and then checks the timed cues; a step change
 * enters at didCompletedExercise, which redraws the step and plays its clip. The display methods
 * fetch most values from the engine rather than from their arguments. The once-only flags for the
 * cues also live on the engine, so they belong to the run and not to the screen.
 */
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"

// The run engine's tick and step reports: what the workout screen shows on
// every tick (step name, step clock, time left, ring, distance, pace, next
// step) and the coaching cues it plays: the step clip, and the halfway and
// encouragement cues with their once-only rules.

#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/CoachingLogging.h"
#include "app/services/plan/ExerciseItem.h"
#include "app/services/coaching/LocalNotificationManager.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/VideoPlayer.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "app/features/workout/workout/WorkoutScreenFormat.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/AppContext.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/dispatch/Random.h"
#include "platform/views/Button.h"

#include <QLabel>


namespace {

// Trainer clip and video types of the cues (trainer content).
constexpr int kAudioTypeHalfway = 13;
constexpr qint64 kExerciseTypeGetReady = -1;
// Videos are numbered apart from audio clips: halfway is 2 as a video but 13 as a clip, so the two
// must not be swapped.
constexpr int kVideoTypeHalfway = 2;
constexpr int kVideoTypeEncourage = 3;

} // namespace

void KovaWorkoutProgressViewController::didTimerUpdate(quint64 totalSecondsLeft, quint64 currentTimeExercised,
                                                       quint64 currentExerciseTotalTime, quint64 totalExercisedTime)
{
    showTimerInUIWithLeftSecond(totalSecondsLeft, currentTimeExercised, currentExerciseTotalTime);
    showDistanceAndPace();
    // A free run has no planned length to be halfway through, so it gets no timed cues.
    if (m_workoutRunHelper && !m_workoutRunHelper->isFreeRun())
        updateAudioCuesWithTotalExercisedTime(totalExercisedTime, quint64(m_workoutRunHelper->workoutTotalTime()));
    m_totalExercisedTime = totalExercisedTime;
}

void KovaWorkoutProgressViewController::didCompletedExercise()
{
    qCInfo(lcCoaching) << "workout screen: step" << (m_workoutRunHelper ? m_workoutRunHelper->currentStep() : 0);
    showCurrenStepInfo();
    // After the last step there is no new clip to play; didCompletedWorkout handles the ending.
    // The step display above is still refreshed.
    if (!m_workoutRunHelper || m_workoutRunHelper->workoutIsFinished())
        return;
    const auto &log = m_workoutRunHelper->workoutLog();
    // A forced quit stays silent. A missing log counts as not quit, so the clip plays.
    if (!log || !log->isForceQuitWorkout())
        playCurrentExerciseAudio();
}

// The first argument is ignored and the time left is asked of the engine, which is why
// showCurrenStepInfo can pass 0 for it.
void KovaWorkoutProgressViewController::showTimerInUIWithLeftSecond(quint64, quint64 currentTimeExercised,
                                                                    quint64 totalTime)
{
    if (!m_workoutRunHelper || !m_nameLabel)
        return;
    if (const auto &step = m_workoutRunHelper->currentExercise()) {
        const QString name = WorkoutScreenFormat::capitalized(step->exerciseName());
        // This runs on every tick, while fitting the font can take up to 21 measurements, so it is
        // done only when the name changes.
        if (name != m_nameLabel->text()) {
            m_nameLabel->setText(name);
            fitNameToWidth();
        }
    }
    m_exerciseTimeLabel->setText(WorkoutScreenFormat::stepClock(m_isFreeWorkout, currentTimeExercised, totalTime));
    m_leftTimeLabel->setText(WorkoutScreenFormat::timeLeft(m_workoutRunHelper->totalSecondsLeft()));
    m_progressView->setProgress(WorkoutScreenFormat::ringProgress(
        m_isFreeWorkout, m_workoutRunHelper->workoutTotalTime(), m_workoutRunHelper->totalSecondsLeft()));
}

void KovaWorkoutProgressViewController::showDistanceAndPace()
{
    if (!m_distanceView)
        return;
    m_distanceView->setHidden(false);
    m_paceView->setHidden(false);
    const bool metric = UserDefaultsExtension::isUseMeters();
    // Without an engine both readings are shown as 0. The GPS flag goes to the formatter along
    // with each number.
    const double miles = m_workoutRunHelper ? m_workoutRunHelper->totalDistance() : 0;
    const double pace = m_workoutRunHelper ? m_workoutRunHelper->currentPace() : 0;
    m_distanceView->setAttributedInfo(WorkoutScreenFormat::distanceText(m_gpsEnabled, miles, metric));
    m_paceView->setInfo(WorkoutScreenFormat::paceText(m_gpsEnabled, pace));
}

void KovaWorkoutProgressViewController::showCurrenStepInfo()
{
    if (!m_workoutRunHelper || !m_workoutRunHelper->currentExercise())
        return;
    // No next step means this is the last one: the tile then shows a placeholder and the finish
    // type instead of a duration.
    if (const auto &next = m_workoutRunHelper->nextExercise()) {
        m_nextView->setInfo(WorkoutScreenFormat::nextStepText(next->exerciseDurationSeconds()));
        m_nextView->setType(KovaWorkoutRealTimeView::TypeNext);
        m_nextView->setExerciseType(int(next->exerciseType()));
    } else {
        m_nextView->setInfo(QStringLiteral("-:-"));
        m_nextView->setType(KovaWorkoutRealTimeView::TypeFinish);
    }
    // While locked previous must stay hidden; didClickLockButton asks havePreStep() itself on
    // unlocking.
    if (!m_isLocked)
        m_preButton->setHidden(!m_workoutRunHelper->havePreStep());
    // Redraws the clock at once, so the new step does not wait for the next tick to appear.
    showTimerInUIWithLeftSecond(0, quint64(m_workoutRunHelper->currentExerciseRuningTime()),
                                quint64(m_workoutRunHelper->currentExercise()->exerciseDurationSeconds()));
}

void KovaWorkoutProgressViewController::playCurrentExerciseAudio()
{
    const auto audio = AppContext::shared().audCtrl();
    const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer();
    if (!audio || !trainer || !m_workoutRunHelper || !m_workoutRunHelper->currentExercise())
        return;
    const bool vibration = TrainerManager::sharedManager().vibration();
    // The first step of a free run is announced with the get-ready clip instead of the clip for
    // its own exercise type.
    if (m_isFreeWorkout && m_workoutRunHelper->currentStep() == 1)
        trainer->playClipOfExerciseType(kExerciseTypeGetReady, audio.get(), vibration);
    else
        trainer->playClipOfExerciseType(m_workoutRunHelper->currentExercise()->exerciseType(), audio.get(), vibration);
}

void KovaWorkoutProgressViewController::updateAudioCuesWithTotalExercisedTime(quint64 totalExercisedTime,
                                                                              quint64 totalTime)
{
    // A zero total would make the division below meaningless.
    if (!m_workoutRunHelper || totalTime == 0)
        return;
    // The share of the workout still to run. The subtraction is signed because an unsigned one
    // would wrap to a huge number once the time exercised passes the total: 1801 of 1800 seconds
    // gives slightly below 0, and the cues still count as due.
    const float left = float(qint64(totalTime) - qint64(totalExercisedTime)) / float(totalTime);
    const auto audio = AppContext::shared().audCtrl();
    const bool clipPlaying = audio && audio->isSoundPlaying();
    // Clips replace videos when the app is in the background or trainer videos are turned off.
    const bool audioMode = isAppBackgroundMode() || !VideoPlayer::enbleTrainerVideo();
    auto &trainers = TrainerManager::sharedManager();
    const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer();

    // Of 1800 seconds, 900 exercised gives exactly 0.5 and does not count; 901 does. If a clip is
    // playing the flag stays unset, so the cue is tried again on later ticks and is delayed rather
    // than lost.
    if (left < 0.5f && !m_workoutRunHelper->audioHalfwayOnce && trainers.halfwayAudio() && !clipPlaying) {
        // Set before anything plays and whether or not a trainer or audio is at hand, so the next
        // tick cannot repeat the cue or its notification.
        m_workoutRunHelper->audioHalfwayOnce = true;
        if (audioMode) {
            if (trainer && audio)
                trainer->playClipOfTrainerType(kAudioTypeHalfway, audio.get(), trainers.vibration());
        } else {
            showVideoWithType(kVideoTypeHalfway, false);
        }
        LocalNotificationManager::sharedInstance().presentHalfwayNotification();
    }

    const auto &log = m_workoutRunHelper->workoutLog();
    // Asked again: a halfway clip started just now holds the encouragement
    // back to a later tick.
    const bool clipPlayingNow = audio && audio->isSoundPlaying();
    // Needs a log with workout index 6 or higher. Of 1800 seconds, 1170 exercised leaves 0.35 and
    // is too early; 1171 is the first second that counts.
    if (left < 0.35f && log && log->workoutIndex() >= 6 && !m_workoutRunHelper->audioEncourageOnce
        && !clipPlayingNow) {
        m_workoutRunHelper->audioEncourageOnce = true;
        // The random number varies the clip; the video has one fixed type.
        const quint32 r = platform::Random::shared().next32();
        const int audioType = WorkoutScreenFormat::encouragementAudioType(r);
        if (audioMode) {
            if (trainer && audio)
                trainer->playClipOfTrainerType(audioType, audio.get(), trainers.vibration());
        } else {
            showVideoWithType(kVideoTypeEncourage, false);
        }
        LocalNotificationManager::sharedInstance().presentEncourageNotification();
    }
}
