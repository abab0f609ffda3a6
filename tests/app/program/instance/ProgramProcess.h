#pragma once

// The kova program run as a person runs it: a process of its own, offscreen,
// on a home of the test's, offline (its web services at a loopback port
// nobody listens on), with no session bus; its output is kept to be read.

#include "platform/codec/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace kova::test {

// A throw-away home with its XDG folders and the app's settings override
// pointing the web services at a closed loopback port.
class ProgramHome
{
public:
    ProgramHome()
    {
        for (const char *folder : {"data", "config", "cache", "runtime"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(folder)));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString library = dataFolder() + QStringLiteral("/Library");
        QDir().mkpath(library);
        const QVariantMap offline{{QStringLiteral("MobileApiHost"), QStringLiteral("127.0.0.1:9")},
                                  {QStringLiteral("ReachabilityHost"), QStringLiteral("127.0.0.1:9")},
                                  {QStringLiteral("AppStoreLookupHost"), QStringLiteral("127.0.0.1:9")}};
        QFile settings(library + QStringLiteral("/AppSettings.plist"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(platform::PropertyList::serialize(offline, platform::PropertyList::Format::Xml).value_or(QByteArray()));
    }

    QString path() const { return m_dir.path(); }
    // The app's data folder (the one the program holds while it runs).
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("data/kova")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : env.keys()) {
            if (name.startsWith(QLatin1String("KOVA_")) || name.startsWith(QLatin1String("XDG_"))
                || name == QLatin1String("DISPLAY") || name == QLatin1String("WAYLAND_DISPLAY")
                || name == QLatin1String("LD_LIBRARY_PATH"))
                env.remove(name);
        }
        env.insert(QStringLiteral("HOME"), path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // No desktop session: no keyring, notification or launcher service.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("no-bus")));
        return env;
    }

private:
    QTemporaryDir m_dir;
};

// One run of a program; ended (SIGKILL) when dropped while still running.
class ProgramProcess
{
public:
    // What the first launch says when a later one asks for its window.
    static inline const QString kBroughtToFront = QStringLiteral("asked for the window: it comes to the front");

    ProgramProcess(const QString &program, const QProcessEnvironment &env, const QStringList &arguments = {},
                   const QString &workingFolder = {})
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        if (!workingFolder.isEmpty())
            m_process.setWorkingDirectory(workingFolder);
        m_process.start(program, arguments);
        m_process.waitForStarted(30000);
    }

    ~ProgramProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

    // Everything it wrote so far, standard output and error together.
    QString output()
    {
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_output;
    }

    qsizetype count(const QString &text) { return output().count(text); }

    bool waitForOutput(const QString &text, int times = 1, int ms = 60000)
    {
        return QTest::qWaitFor([&] { return count(text) >= times; }, ms);
    }

    // True when it ended by itself within `ms`.
    bool waitForExit(int ms = 60000)
    {
        const bool ended = QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, ms);
        output();
        return ended;
    }

    bool exitedWith(int code) const
    {
        return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == code;
    }

    void signal(int number) { ::kill(pid_t(pid()), number); }

    // The desktop's request to end it (SIGTERM); true when it then ended
    // with exit code 0.
    bool quitCleanly(int ms = 60000)
    {
        signal(SIGTERM);
        return waitForExit(ms) && exitedWith(0);
    }

    // The files it has open, from /proc.
    QStringList openFiles() const
    {
        QStringList files;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid()));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System))
            files << QFile::symLinkTarget(fds.filePath(fd));
        return files;
    }

    // The shared objects mapped into it, from /proc.
    QStringList mappedFiles() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(pid()));
        QStringList files;
        if (!maps.open(QIODevice::ReadOnly))
            return files;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            if (slash >= 0 && !files.contains(QString::fromLocal8Bit(line.mid(slash))))
                files << QString::fromLocal8Bit(line.mid(slash));
        }
        return files;
    }

private:
    QProcess m_process;
    QString m_output;
};

// Whether it has the workout history's store open.
inline bool holdsTheStore(const ProgramProcess &program)
{
    for (const QString &file : program.openFiles()) {
        if (file.endsWith(QLatin1String("/KovaModel.sqlite")))
            return true;
    }
    return false;
}

// Once `first` has opened the store (it holds the home by then), a later
// launch of `program` hands over and ends with 0; the first comes to the front.
// `secondEnvironment`: what the second launch runs with besides the home's.
inline void expectHandOver(ProgramProcess &first, const ProgramHome &home, const QString &program,
                           const QProcessEnvironment &secondEnvironment = {})
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return holdsTheStore(first) || !first.isRunning(); }, 60000));
    ASSERT_TRUE(first.isRunning()) << qPrintable(first.output());
    QProcessEnvironment environment = home.environment();
    environment.insert(secondEnvironment);
    ProgramProcess second(program, environment, {}, home.path());
    ASSERT_TRUE(second.waitForExit()) << qPrintable(second.output());
    EXPECT_TRUE(second.exitedWith(0)) << qPrintable(second.output());
    ASSERT_TRUE(first.waitForOutput(ProgramProcess::kBroughtToFront)) << qPrintable(first.output());
    EXPECT_TRUE(first.isRunning());
}

} // namespace kova::test
