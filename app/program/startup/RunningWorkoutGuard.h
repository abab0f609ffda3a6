#pragma once

#include "platform/app/TerminationRequests.h"

#include <QObject>
#include <QPointer>

class KovaWorkoutProgressViewController;

namespace platform::ui {
class ViewController;
class Window;
} // namespace platform::ui

// Keeps a workout that runs in the app's window from ending with the app
// unasked.
//
// Closing the window (the window manager's close) while a workout runs is
// refused and the workout's own quit prompt comes up, as its quit control
// shows it: Cancel keeps the workout running; Quit, Discard or Save take
// effect as there, and then the window closes after all and the app ends,
// as the person asked. A request from the desktop to end the program
// (SIGTERM, at logout or shutdown) saves a running workout as the prompt's
// Save does and then quits the application, which saves the history on its
// way out. Without a running workout both end the app as they always did.
// Main thread only; one per window.
class RunningWorkoutGuard final : public QObject
{
    Q_OBJECT

public:
    explicit RunningWorkoutGuard(platform::ui::Window &window);
    ~RunningWorkoutGuard() override;

    // The workout screen, presented over `root` or a screen it presents,
    // whose workout runs; nullptr when none does.
    static KovaWorkoutProgressViewController *runningWorkout(platform::ui::ViewController *root);

protected:
    // The window's close events.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool windowShouldClose();
    void terminate();

    QPointer<platform::ui::Window> m_window;
    platform::TerminationRequests m_terminationRequests;
};
