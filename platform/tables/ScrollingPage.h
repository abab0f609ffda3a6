#pragma once

namespace platform::ui {

class ScrollView;

// A page that scrolls, not a list (which moves its keyboard row) nor a
// carousel: the arrows, Page Up and Page Down, Home and End and space
// (Shift+space back) scroll it, pressed on it or on a control inside it
// that leaves the key alone. A scroll view is none until made one.
namespace ScrollingPage {

void make(ScrollView *view);
bool is(const ScrollView *view);

} // namespace ScrollingPage

} // namespace platform::ui
