#pragma once

class QWidget;

namespace platform::ui {

class ViewController;

// The control the keyboard's focus goes to as a screen is pushed, when it is
// not the first control Tab meets: the screen's main field (a search's text
// field, a page's reading area). The navigation controller gives it the
// focus as the screen arrives; without one the focus goes on along the
// window's chain as Qt hands it.
namespace MainFocus {

void set(ViewController &screen, QWidget *field);
// Null when none was set or it went away.
QWidget *of(const ViewController &screen);

} // namespace MainFocus

} // namespace platform::ui
