#pragma once

#include "Quillon/SecurityEvent.h"

#include <memory>

namespace quillon {

// The entry of the security event log: appends an event as one JSON line to
// the current file of "SecurityLogs" in the documents folder
// (MovaraFileLogger). Runs synchronously on the caller's thread, from any
// thread, and keeps no reference to the event.
class SecurityLog
{
public:
    SecurityLog() = default;

    // True when the line was written; false when the event could not be
    // encoded, there is no documents folder, or the file could not be
    // opened, created or written. Never throws, so it is safe to call from a
    // terminate handler.
    static bool logEvent(const SecurityEvent &event) noexcept;
    // The same; false for no event.
    static bool logEvent(const std::shared_ptr<const SecurityEvent> &event) noexcept;
};

} // namespace quillon
