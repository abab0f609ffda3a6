#pragma once

#include <memory>

namespace platform::ui {
class NavigationController;
class ViewController;
} // namespace platform::ui

namespace ViewControllerGlobal {

// The status bar look the app asks for: 0 dark content, 1 light content.
// The desktop window draws no status bar; the value is kept for screens
// that read it.
int statusBarStyle();
void setStatusBarStyle(int style);

// Presents a mail or message composer from `presenter`, animated, with its
// bar buttons in the system blue; once it is on screen the status bar turns
// to light content.
void presentComposeViewController(platform::ui::ViewController *presenter,
                                  const std::shared_ptr<platform::ui::NavigationController> &composer);

} // namespace ViewControllerGlobal
