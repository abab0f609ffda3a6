#include "platform/app/TerminationRequests.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The pipe's write end for the handler; -1 while no instance holds the signal.
std::atomic<int> g_writeFd{-1};

void onTerminationSignal(int)
{
    // Only async-signal-safe calls: a byte into the pipe (a full pipe holds
    // enough requests already) and errno as it was.
    const int savedErrno = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const char byte = 't';
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationRequests::TerminationRequests(std::function<void()> onRequest)
    : m_onRequest(std::move(onRequest))
{
    if (g_writeFd.load() >= 0)
        return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readFd = fds[0];
    g_writeFd.store(fds[1]);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        g_writeFd.store(-1);
        ::close(fds[1]);
        ::close(m_readFd);
        m_readFd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readRequests(); });
}

TerminationRequests::~TerminationRequests()
{
    if (!m_notifier)
        return;
    delete m_notifier;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::close(g_writeFd.exchange(-1));
    ::close(m_readFd);
}

void TerminationRequests::readRequests()
{
    // Requests that came together are one request.
    char bytes[64];
    bool requested = false;
    while (::read(m_readFd, bytes, sizeof bytes) > 0)
        requested = true;
    if (requested && m_onRequest)
        m_onRequest();
}

} // namespace platform
