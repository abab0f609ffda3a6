#pragma once

#include <QColor>

namespace platform::ui {
class ViewController;
}

// What the sign-in related screens add to every screen: a background tap that
// puts the keyboard away, the see-through bar of the weight editor, one-colour
// buttons found by tag, and whether the stack began with registration.
// Main thread only.
namespace ViewControllerSignIn {

// Adds a tap recogniser to the screen's view whose action is tapped().
void configBackgroundTap(platform::ui::ViewController *controller);
// Ends editing in the screen's view: the widget inside it that holds the
// keyboard focus gives it up.
void tapped(platform::ui::ViewController *controller);
// The navigation bar becomes see-through (NavigationBarAppearance), the title
// view goes and the title becomes the empty string.
void setupTranslucentNavigationBar(platform::ui::ViewController *controller);
// The button tagged `tag` in the screen's view gets a one-colour background
// image for the normal state and, when `isRoundCorner`, rounded corners.
// Nothing happens when no button carries the tag.
void setupButtonWithTag(platform::ui::ViewController *controller, int tag, const QColor &backgroundImageColor,
                        bool isRoundCorner);
// The first screen of the navigation stack is a "KovaRegisterViewController"
// (looked up by class name at run time). No screen of the app has that class,
// so this answers false.
bool isRegistrationFirst(const platform::ui::ViewController *controller);

} // namespace ViewControllerSignIn
