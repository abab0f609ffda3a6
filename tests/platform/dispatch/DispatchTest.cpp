/*
 * Checks how work reaches the main thread, both queued and waited for, and how delayed work
 * follows the current clock. The worker tests share one pattern: a std::thread makes the call, the
 * main thread runs events inside QTest::qWaitFor, and atomics carry the results back. Queued work
 * runs only while the main thread processes events, so where each test joins its worker matters.
 */
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ManualClock.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Dispatch = platform::Dispatch;

namespace {

bool onQtMainThread()
{
    return QThread::currentThread() == qApp->thread();
}

TEST(DispatchTest, IsMainThreadTellsTheMainThreadFromWorkers)
{
    EXPECT_TRUE(Dispatch::isMainThread());
    // Starts as true so that the check fails unless the worker really stores false.
    std::atomic<bool> workerIsMain = true;
    std::thread worker([&] { workerIsMain = Dispatch::isMainThread(); });
    worker.join();
    EXPECT_FALSE(workerIsMain);
}

TEST(DispatchTest, RunOnMainThreadQueuesEvenOnTheMainThread)
{
    int order = 0;
    int ranAt = 0;
    Dispatch::runOnMainThread([&] { ranAt = ++order; });
    // The call returns with the work still queued, so this line takes 1 and the work takes 2 once
    // qWaitFor runs events.
    const int afterCall = ++order;

    ASSERT_TRUE(QTest::qWaitFor([&] { return ranAt != 0; }));
    EXPECT_EQ(afterCall, 1);
    EXPECT_EQ(ranAt, 2);
}

TEST(DispatchTest, RunOnMainThreadFromAWorkerReachesTheMainThread)
{
    std::atomic<bool> ran = false;
    std::atomic<bool> onMain = false;
    std::atomic<bool> returnedBeforeRunning = false;
    std::thread worker([&] {
        Dispatch::runOnMainThread([&] {
            onMain = onQtMainThread();
            ran = true;
        });
        returnedBeforeRunning = !ran.load();
    });
    worker.join(); // the main loop is not running, so the work cannot have run yet
    EXPECT_TRUE(returnedBeforeRunning);

    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.load(); }));
    EXPECT_TRUE(onMain);
}

TEST(DispatchTest, RunOnMainThreadAndWaitReturnsAfterTheWorkRan)
{
    bool inlineRan = false;
    Dispatch::runOnMainThreadAndWait([&] { inlineRan = true; });
    EXPECT_TRUE(inlineRan) << "on the main thread it runs at once";

    std::atomic<bool> onMain = false;
    std::atomic<bool> ranBeforeReturn = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        bool ran = false;
        Dispatch::runOnMainThreadAndWait([&] {
            onMain = onQtMainThread();
            ran = true;
        });
        ranBeforeReturn = ran;
        done = true;
    });
    // Events must run before the join: the worker is blocked until the main thread has done its
    // work, so joining first would deadlock.
    const bool finished = QTest::qWaitFor([&] { return done.load(); });
    // Joined before the assertion, because a failed ASSERT returns and destroying a joinable
    // std::thread ends the program.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(ranBeforeReturn);
}

TEST(DispatchTest, RunAfterDelayFollowsTheCurrentClock)
{
    platform::ScopedManualClock scoped;
    bool ran = false;
    auto timer = Dispatch::runAfterDelay(1.0, [&] { ran = true; });
    EXPECT_FALSE(timer->repeats());

    // Two half-second steps add up to the delay, so the timer is still waiting after the first and
    // fires on the second.
    scoped.clock.advance(0.5);
    EXPECT_FALSE(ran);
    scoped.clock.advance(0.5);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(timer->isValid());
}

} // namespace
