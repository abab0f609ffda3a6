#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace kova::bench {

// A throw-away home for one benchmark run. Create it before the
// QCoreApplication, so Qt reads its standard paths from it and the user
// defaults and app folders never touch the real ones.
class TemporaryHome
{
public:
    TemporaryHome()
        : m_dir(QDir::tempPath() + QStringLiteral("/kova-bench-XXXXXX"))
    {
        if (!m_dir.isValid())
            return;
        const QByteArray root = QFile::encodeName(m_dir.path());
        qputenv("HOME", root);
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_CACHE_HOME", root + "/cache");
    }

    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Set (to anything) by the test run: each benchmark runs its timed loop
// once, so a benchmark that no longer works fails the suite, and its figures
// are printed but mean nothing.
inline bool smokeRun()
{
    return qEnvironmentVariableIsSet("KOVA_BENCH_SMOKE");
}

// The iteration count of a benchmark that fixes its own: one in a smoke run.
inline int iterations(int full)
{
    return smokeRun() ? 1 : full;
}

// The console report, remembering whether any benchmark ended with an
// error (SkipWithError), which Google Benchmark itself does not turn into
// an exit status.
class FailureCountingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                ++m_failures;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    int failures() const { return m_failures; }

private:
    int m_failures = 0;
};

// Google Benchmark's usual main body; 1 when a benchmark failed. A smoke run
// times the benchmarks without their own iteration count for one iteration.
inline int runBenchmarks(int argc, char **argv)
{
    std::vector<char *> arguments(argv, argv + argc);
    char smokeMinTime[] = "--benchmark_min_time=0";
    if (smokeRun())
        arguments.push_back(smokeMinTime);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    FailureCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failures() == 0 ? 0 : 1;
}

// The whole main() of a benchmark of the app's code: a temporary home, an
// application named "kova", then `setUp` (its false ends the run with 2)
// and the benchmarks.
inline int runInTemporaryHome(int argc, char **argv, const std::function<bool()> &setUp = {})
{
    const TemporaryHome home;
    if (!home.isValid())
        return 2;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kova"));
    if (setUp && !setUp())
        return 2;
    return runBenchmarks(argc, argv);
}

} // namespace kova::bench
