#pragma once

#include "app/program/startup/RunningWorkoutGuard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <QString>

#include <functional>
#include <memory>

class KOVATabBar;

// The app's window with its tab bar controller: the five tabs in bars of
// the current trainer's colours, the Workout tab selected. It re-colours
// the bars whenever the trainer changes and reports the user's tab
// selections. Closing the window, or the desktop ending the program, while
// a workout runs goes through RunningWorkoutGuard. Main thread only; one
// per window.
class AppShell : public platform::ui::TabBarControllerDelegate
{
public:
    // Whether a user is signed in; the sign-in manager's answer by default.
    using SignedInCheck = std::function<bool()>;

    explicit AppShell(SignedInCheck isLoggedIn = {});
    ~AppShell() override;
    AppShell(const AppShell &) = delete;
    AppShell &operator=(const AppShell &) = delete;

    platform::ui::Window &window() { return m_window; }
    const std::shared_ptr<platform::ui::TabBarController> &tabBarController() const { return m_tabBarController; }
    KOVATabBar *tabBar() const { return m_tabBar; }

    // Colours the bars after TrainerManager's current trainer.
    void changeNavTabBarColor();

    // The analytics event of the tab the user picked; picking the community
    // tab while signed out also returns its stack to the root screen.
    void didSelectViewController(platform::ui::TabBarController &tabs,
                                 platform::ui::ViewController &controller) override;

    // The analytics event for the tab at `index`; empty for other indices.
    static QString selectionEventForTab(int index);

private:
    SignedInCheck m_isLoggedIn;
    KOVATabBar *m_tabBar = nullptr; // owned by the tab bar controller
    std::shared_ptr<platform::ui::TabBarController> m_tabBarController;
    platform::ui::Window m_window;
    RunningWorkoutGuard m_workoutGuard{m_window};
};
