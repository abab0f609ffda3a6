#include "tests/service/GrowingThreadPool.h"

namespace kova::test {

GrowingThreadPool::GrowingThreadPool(std::size_t limit)
    : m_limit(limit > 0 ? limit : 1)
{
}

GrowingThreadPool::~GrowingThreadPool()
{
    shutdown();
}

void GrowingThreadPool::enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        // An idle worker takes one queued task; a task no idle worker will
        // take gets a new worker while there is room.
        if (m_tasks.size() > m_idle && m_workers.size() < m_limit) {
            m_workers.emplace_back([this] { work(); });
            ++m_started;
        }
    }
    m_queued.notify_one();
}

void GrowingThreadPool::shutdown()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
        workers.swap(m_workers);
    }
    m_queued.notify_all();
    for (std::thread &worker : workers)
        worker.join();
}

std::size_t GrowingThreadPool::startedWorkers() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

std::size_t GrowingThreadPool::idleWorkers() const
{
    std::lock_guard lock(m_mutex);
    return m_idle;
}

void GrowingThreadPool::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_queued.wait(lock, [this] { return !m_tasks.empty() || m_shuttingDown; });
            --m_idle;
            if (m_tasks.empty())
                return;   // shutting down with nothing left to run
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

} // namespace kova::test
