// A process killed in the middle of a workout on the screen leaves the log
// started (status 1) with the steps it had finished.

#include "tests/app/services/history/LogStoreFixture.h"

#include "app/services/history/ExerciseLogRecord.h"

#include <QProcessEnvironment>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kova::test {
namespace {

class WorkoutScreenKilledTest : public ::testing::Test, public LogStoreFixture
{
};

TEST_F(WorkoutScreenKilledTest, AProcessKilledMidRunLeavesAStartedLogWithItsFinishedSteps)
{
    // Creates the store, then lets go of it before the fork, so that the runner opens it by folder
    // path in its own process.
    openStore();
    closeStore();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        const QByteArray folder = m_dir.path().toLocal8Bit();
        // The descriptor number stays valid in the runner because pipe() does not set
        // close-on-exec.
        const QByteArray fd = QByteArray::number(pipeFds[1]);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(WORKOUT_SCREEN_KILLED_RUNNER, WORKOUT_SCREEN_KILLED_RUNNER, folder.constData(), fd.constData(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    pollfd entry{pipeFds[0], POLLIN, 0};
    char byte = 0;
    // Waits up to 60 s. The parent has closed its write end, so a runner that exits early ends the
    // wait at once with a read of 0 bytes.
    const bool running = ::poll(&entry, 1, 60000) == 1 && ::read(pipeFds[0], &byte, 1) == 1 && byte == 'r';
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    // Asserted only after the kill and waitpid, so a failure leaves no child behind.
    ASSERT_TRUE(running) << "the runner did not get into the workout, status " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    reopen();
    const auto logs = m_manager->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    const auto log = logs.first();
    EXPECT_EQ(log->workoutStatus(), 1);
    EXPECT_EQ(log->workoutIndex(), 6);
    // The runner advances 200 one-second ticks; the timed steps end at 60 and 180, so the next one
    // is unfinished and must not count.
    qsizetype finished = 0;
    for (const auto &step : log->exerciseLog())
        finished += step->exerciseTime() > 0 ? 1 : 0;
    EXPECT_EQ(finished, 2) << "warm-up and jog were finished and saved";
}

} // namespace
} // namespace kova::test
