#pragma once

#include <memory>

class QWidget;

namespace platform::ui {
class ViewController;
}

// What the services ask of the screens without touching one themselves:
// the program's launch installs these into Global (the community badge's
// congratulation is presented with presentAnimated) and AppContext (the
// controller screens are presented over, when the delegate has set none,
// is keyWindowRoot) and VideoPlayer (what a trainer video without a host
// covers is keyWindow). Main thread only.
namespace ServiceScreens {

// Presents `screen` over `over`, animated; nothing without `over`.
void presentAnimated(std::shared_ptr<platform::ui::ViewController> screen, platform::ui::ViewController *over);

// The key window's root controller; nullptr without a key window.
platform::ui::ViewController *keyWindowRoot();

// The key window; nullptr without one.
QWidget *keyWindow();

} // namespace ServiceScreens
