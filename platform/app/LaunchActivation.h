#pragma once

#include <QByteArray>
#include <QMetaType>

#include <optional>

namespace platform {

// The desktop's proof that the user asked for a launch, which a window
// manager's focus-stealing prevention asks for before it lets a window come
// to the front: the startup notification id of an X11 launcher
// (DESKTOP_STARTUP_ID, whose "_TIME<n>" is the X server time of the click)
// and the xdg-activation token of a Wayland compositor
// (XDG_ACTIVATION_TOKEN). A later launch hands its own to the program that
// holds the store, which raises its window with them.
struct LaunchActivation
{
    QByteArray startupId;
    QByteArray xdgActivationToken;

    // What this process was launched with. Read it before the application
    // object is made: the X11 platform takes DESKTOP_STARTUP_ID out of the
    // environment.
    static LaunchActivation fromEnvironment();

    // The X server time of the launch, from the startup id's "_TIME<n>".
    std::optional<quint32> startupTime() const;
    bool isEmpty() const { return startupId.isEmpty() && xdgActivationToken.isEmpty(); }

    // One value as it crosses the instance socket: printable ASCII without
    // spaces, at most kLongestValue bytes; anything else is not handed on.
    static constexpr qsizetype kLongestValue = 200;
    static bool isWellFormed(const QByteArray &value);

    bool operator==(const LaunchActivation &) const = default;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::LaunchActivation)
