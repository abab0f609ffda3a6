#pragma once

#include <QString>

class QWidget;

namespace platform::ui {
class ViewController;
}

// The one app-wide busy overlay: a dimmed square with a spinner and a line
// of text over the top-most screen. It is counted: nested users each call a
// show and a hide, and the overlay goes with the last hide.
//
// Any thread may call; the count and the overlay belong to the main thread,
// so a call from another thread is carried out there later, without waiting.
class WaitView
{
public:
    // The overlay with the standard "wait" text.
    static void show();
    // Shows the overlay with `text`, or only counts one more when it is
    // already shown (the text then stays).
    static void showWithCustomText(const QString &text);
    // Shows the overlay when the count is 0 or less, then counts one more
    // (so it takes two hides).
    static void showWithAutoCounting();
    // Counts one down (never below 0) and removes the overlay at 0.
    static void hide();
    // Removes the overlay whatever the count.
    static void hideAll();

    // The key window's root screen followed through what it presents, up
    // to a screen that is being dismissed (an overlay on it would leave
    // with it); nullptr without a key window.
    static platform::ui::ViewController *topMostController();

    // Main thread: the current count and overlay (nullptr when none).
    static int waitCount();
    static QWidget *overlay();
    // The standard text of show().
    static QString waitMessage();
};
