#pragma once

#include "platform/ui/NavigationController.h"

namespace movaramfa {

// The navigation controller the sign-in screen is shown in: it asks for the
// status bar style it was made with (0 dark content, 1 light content).
class MovaraMFANavigationController : public platform::ui::NavigationController
{
public:
    MovaraMFANavigationController(int statusBarStyle, std::shared_ptr<platform::ui::ViewController> rootViewController)
        : NavigationController(std::move(rootViewController)), m_statusBarStyle(statusBarStyle) {}

    int preferredStatusBarStyle() const { return m_statusBarStyle; }

private:
    const int m_statusBarStyle;
};

} // namespace movaramfa
