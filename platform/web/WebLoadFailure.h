#pragma once

#include <QString>

namespace platform::web {

// Plain words for a page that did not load, by the engine's network error
// code (negative), in the words the HTTPS client uses for the same
// failures. The engine's own text ("net::ERR_CONNECTION_REFUSED") is meant
// for developers, not for the screen. A certificate failure gets its own
// words whatever its code.
inline QString describeLoadFailure(int code, bool certificate = false)
{
    if (certificate || (code <= -200 && code > -300))
        return QStringLiteral("The certificate for this server is invalid.");
    switch (code) {
    case -102: // connection refused
    case -104: // connection failed
    case -108: // address invalid
    case -109: // address unreachable
        return QStringLiteral("Could not connect to the server.");
    case -105: // name not resolved
    case -137: // name resolution failed
        return QStringLiteral("A server with the specified hostname could not be found.");
    case -106: // internet disconnected
    case -21: // network changed
        return QStringLiteral("The Internet connection appears to be offline.");
    case -7: // timed out
    case -118: // connection timed out
        return QStringLiteral("The request timed out.");
    case -100: // connection closed
    case -101: // connection reset
    case -103: // connection aborted
        return QStringLiteral("The network connection was lost.");
    case -107: // secure connection failed
    case -113: // no shared cipher
        return QStringLiteral("A TLS error has occurred and a secure connection to the server cannot be made.");
    default:
        return QStringLiteral("The page could not be loaded.");
    }
}

} // namespace platform::web
