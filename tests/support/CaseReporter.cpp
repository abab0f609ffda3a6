/*
 * Hooks into gtest's events so that a crash, a hang or a failure names its case and, under
 * shuffle, the flags that repeat the order. The test thread keeps two records of the current case:
 * a ready-made text that the signal handler writes out, and a name with a deadline, under a mutex,
 * that a watchdog thread waits on. The watchdog lives from program start to program end, while the
 * signal handlers stay installed after it has been joined.
 */
#include "tests/support/CaseReporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace kova::test {

namespace {

// What the crash handler writes: prepared outside it, since a signal handler
// may only write bytes.
char g_crashNote[1024] = "";

void writeCrashNote(int signal)
{
    const ssize_t ignored = ::write(STDERR_FILENO, g_crashNote, std::strlen(g_crashNote));
    (void)ignored;
    // The crashing thread's stack (library and offset of each frame, for
    // addr2line): a crash that shows once in hundreds of runs names itself.
    void *frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
    // Restoring the default action first lets the raised signal end the process with its own
    // status; with the handler still set, it would come back here.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void noteCrashOutsideCases(const char *when)
{
    // snprintf cuts the text to the buffer and always terminates it, which the handler's strlen
    // relies on.
    std::snprintf(g_crashNote, sizeof g_crashNote, "\n[ CRASHED  ] %s\n", when);
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::string orderFlags(int seed)
{
    return "--gtest_shuffle --gtest_random_seed=" + std::to_string(seed);
}

class CaseReporter : public testing::EmptyTestEventListener
{
public:
    explicit CaseReporter(int caseTimeLimitSeconds) : m_limit(caseTimeLimitSeconds) {}

    void OnTestProgramStart(const testing::UnitTest &) override
    {
        // backtrace() loads its unwinder on first use: not in the handler.
        void *frame = nullptr;
        ::backtrace(&frame, 1);
        noteCrashOutsideCases("between cases");
        for (int signal : kCrashSignals)
            std::signal(signal, writeCrashNote);
        m_watchdog = std::thread([this] { watch(); });
    }

    void OnTestIterationStart(const testing::UnitTest &unitTest, int) override
    {
        {
            const std::lock_guard lock(m_mutex);
            // Under --gtest_repeat the seed can differ between iterations, so it is read afresh
            // each time. The lock is for the watchdog, which prints it.
            m_seed = unitTest.random_seed();
        }
        if (GTEST_FLAG_GET(shuffle))
            std::printf("Cases in random order, seed %d (the same order again: %s)\n", m_seed,
                        orderFlags(m_seed).c_str());
        std::fflush(stdout);
    }

    void OnTestStart(const testing::TestInfo &info) override
    {
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        std::snprintf(g_crashNote, sizeof g_crashNote, "\n[ CRASHED  ] %s%s%s\n", name.c_str(),
                      GTEST_FLAG_GET(shuffle) ? ", cases in random order, " : "",
                      GTEST_FLAG_GET(shuffle) ? orderFlags(m_seed).c_str() : "");
        const std::lock_guard lock(m_mutex);
        m_running = name;
        // With a limit of 60, a case starting at second 100 on the steady clock is due by second
        // 160; changes to the wall clock don't move it.
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_limit);
        // Wakes the watchdog from its untimed wait between cases so that it takes up the new
        // deadline.
        m_changed.notify_all();
    }

    void OnTestEnd(const testing::TestInfo &) override
    {
        noteCrashOutsideCases("between cases");
        const std::lock_guard lock(m_mutex);
        m_running.clear();
        m_changed.notify_all();
    }

    void OnTestIterationEnd(const testing::UnitTest &unitTest, int) override
    {
        if (unitTest.failed_test_count() == 0)
            return;
        std::printf("[  FAILED  ] %d of %d cases", unitTest.failed_test_count(), unitTest.test_to_run_count());
        if (GTEST_FLAG_GET(shuffle))
            std::printf(" (seed %d; the same order again: %s)", m_seed, orderFlags(m_seed).c_str());
        std::printf(":\n");
        for (int s = 0; s < unitTest.total_test_suite_count(); ++s) {
            const testing::TestSuite *suite = unitTest.GetTestSuite(s);
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const testing::TestInfo *info = suite->GetTestInfo(t);
                // Cases that were filtered out or disabled have no failed result, so walking every
                // registered case lists just the failures.
                if (info->result()->Failed())
                    std::printf("[  FAILED  ] %s.%s\n", suite->name(), info->name());
            }
        }
        std::fflush(stdout);
    }

    void OnTestProgramEnd(const testing::UnitTest &) override
    {
        {
            const std::lock_guard lock(m_mutex);
            // Set under the lock and then notified, so the watchdog can't miss it between its
            // check and its wait; otherwise the join below would never return.
            m_finished = true;
            m_changed.notify_all();
        }
        m_watchdog.join();
        // The handlers stay for the program's exit: what the cases left
        // running (a media thread, the application's teardown) can crash it.
        noteCrashOutsideCases("after every case, as the program ends");
    }

private:
    // Ends the program when one case runs past the limit: a deadlocked case
    // is named here, not just the program by ctest's time-out.
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_finished) {
            if (m_running.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const std::string running = m_running;
            const auto deadline = m_deadline;
            // Only a real time-out with the same name and deadline counts. The deadline tells a
            // repeat of the same case from the run first waited on, and a wake-up without cause
            // just loops.
            if (m_changed.wait_until(lock, deadline) == std::cv_status::no_timeout
                || m_running != running || m_deadline != deadline)
                continue;
            std::fflush(stdout);
            // The mutex is still held, so a case ending at this moment blocks in OnTestEnd.
            std::fprintf(stderr, "\n[ TIMEOUT  ] %s still running after %d s%s%s\n", running.c_str(), m_limit,
                         GTEST_FLAG_GET(shuffle) ? ", cases in random order, " : "",
                         GTEST_FLAG_GET(shuffle) ? orderFlags(m_seed).c_str() : "");
            std::fflush(stderr);
            // Without this, abort would run writeCrashNote and report the hang as a crash too.
            std::signal(SIGABRT, SIG_DFL);
            std::abort();
        }
    }

    const int m_limit;
    int m_seed = 0;
    std::thread m_watchdog;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_running;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_finished = false;
};

} // namespace

void installCaseReporter(int caseTimeLimitSeconds)
{
    // The listener list takes ownership of the reporter. Call this before the tests run, or
    // OnTestProgramStart never starts the watchdog.
    testing::UnitTest::GetInstance()->listeners().Append(new CaseReporter(caseTimeLimitSeconds));
}

} // namespace kova::test
