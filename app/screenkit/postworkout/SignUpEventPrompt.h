#pragma once

#include <memory>

namespace platform::ui {
class ViewController;
}

// The race sign-up prompt of the closing chain. The events feature
// registers its screen in the storyboard registry under
// KovaWorkoutBasePopModalViewController::kSignUpEventStoryboard /
// kSignUpEventIdentifier; until it does, a placeholder with a close button
// that dismisses the post-workout stack stands in.
namespace SignUpEventPrompt {

std::shared_ptr<platform::ui::ViewController> make();

} // namespace SignUpEventPrompt
