#pragma once

#include "platform/network/HttpHeaderFields.h"

#include <QStringList>

namespace platform {

// The header fields that carry credentials (default: "Authorization"). A
// request that carries one of them follows redirects only within its own
// origin (same scheme, host and port); every other request follows redirects
// that do not go from https to http. Names compare without regard to case.
// Safe from any thread.
class CredentialHeaderFields
{
public:
    static QStringList names();
    // Replaces the set; an empty list restores the default.
    static void setNames(const QStringList &names);
    static bool isCredentialField(const QString &name);
    static bool containsCredential(const HttpHeaderFields &fields);
};

} // namespace platform
