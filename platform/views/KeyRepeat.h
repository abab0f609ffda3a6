#pragma once

class QKeyEvent;

// A key held down repeats. On an X desktop the repeats come as a release
// and a press with one timestamp, which Qt marks as repeats only when it
// sees both at once: now and then they arrive as a plain release and press.
// isRepeat() also knows those presses by their timestamp, so that a key
// held on a control does not press it again and again, nor a control the
// focus comes to meanwhile.
namespace platform::ui::KeyRepeat {

// Records every key's last release on the application; safe to call again
// (KeyboardControl's tracking calls it).
void install();

// Whether `event` (a key press) repeats a key held down: marked so, or
// pressed at the very time that key was last released.
bool isRepeat(const QKeyEvent &event);

} // namespace platform::ui::KeyRepeat
