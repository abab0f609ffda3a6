// Two launches of the real program on one home: one window, one writer.

#include "tests/app/program/instance/ProgramProcess.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

namespace kova::test {
namespace {

const QString kProgram = QStringLiteral(KOVA_PROGRAM);
TEST(OneInstanceTest, ASecondLaunchBringsTheFirstWindowForwardAndEnds)
{
    ProgramHome home;
    ProgramProcess first(kProgram, home.environment());
    expectHandOver(first, home, kProgram);
    EXPECT_TRUE(holdsTheStore(first)) << "the first is the one writer";
    // The hand-over waits for at least one such message; this makes sure a single launch did not
    // cause a second.
    EXPECT_EQ(first.count(ProgramProcess::kBroughtToFront), 1);
    EXPECT_TRUE(first.quitCleanly()) << qPrintable(first.output());
}

// A launcher's proof that the user asked (the X11 startup id with the click's
// time, the Wayland activation token) goes with the hand-over, so the first
// program's window manager lets the window come forward.
TEST(OneInstanceTest, TheSecondLaunchsActivationGoesToTheFirst)
{
    ProgramHome home;
    ProgramProcess first(kProgram, home.environment());
    QProcessEnvironment launcher;
    // The number after _TIME is the click's time, which the first program is expected to report as
    // 4242.
    launcher.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("menu-4021-host-kova-0_TIME4242"));
    launcher.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("b1946ac9-token"));
    // These variables are added to the second launch only; the first was started without them, so
    // what it reports must have come through the hand-over.
    expectHandOver(first, home, kProgram, launcher);
    EXPECT_TRUE(first.output().contains(ProgramProcess::kBroughtToFront
                                        + QStringLiteral(", with the launcher's time 4242, with an activation token")))
        << qPrintable(first.output());
    EXPECT_FALSE(first.output().contains(QStringLiteral("b1946ac9"))) << "the token itself is never logged";
    EXPECT_TRUE(first.quitCleanly()) << qPrintable(first.output());
}

// No launch is given time to settle before the next starts, so any of them may win. The test
// therefore looks for the survivor instead of assuming it is the first.
TEST(OneInstanceTest, LaunchesStartedTogetherLeaveOneProgramHoldingTheStore)
{
    ProgramHome home;
    constexpr int kLaunches = 3;
    std::vector<std::unique_ptr<ProgramProcess>> launches;
    for (int i = 0; i < kLaunches; ++i)
        launches.push_back(std::make_unique<ProgramProcess>(kProgram, home.environment()));

    const auto ended = [&] {
        int count = 0;
        for (const auto &launch : launches)
            count += launch->isRunning() ? 0 : 1;
        return count;
    };
    // qWaitFor runs the event loop between checks, which lets each QProcess notice that its
    // program ended. With three launches it waits for a count of exactly 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended() == kLaunches - 1; }, 90000)) << ended() << " ended";
    ProgramProcess *survivor = nullptr;
    for (const auto &launch : launches) {
        if (launch->isRunning())
            survivor = launch.get();
        else
            EXPECT_TRUE(launch->exitedWith(0)) << qPrintable(launch->output());
    }
    // Stays null if the last program also ended after the wait above.
    ASSERT_TRUE(survivor);
    // Each launch that ended must have asked for the window, so three launches give two messages.
    EXPECT_TRUE(survivor->waitForOutput(ProgramProcess::kBroughtToFront, kLaunches - 1)) << qPrintable(survivor->output());
    // Waited for because the survivor may answer other launches before it has opened the store.
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsTheStore(*survivor); }, 30000));
    EXPECT_TRUE(survivor->quitCleanly()) << qPrintable(survivor->output());
}

TEST(OneInstanceTest, AfterACrashTheNextLaunchStartsAndTakesLaterOnesOver)
{
    ProgramHome home;
    {
        ProgramProcess crashed(kProgram, home.environment());
        expectHandOver(crashed, home, kProgram);
        // SIGKILL cannot be caught, so the program gets no chance to clean up after itself.
        crashed.signal(SIGKILL);
        ASSERT_TRUE(crashed.waitForExit());
    }
    // The killed program left its socket and lock files behind.
    const QStringList sockets = QDir(home.path() + QStringLiteral("/runtime"))
                                    .entryList({QStringLiteral("kova-*.socket")}, QDir::System);
    // Sockets are listed only with QDir::System, as they are neither regular files nor folders.
    // Finding exactly one proves the next launch really meets a leftover.
    ASSERT_EQ(sockets.size(), 1);
    ASSERT_TRUE(QFileInfo::exists(home.dataFolder() + QStringLiteral("/instance.lock")));

    ProgramProcess next(kProgram, home.environment());
    // Passes only if the new program opens the store despite the leftovers and then answers a
    // further launch itself.
    expectHandOver(next, home, kProgram);
    EXPECT_TRUE(next.quitCleanly()) << qPrintable(next.output());
}

} // namespace
} // namespace kova::test
