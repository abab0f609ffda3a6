#include "app/program/startup/UncaughtExceptionLog.h"

#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLog.h"

#include <cstdlib>
#include <mutex>

namespace UncaughtExceptionLog {

namespace {

std::mutex &recordedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The last exception recorded: an event handler that records and rethrows
// leads to the terminate handler with the same object, which must not log
// it a second time.
std::exception_ptr &lastRecorded()
{
    static std::exception_ptr recorded;
    return recorded;
}

std::terminate_handler g_previousHandler = nullptr;

[[noreturn]] void onTerminate()
{
    record(std::current_exception());
    if (g_previousHandler)
        g_previousHandler();
    std::abort();
}

} // namespace

void installTerminateHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { g_previousHandler = std::set_terminate(onTerminate); });
}

void record(const std::exception_ptr &exception) noexcept
{
    try {
        {
            const std::lock_guard lock(recordedMutex());
            if (exception && exception == lastRecorded())
                return;
            lastRecorded() = exception;
        }
        quillon::SecurityLog::logEvent(quillon::UnhandledExceptionEvent::initWithException(exception));
    } catch (...) {
        // Recording must never add a failure of its own to the one in flight.
    }
}

} // namespace UncaughtExceptionLog
