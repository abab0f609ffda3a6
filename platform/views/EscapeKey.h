#pragma once

class QAbstractButton;
class QWidget;

namespace platform::ui::EscapeKey {

// What Escape presses in `window`: the control a person would press to
// leave what is on top — a sheet's or a screen's Cancel, a pushed screen's
// Back, a pop-up's Close. That is an enabled button on screen whose
// accessible name (else caption) is "Back", "Cancel", "Close" or "Dismiss",
// that nothing covers at its centre (a sheet's dimmed screen covers what
// lies beneath it), the one drawn over the others when several are.
// Null when there is none: a screen at the root of its tab, a sheet without
// Cancel.
QAbstractButton *leavingControl(QWidget *window);

// Presses leavingControl(window) as its keys would; false when there is none.
bool press(QWidget *window);

} // namespace platform::ui::EscapeKey
