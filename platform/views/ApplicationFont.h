#pragma once

namespace platform::ui {

// The size of the application's font, in design points.
constexpr double kApplicationFontSize = 14;

// Makes the bundled system font of kApplicationFontSize the application's
// font, the face of every text that sets none, as the program does as it
// starts. False, with Qt's default font kept, when the faces cannot load.
bool installApplicationFont();

} // namespace platform::ui
