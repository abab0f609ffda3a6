#pragma once

#include <QByteArray>

// Whether the program can open a window, decided before Qt is started:
// Qt aborts the process when its platform finds no display.
namespace DisplayCheck {

struct Environment
{
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray display;        // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
};

Environment current();

// True when a platform was asked for explicitly (offscreen included) or an
// X or Wayland display is named.
bool hasDisplay(const Environment &environment);

// What to tell the user who started the program without a display.
const char *howToRunMessage();

// While installed, a fatal message (Qt's answer to a display that is named
// but cannot be reached) prints the message and the advice above and ends
// the process with `exitCode` instead of aborting it. Install just before
// the application object is made, remove right after.
void installStartupFatalHandler(int exitCode);
void removeStartupFatalHandler();

} // namespace DisplayCheck
