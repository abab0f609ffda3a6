// A web page opened by a program that starts as kova starts, run by root and
// by an ordinary user, with the engine left to decide: this test program
// leaves the engine's sandbox setting alone and takes it out of the
// helper's environment.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace {

constexpr int kHelperWaitMs = 90000;
constexpr uid_t kUnprivilegedId = 65534;
const QString kNoSandboxNotice = QStringLiteral("pages open without the web engine's sandbox");

struct HelperRun
{
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString standardError;
};

// Runs the helper, through setpriv as `uid` when given, with a home of its
// own and no sandbox setting of the caller's.
HelperRun runHelper(const QString &home, std::optional<uid_t> uid = std::nullopt)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    const QString program = QStringLiteral(KOVA_WEB_PAGE_HELPER);
    if (uid) {
        const QString id = QString::number(*uid);
        helper.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                                                  QStringLiteral("--clear-groups"), QStringLiteral("--"), program});
    } else {
        helper.start(program);
    }
    HelperRun run;
    if (!helper.waitForFinished(kHelperWaitMs)) {
        helper.kill();
        helper.waitForFinished();
    }
    run.exitCode = helper.exitCode();
    run.exitStatus = helper.exitStatus();
    run.standardError = QString::fromLocal8Bit(helper.readAllStandardError());
    return run;
}

TEST(WebSandbox, ThePageOpensForTheUserRunningTheTests)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const HelperRun run = runHelper(home.path());
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << qPrintable(run.standardError);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.standardError);
    if (geteuid() == 0) {
        EXPECT_TRUE(run.standardError.contains(kNoSandboxNotice + QStringLiteral(": the engine refuses its sandbox to "
                                                                                 "a program run as root.")))
            << qPrintable(run.standardError);
    }
}

TEST(WebSandbox, ThePageOpensForAnOrdinaryUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run the helper as another user";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), kUnprivilegedId, kUnprivilegedId), 0);
    const HelperRun run = runHelper(home.path(), kUnprivilegedId);
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << qPrintable(run.standardError);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.standardError);
    // Sandboxed where the system allows it; otherwise it says why not.
    if (run.standardError.contains(kNoSandboxNotice)) {
        EXPECT_TRUE(run.standardError.contains(QStringLiteral("no user namespaces"))) << qPrintable(run.standardError);
    }
}

} // namespace
