#pragma once

#include "platform/app/LaunchActivation.h"

namespace platform::ui {
class Window;
}

namespace WindowToFront {

// Another launch of the program asked for the window: it comes out of the
// task bar and to the front, with the keyboard, asked for with that launch's
// proof (platform::activateForLaunch), and says so on the console. Nothing
// without a window (before the launch made it).
void bring(platform::ui::Window *window, const platform::LaunchActivation &activation = {});

} // namespace WindowToFront
