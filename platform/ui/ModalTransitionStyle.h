#pragma once

namespace platform::ui {

class ViewController;

// How a presented screen arrives and leaves; the values are the phone's.
enum class ModalTransitionStyle {
    CoverVertical = 0, // slides up from the bottom edge, and back down (the default)
    CrossDissolve = 2, // fades in, in place, over the presenting screen, and out again
};

// Kept on the controller that is presented (the navigation controller when
// a screen is presented inside one); read when it is presented and when it
// is dismissed.
ModalTransitionStyle modalTransitionStyle(const ViewController &controller);
void setModalTransitionStyle(ViewController &controller, ModalTransitionStyle style);

} // namespace platform::ui
