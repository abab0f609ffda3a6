#include "Quillon/SecurityLog.h"

#include "Quillon/SecurityLogger.h"

namespace quillon {

namespace {

SecurityLogger &sharedLogger()
{
    // Made once, even when two threads log their first event at once; never
    // destroyed, so handlers that run while the process ends can still log.
    static auto *logger = new SecurityLogger();
    return *logger;
}

} // namespace

bool SecurityLog::logEvent(const SecurityEvent &event) noexcept
{
    try {
        return sharedLogger().logEvent(event);
    } catch (...) {
        return false;
    }
}

bool SecurityLog::logEvent(const std::shared_ptr<const SecurityEvent> &event) noexcept
{
    return event && logEvent(*event);
}

} // namespace quillon
