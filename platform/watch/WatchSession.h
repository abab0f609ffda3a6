#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <optional>
#include <functional>
#include <memory>

namespace platform {

class WatchSession;

// Receives the session's events. Every callback runs on the session's own
// worker thread, never on the main thread; an implementation hops to the main
// thread itself where it needs to.
class WatchSessionDelegate
{
public:
    virtual ~WatchSessionDelegate() = default;

    virtual void activationDidComplete(bool activated, const std::optional<Error> &error) {}
    virtual void sessionDidBecomeInactive() {}
    virtual void sessionDidDeactivate() {}
    // `replyHandler` is empty when the watch sent the message without asking
    // for a reply. It may be called once, from any thread.
    virtual void didReceiveMessage(const QVariantMap &message,
                                   std::function<void(const QVariantMap &reply)> replyHandler) {}
    virtual void sessionReachabilityDidChange(bool reachable) {}
};

// The phone's end of the link to a paired watch. Messages are dictionaries
// of property-list values.
class WatchSession
{
public:
    using ReplyHandler = std::function<void(const QVariantMap &reply)>;
    using ErrorHandler = std::function<void(const Error &error)>;

    static inline const QString kErrorDomain = QStringLiteral("WatchSessionErrorDomain");
    enum ErrorCode {
        SessionNotSupported = 1,
        SessionNotActivated = 2,
        NotReachable = 3,
        MessageFailed = 4,   // the watch could not take or answer the message
    };

    virtual ~WatchSession() = default;

    // Whether this device can pair with a watch at all.
    virtual bool isSupported() const = 0;
    // Starts the session; the delegate hears activationDidComplete.
    virtual void activateSession() = 0;
    // Whether the paired watch's app can take a message now.
    virtual bool isReachable() const = 0;
    // Sends `message` to the watch. Exactly one of the handlers is called
    // (on the session's thread) unless both are empty: the reply, or the
    // error when the message could not be delivered or answered.
    virtual void sendMessage(const QVariantMap &message, ReplyHandler replyHandler,
                             ErrorHandler errorHandler) = 0;

    // Not owned; the delegate must outlive the session's use of it or be
    // cleared with setDelegate(nullptr) first.
    void setDelegate(WatchSessionDelegate *delegate) { m_delegate.store(delegate); }
    WatchSessionDelegate *delegate() const { return m_delegate.load(); }

    // The process-wide session: on this desktop an unsupported one unless a
    // test installed another.
    static std::shared_ptr<WatchSession> defaultSession();
    // Installs `session` as the default session; nullptr restores the
    // unsupported one.
    static void setDefaultSession(std::shared_ptr<WatchSession> session);

private:
    std::atomic<WatchSessionDelegate *> m_delegate{nullptr};
};

// The session of a device without watch support: never reachable, and every
// message fails at once (on the caller's thread) with SessionNotSupported.
class UnsupportedWatchSession final : public WatchSession
{
public:
    bool isSupported() const override { return false; }
    void activateSession() override {}
    bool isReachable() const override { return false; }
    void sendMessage(const QVariantMap &message, ReplyHandler replyHandler, ErrorHandler errorHandler) override;
};

} // namespace platform
