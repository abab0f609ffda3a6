#pragma once

namespace platform::ui {
class Window;
}

namespace WindowToFront {

// Another launch of the program asked for the window: it comes out of the
// task bar and to the front, with the keyboard, and says so on the console.
// Nothing without a window (before the launch made it).
void bring(platform::ui::Window *window);

} // namespace WindowToFront
