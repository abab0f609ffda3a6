#pragma once

#include "platform/app/LaunchActivation.h"

class QWindow;

namespace platform {

// Asks the window manager to give `window` the keyboard and bring it to the
// front on behalf of another launch, with that launch's proof so that
// focus-stealing prevention lets it: on Wayland the xdg-activation token
// (Qt's Wayland shell takes it from XDG_ACTIVATION_TOKEN when it activates a
// window), on X11 a second _NET_ACTIVE_WINDOW request after Qt's, with the
// launch's time (the window manager compares it with the user's last
// action). Without either it asks as any activation does.
void activateForLaunch(QWindow *window, const LaunchActivation &activation);

} // namespace platform
