#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

// The app's rule for modal presentations: a screen presented with the
// automatic or the page-sheet style is shown full screen; every other style
// is left as the screen chose it.
namespace ViewControllerJumpforward {

// Puts the rule in front of every presentation of the process. Idempotent;
// the shell calls it before anything is presented.
void load();

// The style a screen asking for `style` is presented in.
platform::ui::ModalPresentationStyle presentationStyleFor(platform::ui::ModalPresentationStyle style);

// Applies the rule to `controller`, then presents it from `presenter` with
// the animation flag and completion passed on.
void jf_presentViewController(platform::ui::ViewController &presenter,
                              const std::shared_ptr<platform::ui::ViewController> &controller, bool animated,
                              std::function<void()> completion = {});

} // namespace ViewControllerJumpforward
