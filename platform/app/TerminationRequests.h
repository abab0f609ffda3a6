#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <functional>

namespace platform {

// Requests from outside to end the program: SIGTERM, which a desktop sends
// at logout or shutdown (and `kill` by default). While an instance lives the
// signal no longer ends the process at once: its handler only writes a byte
// to a pipe, and the main thread's event loop reads it and calls `onRequest`,
// which decides how the program ends. Dropping the instance gives the signal
// its default action back. At most one instance at a time; main thread only.
class TerminationRequests final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationRequests(std::function<void()> onRequest);
    ~TerminationRequests() override;
    TerminationRequests(const TerminationRequests &) = delete;
    TerminationRequests &operator=(const TerminationRequests &) = delete;

    // Whether the signal was taken over (false when the pipe could not be
    // made or another instance holds it: the default action stays).
    bool isActive() const { return m_notifier != nullptr; }

private:
    void readRequests();

    std::function<void()> m_onRequest;
    int m_readFd = -1;
    QPointer<QSocketNotifier> m_notifier;
};

} // namespace platform
