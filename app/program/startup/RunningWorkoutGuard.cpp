#include "app/program/startup/RunningWorkoutGuard.h"

#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {

KovaWorkoutProgressViewController *runningIn(platform::ui::ViewController *controller)
{
    auto *workout = dynamic_cast<KovaWorkoutProgressViewController *>(controller);
    return workout && workout->isWorkoutRunning() ? workout : nullptr;
}

} // namespace

RunningWorkoutGuard::RunningWorkoutGuard(platform::ui::Window &window)
    : m_window(&window)
    , m_terminationRequests([this] { terminate(); })
{
    window.installEventFilter(this);
}

RunningWorkoutGuard::~RunningWorkoutGuard()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

KovaWorkoutProgressViewController *RunningWorkoutGuard::runningWorkout(platform::ui::ViewController *root)
{
    // The Workout tab presents the workout screen in a navigation
    // controller; other screens (Workout Options) may lie over it there.
    for (platform::ui::ViewController *shown = root; shown; shown = shown->presentedViewController()) {
        if (auto *workout = runningIn(shown))
            return workout;
        if (auto *navigation = qobject_cast<platform::ui::NavigationController *>(shown)) {
            for (platform::ui::ViewController *screen : navigation->viewControllers()) {
                if (auto *workout = runningIn(screen))
                    return workout;
            }
        }
    }
    return nullptr;
}

bool RunningWorkoutGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && !windowShouldClose()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool RunningWorkoutGuard::windowShouldClose()
{
    KovaWorkoutProgressViewController *workout = runningWorkout(m_window->rootViewController().get());
    if (!workout)
        return true;
    const QPointer<platform::ui::Window> window = m_window;
    workout->askToQuit([window](KovaWorkoutProgressViewController::QuitChoice choice) {
        if (choice == KovaWorkoutProgressViewController::QuitChoice::Cancel)
            return;
        // The workout has quit or been saved: the close goes through now.
        platform::Dispatch::runOnMainThread([window] {
            if (window)
                window->close();
        });
    });
    return false;
}

void RunningWorkoutGuard::terminate()
{
    if (m_window) {
        if (KovaWorkoutProgressViewController *workout = runningWorkout(m_window->rootViewController().get()))
            workout->saveRunningWorkout();
    }
    // Closes the windows (nothing runs to keep them open now) and ends the
    // event loop; the application's end saves the history.
    QCoreApplication::quit();
}
