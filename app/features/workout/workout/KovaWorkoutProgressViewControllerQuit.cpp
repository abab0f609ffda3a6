/*
 * Takes the screen out of a workout that is still going. askToQuit shows one alert and keeps the
 * asker's callback in m_quitChosen; the tapped button first acts on the screen, then reports the
 * choice. Quit and Discard both run quitWorkout, which stops the run, the audio and the video
 * before dismissing the screen, while Save only calls the run helper. saveRunningWorkout asks
 * nothing and takes down an open prompt first.
 */
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"

// Leaving a running workout: the quit prompt with its choices, the save
// without asking, and the quit itself.

#include "app/services/coaching/VideoPlayer.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/AlertController.h"

#include <utility>

void KovaWorkoutProgressViewController::didClickQuitButton()
{
    askToQuit({});
}

// A call made while the alert is up replaces the stored callback and opens no second alert, so
// just the latest asker hears the answer. In the Complete state the callback is neither stored nor
// called.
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
            // The alert may outlast the screen, hence the weak pointer. The locked one keeps the
            // screen alive until the lambda ends, even if act dismisses it.
            const auto screen = weakSelf.lock();
            if (!screen)
                return;
            screen->m_quitAlert = nullptr;
            // The member is emptied before act runs, so this callback is called at most once and a
            // new askToQuit made from act or from the callback keeps its own.
            const auto chosen = std::exchange(screen->m_quitChosen, {});
            if (act)
                act(*screen);
            if (chosen)
                chosen(choice);
        };
    };
    const auto quit = [](KovaWorkoutProgressViewController &screen) { screen.quitWorkout(); };
    alert->addAction({QStringLiteral("Cancel"), platform::ui::AlertActionStyle::Cancel, answer(QuitChoice::Cancel, {})});
    // Below kSaveOfferSeconds of exercise there is no offer to save; from that value on, Discard
    // and Save take the place of Quit.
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
    // The visible list is checked as well, so a pointer to an alert no longer on show does not
    // block a new prompt.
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
    // Set before the teardown, so isWorkoutRunning is already false and a saveRunningWorkout call
    // made during it does nothing.
    m_quit = true;
    if (m_workoutRunHelper)
        m_workoutRunHelper->stopWorkout();
    stopObserving();
    if (m_musicControlView.stopMusic)
        m_musicControlView.stopMusic();
    stopAudCtrl();
    if (m_videoPlayer)
        m_videoPlayer->stopPlay();
    // The idle timer belongs to the whole application, so it must be given back here for the
    // device to go to sleep again.
    platform::Application::shared().setIdleTimerDisabled(false);
    if (auto *navigation = navigationController())
        navigation->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
    platform::LocalNotificationCenter::shared().cancelAllLocalNotifications();
}
