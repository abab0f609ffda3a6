#pragma once

#include <exception>

// Records exceptions that nothing caught as UnhandledExceptionEvent in the
// security log. It only records: the exception then takes its normal
// course (the previous terminate handler runs, a rethrown exception goes on
// unwinding). Each exception object is recorded once, however many of the
// hooks below meet it.
namespace UncaughtExceptionLog {

// Installs the process-wide terminate handler (once; later calls do
// nothing). The handler runs on the thread that raised the exception.
void installTerminateHandler();

// Records `exception` (usually std::current_exception() inside a catch
// block) unless it was recorded before. Never throws.
void record(const std::exception_ptr &exception) noexcept;

} // namespace UncaughtExceptionLog
