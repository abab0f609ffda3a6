#pragma once

#include <QtGlobal>

namespace platform {

// Keeps the desktop's screen saver away while held, through the
// org.freedesktop.ScreenSaver service on the session bus. Without a session
// bus or that service nothing happens. Main thread only.
class ScreenSaverInhibitor
{
public:
    static ScreenSaverInhibitor &shared();

    // Asks the service once; a second call while held does nothing.
    void inhibit();
    // Lets go of a hold (also one whose answer has not arrived yet).
    void release();
    bool isHeld() const { return m_held; }

private:
    ScreenSaverInhibitor() = default;
    void answered(quint32 cookie);

    bool m_held = false;
    bool m_waiting = false;
    quint32 m_cookie = 0;
    bool m_haveCookie = false;
};

} // namespace platform
