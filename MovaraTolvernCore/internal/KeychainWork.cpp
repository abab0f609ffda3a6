/*
 * Runs handed-over work one piece after another on a single thread, which starts with the first
 * piece. Callers append to a queue under the mutex, and the thread takes from its front and runs
 * each piece with the mutex released. Waiters and the thread share one condition variable, so
 * every change is announced to all of them and each checks its own condition again.
 */
#include "MovaraTolvernCore/internal/KeychainWork.h"

#include "platform/keychain/Keychain.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace movaratolvern::detail {

namespace {

class KeychainThread
{
public:
    static KeychainThread &shared()
    {
        static KeychainThread instance;
        return instance;
    }

    void add(std::function<void()> work)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(work));
            // Started under the mutex, so two first callers cannot both start a thread.
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        m_changed.notify_all();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        // A piece leaves the queue before it runs, so an empty queue alone would report idle while
        // the last piece is still at work.
        m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }

    bool waitUntilIdle(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [this] { return m_queue.empty() && !m_busy; });
    }

    ~KeychainThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            // Ends run() only once the queue is empty; the join then waits for the remaining work.
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // The keychain is made first so that it is destroyed last: the work
    // still queued at the process's end runs against it.
    KeychainThread() { (void)platform::Keychain::shared(); }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopping, and nothing is left to do
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
            // Released so that others, and the work itself, can queue more meanwhile.
            lock.unlock();
            work();
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

void runKeychainWork(std::function<void()> work)
{
    KeychainThread::shared().add(std::move(work));
}

void waitForKeychainWork()
{
    KeychainThread::shared().waitUntilIdle();
}

bool waitForKeychainWork(std::chrono::milliseconds bound)
{
    return KeychainThread::shared().waitUntilIdle(bound);
}

} // namespace movaratolvern::detail
