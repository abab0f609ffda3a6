/*
 * Presses become requests to the run engine, and the buttons are shown or hidden to suit the run.
 * Pause, previous and next change no widget themselves: the pause button's look changes in
 * didPause and didResume, the step display in the engine's other reports. What shows depends on
 * three shared facts: m_isLocked, m_isFreeWorkout and the pause button's selected flag, which
 * stands for "paused". Watch requests go through the same handlers, except that quitting skips the
 * prompt.
 */
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"

// The workout screen's controls: pause, previous, next (end on the free
// run), lock with its unlock slide, settings; which of them show in each
// state; and the older watch's requests, which press the same controls.

#include "app/services/AppContext.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/features/workout/widgets/KovaCircleProgressView.h"
#include "app/features/workout/widgets/KovaUnlockView.h"
#include "app/features/workout/widgets/KovaWorkoutRealTimeView.h"
#include "platform/app/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/View.h"

#include <QApplication>
#include <QLabel>

namespace {

const QString kActionKey = QStringLiteral("kActionKey");

} // namespace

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
    // On the free run this button is End, so it completes the workout; otherwise true marks the
    // move as a skip.
    if (m_isFreeWorkout)
        m_workoutRunHelper->completeWorkout();
    else
        m_workoutRunHelper->nextStepByIsSkip(true);
}

void KovaWorkoutProgressViewController::didClickLockButton()
{
    if (!m_workoutRunHelper)
        return;
    // One toggle serves both directions: the flag flips first and the visibility of everything
    // below follows from it.
    m_isLocked = !m_isLocked;
    // Read before the slide is hidden: hiding a widget that holds the focus makes Qt move the
    // focus on, and the answer would be lost.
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
    // Previous and next are not always on show when unlocked, so each has a condition. A free run
    // locked while running has its pause button unselected, so End is skipped here and stays
    // hidden after unlocking.
    if (m_workoutRunHelper->havePreStep())
        m_preButton->setHidden(m_isLocked);
    if (!m_isFreeWorkout || m_pauseButton->isSelected())
        m_nextButton->setHidden(m_isLocked);
    // The display is kept from sleeping while locked; handleWorkoutFinish also lifts this, for a
    // workout that ends under the lock.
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
    // Runs even when no settings screen was made. The clips are silenced, but the workout itself
    // is not paused here.
    if (const auto audio = AppContext::shared().audCtrl()) {
        if (const auto clip = audio->sfxPlayer())
            clip->stop();
        audio->queuedClips().clear();
    }
}

void KovaWorkoutProgressViewController::setIsFreeWorkout(bool isFree)
{
    // Stored before the check for elements, so a call made before they exist still sets the flag
    // that the layout and the tick display read.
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
    // These three states share one look without step controls; InProgress and Paused share the
    // other.
    if (state == GetReady || state == Complete || state == Finish) {
        m_nextView->setHidden(true);
        m_nextButton->setHidden(true);
        m_preButton->setHidden(true);
        return;
    }
    // On the free run End follows the pause button in didPause, and the other two stay hidden from
    // setIsFreeWorkout.
    if (m_isFreeWorkout)
        return;
    // Previous can only be hidden here; showCurrenStepInfo shows it again once havePreStep() says
    // there is a step to go back to.
    if (!m_workoutRunHelper || m_workoutRunHelper->currentStep() < 2)
        m_preButton->setHidden(true);
    m_nextButton->setHidden(false);
    m_nextView->setHidden(false);
}

void KovaWorkoutProgressViewController::didPause()
{
    // The flag is flipped, not set, and didResume calls this too, so the screen matches the engine
    // as long as pause and resume reports alternate.
    m_pauseButton->setSelected(!m_pauseButton->isSelected());
    m_pauseButton->setAccessibleName(m_pauseButton->isSelected() ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    // Under the lock End is left alone; didClickLockButton reads the selected flag on unlocking
    // and shows it then if the run is paused.
    if (m_isFreeWorkout && !m_isLocked)
        m_nextButton->setHidden(!m_pauseButton->isSelected());
}

void KovaWorkoutProgressViewController::didResume()
{
    didPause();
}

void KovaWorkoutProgressViewController::handleWatchKitExtensionRequest(
    const QVariantMap &request, const std::function<void(const QVariantMap &)> &reply)
{
    // A missing key gives an empty string, which matches no control, and the reply is still sent.
    // The pause and resume names both reach the same toggle, so the name does not choose the
    // direction.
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
