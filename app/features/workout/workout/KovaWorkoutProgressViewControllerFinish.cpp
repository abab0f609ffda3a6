/*
 * Takes a finished run from the engine's last report to the next screen. didCompletedWorkout
 * passes through Complete and straight on to handleWorkoutFinish, which cleans up and picks one of
 * three routes from the distance and the log. Two of those routes end in displayWorkoutLogScreen,
 * one directly and one by way of the panel.
 */
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"

// The completed workout: the complete clip in the background, then the
// treadmill distance screen (too little GPS distance) or the statistics
// screen, after the educational panel for the first plan workout.

#include "app/services/AppContext.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace {

// Audio type of the trainer's complete clip (trainer content).
constexpr int kAudioTypeComplete = 12;

} // namespace

void KovaWorkoutProgressViewController::didCompletedWorkout()
{
    const auto log = m_workoutRunHelper ? m_workoutRunHelper->workoutLog() : nullptr;
    // A missing log counts as a normal finish, so the clip still plays; a forced quit gets none.
    if ((!log || !log->isForceQuitWorkout()) && isAppBackgroundMode()) {
        const auto audio = AppContext::shared().audCtrl();
        if (const TrainerManager::TrainerPtr trainer = TrainerManager::sharedManager().currentTrainer(); trainer && audio)
            trainer->playClipOfTrainerType(kAudioTypeComplete, audio.get(), TrainerManager::sharedManager().vibration());
    }
    setButtonsForState(Complete);
    handleWorkoutFinish();
}

void KovaWorkoutProgressViewController::handleWorkoutFinish()
{
    setButtonsForState(Finish);
    // The clean-up comes before the engine check, so notifications, music and the idle timer are
    // reset even without an engine.
    platform::LocalNotificationCenter::shared().cancelAllLocalNotifications();
    if (m_musicControlView.stopMusic)
        m_musicControlView.stopMusic();
    platform::Application::shared().setIdleTimerDisabled(false);
    if (!m_workoutRunHelper)
        return;
    const auto log = m_workoutRunHelper->workoutLog();
    // Checked first, so a first plan workout with too little distance goes to the treadmill screen
    // and does not get the panel here.
    if (WorkoutScreenLinks::isGPSNotWorking(m_workoutRunHelper->totalDistance())) {
        auto treadmill = WorkoutScreenLinks::makeTreadmillScreen(log, !isAppBackgroundMode());
        if (auto *navigation = navigationController())
            navigation->pushViewController(treadmill, true);
        return;
    }
    // Index 0 is the first plan workout. A missing log also falls through to the panel.
    if (log && log->workoutIndex() != 0) {
        displayWorkoutLogScreen();
        return;
    }
    auto panel = std::make_shared<KovaEducationalPanelViewController>();
    panel->setEducationalType(EducationalPanelTypeKeyFeatures);
    // The callback may run after this screen is gone; a weak pointer neither keeps the screen
    // alive nor lets the callback touch a dead one.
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
    // Without a statistics screen the navigation bar and the current screen stay as they are.
    if (!statistics)
        return;
    if (auto *navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
        navigation->pushViewController(statistics, true);
    }
}
