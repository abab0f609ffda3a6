#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kova::test {

// Worker threads started as tasks need them: a task that finds no idle
// worker starts one, up to `limit`; beyond it, tasks wait in order for a
// worker, as in a fixed pool of `limit`. Workers, once started, stay until
// shutdown() and serve later tasks. A stand-in of the web services runs one
// task per connection and usually sees a few at a time, so most of its
// threads are never made.
class GrowingThreadPool
{
public:
    explicit GrowingThreadPool(std::size_t limit);
    ~GrowingThreadPool();

    GrowingThreadPool(const GrowingThreadPool &) = delete;
    GrowingThreadPool &operator=(const GrowingThreadPool &) = delete;

    void enqueue(std::function<void()> task);
    // Runs the tasks still queued, then joins every worker. Later calls do
    // nothing.
    void shutdown();

    // How many workers have been started, shut down or not, and how many
    // of those wait for a task now.
    std::size_t startedWorkers() const;
    std::size_t idleWorkers() const;

private:
    void work();

    const std::size_t m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    std::size_t m_idle = 0;
    std::size_t m_started = 0;
    bool m_shuttingDown = false;
};

} // namespace kova::test
