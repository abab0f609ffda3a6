#pragma once

#include <QWidget>

// Panels that slide up from the bottom edge of a window, over everything in
// it (the form pickers). Showing and hiding are always queued to the main
// thread, also when asked on it, and run in the order asked: a panel hidden
// before another is shown has gone before the next one starts to slide in.
namespace platform::ui::SlidingPanel {

inline constexpr double kSlideDuration = 0.2;

// Puts the panel, at its own height and the window's width, just below the
// window's bottom edge and moves it up until its bottom meets the window's
// over kSlideDuration (ease-in, on the platform clock), and gives the
// keyboard's focus to its first control. Nothing when the panel or the
// window is gone by then.
void show(QWidget *panel, QWidget *window);
// Takes the panel out of its window at once (a running slide stops) and
// gives the focus back to where it was before the panel showed. The caller
// keeps owning the panel.
void hide(QWidget *panel);
// Whether the panel is in a window now.
bool isShown(const QWidget *panel);

} // namespace platform::ui::SlidingPanel
