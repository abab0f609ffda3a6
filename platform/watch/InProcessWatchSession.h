#pragma once

#include "platform/watch/WatchSession.h"

#include <QList>

#include <future>
#include <memory>
#include <optional>

namespace platform {

// A supported watch session whose watch is played by the test, inside the
// process (no network, no other process). Like the real session it calls its
// delegate on a worker thread of its own, one callback at a time, in the
// order the events happened.
//
// - Reachability is the test's to set; a change is reported to the delegate.
// - Every message the phone sends is recorded. A message sent while the
//   session is not activated or the watch is unreachable fails with
//   SessionNotActivated / NotReachable and is only counted; a delivered one
//   waits for the test to answer or fail it.
// - deliverFromWatch() hands a message to the delegate as the watch would and
//   gives back the delegate's reply.
//
// Waiting from the main thread: the delegate may block its worker thread on
// the main thread (runOnMainThreadAndWait), so every wait below keeps the
// main thread's events flowing while it waits. Safe from any thread.
class InProcessWatchSession final : public WatchSession
{
public:
    InProcessWatchSession();
    // Finishes the queued callbacks first.
    ~InProcessWatchSession() override;
    InProcessWatchSession(const InProcessWatchSession &) = delete;
    InProcessWatchSession &operator=(const InProcessWatchSession &) = delete;

    bool isSupported() const override { return true; }
    void activateSession() override;
    bool isActivated() const;
    bool isReachable() const override;
    void sendMessage(const QVariantMap &message, ReplyHandler replyHandler, ErrorHandler errorHandler) override;

    // --- The test's side: the watch. ---

    void setReachable(bool reachable);

    // Messages that reached the watch, oldest first.
    QList<QVariantMap> deliveredMessages() const;
    // Messages refused because the session was not activated or the watch
    // was unreachable.
    int undeliveredMessageCount() const;
    // Answers or fails the delivered message at `index` (on the worker
    // thread); false when there is no such message or it was already
    // answered.
    bool replyToMessage(int index, const QVariantMap &reply);
    bool failMessage(int index, const Error &error);

    // Hands `message` to the delegate on the worker thread, with a reply
    // handler when `expectsReply`. The future holds the reply, or nullopt
    // when the message needed none, there is no delegate, or the delegate
    // let go of the reply handler without calling it.
    std::future<std::optional<QVariantMap>> deliverFromWatch(const QVariantMap &message, bool expectsReply = true);
    // The same, waiting (up to `timeoutMs`) for the reply; nullopt also on
    // timeout.
    std::optional<QVariantMap> deliverFromWatchAndWait(const QVariantMap &message, bool expectsReply = true,
                                                       int timeoutMs = 5000);

    // Waits until every queued delegate callback has returned; false on
    // timeout.
    bool waitUntilIdle(int timeoutMs = 5000);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Waits until `done` answers true, processing the main thread's events
// meanwhile when called on it; false after `timeoutMs`.
bool waitProcessingEvents(const std::function<bool()> &done, int timeoutMs = 5000);

} // namespace platform
