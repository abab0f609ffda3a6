/*
 * Collects the launch's activation values from the environment, dropping a malformed one without
 * affecting the other, and reads the click time out of the startup id.
 */
#include "platform/app/LaunchActivation.h"

#include <QtGlobal>

#include <algorithm>

namespace platform {

LaunchActivation LaunchActivation::fromEnvironment()
{
    LaunchActivation activation;
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (isWellFormed(startupId))
        activation.startupId = startupId;
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (isWellFormed(token))
        activation.xdgActivationToken = token;
    return activation;
}

std::optional<quint32> LaunchActivation::startupTime() const
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return std::nullopt;
    // Skips the five characters of "_TIME": for "app-1_TIME4200" the match is at 5, and the text
    // from 10 on gives 4200.
    const QByteArray digits = startupId.mid(at + 5);
    bool ok = false;
    const quint32 time = digits.toUInt(&ok);
    // toUInt() fails on overflow but tolerates surrounding spaces, so every character is checked
    // too.
    if (!ok || digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return time;
}

bool LaunchActivation::isWellFormed(const QByteArray &value)
{
    // Bytes from 0x80 up fail whether char is signed (negative, below the space) or unsigned
    // (above 0x7f).
    return !value.isEmpty() && value.size() <= kLongestValue
           && std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

} // namespace platform
