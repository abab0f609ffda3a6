#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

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

// Google Benchmark's usual main body.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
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
