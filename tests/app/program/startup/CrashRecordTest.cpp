/*
 * Runs a helper program that dies of an uncaught exception and then reads the security log it left
 * behind. Each case starts from emptied app data, names one way of throwing, and expects a crash
 * exit plus a single log record carrying the exception's text. The log folder is the only channel
 * between the two processes, so both must resolve the same documents folder.
 */
#include "tests/support/TempHome.h"

#include "platform/foundation/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CrashCase
{
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    // Passed to the helper as its first argument.
    const char *mode;
    // The text the helper throws with, looked for inside the record.
    const char *reason;
};

class CrashRecordTest : public ::testing::TestWithParam<CrashCase>
{
protected:
    // Every line of the security log files.
    static QStringList securityLogLines()
    {
        QStringList lines;
        const QDir folder(platform::AppFolders::documents() + QStringLiteral("/SecurityLogs"));
        // A missing folder gives an empty list, so the test then fails on the record count rather
        // than here.
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return lines;
    }
};

// The helper shares this test's home, so its security log is this test's.
TEST_P(CrashRecordTest, AnUncaughtExceptionLeavesOneRecordAndStillEndsTheProgram)
{
    kova::test::resetAppData();
    QProcess helper;
    helper.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    helper.start(QStringLiteral(KOVA_STARTUP_CRASH_HELPER), {QString::fromLatin1(GetParam().mode)});
    ASSERT_TRUE(helper.waitForFinished(60000));
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << "the exception took its normal course";

    QStringList records;
    for (const QString &line : securityLogLines()) {
        if (line.contains(QStringLiteral("\"unhandle_exception\"")))
            records << line;
    }
    // The whole log is printed on failure, since a count of 0 or 2 says nothing about what was
    // written instead.
    ASSERT_EQ(records.size(), 1) << qPrintable(securityLogLines().join('\n'));
    EXPECT_TRUE(records.first().contains(QString::fromLatin1(GetParam().reason))) << qPrintable(records.first());
}

INSTANTIATE_TEST_SUITE_P(Startup, CrashRecordTest,
                         ::testing::Values(CrashCase{"OutsideTheEventLoop", "terminate", "thrown outside the event loop"},
                                           CrashCase{"FromAnEventHandler", "event", "thrown from an event handler"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
