#pragma once

namespace platform::ui {
class ViewController;
}

// Walks from a root controller to the one on screen. Both walks stop at a
// controller that leads nowhere further (an empty navigation stack, a tab
// bar controller without a selection, a controller presenting nothing).
namespace VisibleViewController {

// A navigation controller continues with its visible controller, a tab bar
// controller with its selected controller, any other controller with the
// one it presents.
platform::ui::ViewController *from(platform::ui::ViewController *controller);

// The same walk, testing for a tab bar controller before a navigation
// controller.
platform::ui::ViewController *topFrom(platform::ui::ViewController *controller);

} // namespace VisibleViewController
