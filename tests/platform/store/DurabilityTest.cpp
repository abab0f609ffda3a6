/*
 * Kills a separate writer process while it saves, then opens the store file it left and checks
 * that no save is there only in part. The writer sends a byte down a pipe as a save starts, and
 * the parent counts those bytes to time the SIGKILL. The three rounds share one file, so a later
 * round also has to keep what earlier ones stored.
 */
#include "tests/platform/store/SqlProbe.h"
#include "tests/platform/store/TestModel.h"
#include "platform/store/ObjectContext.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRowsPerSave = 4000;

// Waits (bounded: the writer is a real process) for the writer's n-th
// "save starting" byte.
bool awaitSaveStart(int fd, int n)
{
    // Only 's' bytes count; others are read and dropped. The 20 seconds apply to each wait, not to
    // the whole loop. If the writer dies first, read returns 0 at end of file and the wait fails
    // at once.
    for (int seen = 0; seen < n;) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 20000) != 1)
            return false;
        char byte = 0;
        if (::read(fd, &byte, 1) != 1)
            return false;
        seen += byte == 's' ? 1 : 0;
    }
    return true;
}

TEST(StoreDurability, AWriterKilledInTheMiddleOfASaveLeavesTheLastWholeSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Crash.sqlite"));

    for (int round = 1; round <= 3; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            const QByteArray file = path.toLocal8Bit();
            const QByteArray fd = QByteArray::number(pipeFds[1]);
            const QByteArray rows = QByteArray::number(kRowsPerSave);
            ::execl(STORE_CRASH_WRITER, STORE_CRASH_WRITER, file.constData(), fd.constData(), rows.constData(),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // Round 1 waits for the second start, so its first save, the one with the counter row, is
        // already complete when the kill lands.
        const bool started = awaitSaveStart(pipeFds[0], round + 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        ASSERT_TRUE(started) << "the writer did not get going, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // Opening recovers from the WAL; the file then holds whole saves only.
        platform::Error error;
        auto context = platform::ObjectContext::open(path, storetest::testModel(), &error);
        ASSERT_TRUE(context) << error.description.toStdString();
        storetest::SqlProbe probe(path);
        EXPECT_EQ(probe.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const qint64 counters = probe.value(QStringLiteral("SELECT count(*) FROM Log")).toLongLong();
        EXPECT_EQ(counters, round); // each run adds its counter row with its first save
        // Every save raised a counter and added its rows: both or neither.
        const qint64 saves = probe.value(QStringLiteral("SELECT sum(big) FROM Log")).toLongLong();
        const qint64 items = probe.value(QStringLiteral("SELECT count(*) FROM Item")).toLongLong();
        ASSERT_GE(saves, round);
        EXPECT_EQ(items, saves * kRowsPerSave);
        // Groups catch what the totals can hide: generations of 1500 and 2500 rows add up to a
        // whole 4000, yet both would be listed here.
        EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM (SELECT generation, count(*) AS n FROM Item "
                                             "GROUP BY generation HAVING n % %1 != 0)").arg(kRowsPerSave)).toInt(), 0)
            << "a save is in the file only in part";
    }
}

} // namespace
