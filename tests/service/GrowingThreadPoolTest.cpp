#include "tests/service/GrowingThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using kova::test::GrowingThreadPool;

namespace {

constexpr auto kPoolWait = std::chrono::seconds(10);

// Waits (bounded) until `condition` holds, for states no signal reports.
template<typename Condition>
bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPoolWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Tasks that each wait until `expected` of them run at the same time (or a
// bound passes), as held answers and idle kept-alive connections occupy
// their workers.
class Rendezvous
{
public:
    explicit Rendezvous(int expected) : m_expected(expected) {}

    void arriveAndWait()
    {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait_for(lock, kPoolWait, [this] { return m_arrived >= m_expected || m_released; });
    }
    bool waitUntilAllArrived()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPoolWait, [this] { return m_arrived >= m_expected; });
    }
    int arrived()
    {
        std::lock_guard lock(m_mutex);
        return m_arrived;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    const int m_expected;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    bool m_released = false;
};

} // namespace

TEST(GrowingThreadPool, TasksThatWaitOnEachOtherAllRunAtOnceUpToTheLimit)
{
    constexpr int kLimit = 6;
    GrowingThreadPool pool(kLimit);
    Rendezvous together(kLimit);
    for (int i = 0; i < kLimit; ++i)
        pool.enqueue([&] { together.arriveAndWait(); });
    EXPECT_TRUE(together.waitUntilAllArrived()) << together.arrived() << " of " << kLimit << " ran at once";
    pool.shutdown();
    EXPECT_EQ(pool.startedWorkers(), std::size_t(kLimit));
}

TEST(GrowingThreadPool, BeyondTheLimitATaskWaitsForAFreeWorker)
{
    GrowingThreadPool pool(2);
    Rendezvous blockers(3);   // never all there: they wait until released
    std::atomic<int> lateRan = 0;
    pool.enqueue([&] { blockers.arriveAndWait(); });
    pool.enqueue([&] { blockers.arriveAndWait(); });
    pool.enqueue([&] { ++lateRan; });

    // Both workers are taken; the third task has none.
    ASSERT_TRUE(eventually([&] { return blockers.arrived() == 2; }));
    EXPECT_EQ(lateRan.load(), 0);
    EXPECT_EQ(pool.startedWorkers(), 2u);

    blockers.release();
    pool.shutdown();
    EXPECT_EQ(lateRan.load(), 1) << "a queued task runs before the pool stops";
    EXPECT_EQ(pool.startedWorkers(), 2u);
}

TEST(GrowingThreadPool, TasksOneAfterAnotherShareOneWorker)
{
    GrowingThreadPool pool(32);
    for (int i = 0; i < 20; ++i) {
        // Each task comes once the worker waits again, as a connection
        // after the last one ended.
        ASSERT_TRUE(eventually([&] { return pool.idleWorkers() == pool.startedWorkers(); }));
        std::mutex mutex;
        std::condition_variable done;
        bool ran = false;
        pool.enqueue([&] {
            std::lock_guard lock(mutex);
            ran = true;
            done.notify_all();
        });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(done.wait_for(lock, kPoolWait, [&] { return ran; }));
    }
    EXPECT_EQ(pool.startedWorkers(), 1u);
    pool.shutdown();
    pool.shutdown();
}
