/*
 * Drives a watch session that lives inside the test process, in both directions. Messages to the
 * watch are recorded by the session and then answered or failed by the test through their index;
 * messages from the watch go to a delegate on another thread, and the test waits for the reply.
 * Since callbacks arrive off the main thread, a test calls waitUntilIdle() before it reads what
 * they left behind. The default session is process-wide, so a test that installs one has to clear
 * it again.
 */
#include "platform/dispatch/Dispatch.h"
#include "platform/watch/InProcessWatchSession.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <mutex>

using platform::Error;
using platform::InProcessWatchSession;
using platform::WatchSession;

namespace {

// Records what the session tells it, with the thread it was told on.
class RecordingDelegate : public platform::WatchSessionDelegate
{
public:
    void activationDidComplete(bool activated, const std::optional<Error> &) override
    {
        std::lock_guard lock(mutex);
        events.append(activated ? QStringLiteral("activated") : QStringLiteral("not activated"));
        // Sticky: a single callback on the main thread leaves the flag set, so one check at the
        // end of a test covers the earlier callbacks too.
        onMainThread = onMainThread || platform::Dispatch::isMainThread();
    }
    void sessionReachabilityDidChange(bool reachable) override
    {
        std::lock_guard lock(mutex);
        events.append(reachable ? QStringLiteral("reachable") : QStringLiteral("unreachable"));
        onMainThread = onMainThread || platform::Dispatch::isMainThread();
    }
    void didReceiveMessage(const QVariantMap &message, std::function<void(const QVariantMap &)> reply) override
    {
        {
            // The inner block releases the lock before the reply handler runs, so code called from
            // the handler never finds this mutex held.
            std::lock_guard lock(mutex);
            events.append(QStringLiteral("message ") + message.value("n").toString());
            onMainThread = onMainThread || platform::Dispatch::isMainThread();
        }
        // Calling an empty std::function throws, so a message that comes without a reply handler
        // is recorded but not answered.
        if (answer && reply)
            reply({{"echo", message.value("n")}});
    }

    // Guards events and onMainThread, which are written on the session's thread. The tests read
    // them without it, once the session is idle or a delivery has returned.
    std::mutex mutex;
    QStringList events;
    bool onMainThread = false;
    // When false, the handler is dropped uncalled, which stands for an app that never answers.
    bool answer = true;
};

} // namespace

TEST(UnsupportedWatchSession, IsTheDefaultAndFailsEveryMessage)
{
    const std::shared_ptr<WatchSession> session = WatchSession::defaultSession();
    EXPECT_FALSE(session->isSupported());
    EXPECT_FALSE(session->isReachable());

    std::optional<Error> error;
    bool replied = false;
    // The results are plain locals checked right after the call, so the unsupported session must
    // report the error before sendMessage() returns.
    session->sendMessage({{"n", 1}}, [&](const QVariantMap &) { replied = true; },
                         [&](const Error &e) { error = e; });
    EXPECT_FALSE(replied);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, WatchSession::kErrorDomain);
    EXPECT_EQ(error->code, WatchSession::SessionNotSupported);
}

TEST(InProcessWatchSession, InstalledSessionReplacesTheDefaultUntilCleared)
{
    auto fake = std::make_shared<InProcessWatchSession>();
    WatchSession::setDefaultSession(fake);
    EXPECT_EQ(WatchSession::defaultSession(), fake);
    // Clearing also keeps the fake from leaking into later tests, such as the one that expects the
    // unsupported default.
    WatchSession::setDefaultSession(nullptr);
    EXPECT_FALSE(WatchSession::defaultSession()->isSupported());
}

TEST(InProcessWatchSession, ReportsActivationAndReachabilityChangesOffTheMainThreadInOrder)
{
    RecordingDelegate delegate;
    InProcessWatchSession session;
    session.setDelegate(&delegate);

    session.activateSession();
    session.setReachable(true);
    session.setReachable(true);   // no change, no callback
    session.setReachable(false);
    ASSERT_TRUE(session.waitUntilIdle());

    EXPECT_EQ(delegate.events, (QStringList{"activated", "reachable", "unreachable"}));
    EXPECT_FALSE(delegate.onMainThread);
}

TEST(InProcessWatchSession, RecordsDeliveredMessagesAndRefusesThemWhileUnreachable)
{
    InProcessWatchSession session;
    std::atomic<int> errorCode{0};
    const auto onError = [&](const Error &e) { errorCode = e.code; };

    // The session is neither activated nor reachable here, and the missing activation must be the
    // error reported.
    session.sendMessage({{"n", 1}}, {}, onError);   // not activated yet
    ASSERT_TRUE(session.waitUntilIdle());
    EXPECT_EQ(errorCode, WatchSession::SessionNotActivated);

    session.activateSession();
    session.sendMessage({{"n", 2}}, {}, onError);
    ASSERT_TRUE(session.waitUntilIdle());
    EXPECT_EQ(errorCode, WatchSession::NotReachable);
    EXPECT_TRUE(session.deliveredMessages().isEmpty());
    EXPECT_EQ(session.undeliveredMessageCount(), 2);

    session.setReachable(true);
    std::atomic<int> replies{0};
    // Clears the earlier NotReachable code, so the 42 expected at the end can only come from
    // failMessage().
    errorCode = 0;
    session.sendMessage({{"n", 3}}, [&](const QVariantMap &r) { replies += r.value("ok").toInt(); }, onError);
    session.sendMessage({{"n", 4}}, [&](const QVariantMap &) { ++replies; }, onError);
    // Checked without waiting: a message must be on record as soon as sendMessage() returns. The
    // two refused ones take no index, so n = 3 is at 0.
    ASSERT_EQ(session.deliveredMessages().size(), 2);
    EXPECT_EQ(session.deliveredMessages().at(0).value("n").toInt(), 3);

    EXPECT_TRUE(session.replyToMessage(0, {{"ok", 1}}));
    EXPECT_FALSE(session.replyToMessage(0, {{"ok", 1}}));   // answered once only
    EXPECT_TRUE(session.failMessage(1, Error::make("test", 42, "lost")));
    // Only indexes 0 and 1 exist, so there is nothing to fail at 2.
    EXPECT_FALSE(session.failMessage(2, Error::make("test", 42, "lost")));
    ASSERT_TRUE(session.waitUntilIdle());
    // Message 0 adds its "ok" value of 1; message 1 ended in an error, so its reply handler must
    // not have added another.
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(errorCode, 42);
}

TEST(InProcessWatchSession, DeliversWatchMessagesAndHandsBackTheReply)
{
    RecordingDelegate delegate;
    InProcessWatchSession session;

    // No delegate yet: the watch gets no reply.
    EXPECT_EQ(session.deliverFromWatchAndWait({{"n", 0}}), std::nullopt);

    session.setDelegate(&delegate);
    const std::optional<QVariantMap> reply = session.deliverFromWatchAndWait({{"n", 1}});
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->value("echo").toInt(), 1);

    // Without a reply handler, and with a delegate that drops the handler.
    EXPECT_EQ(session.deliverFromWatchAndWait({{"n", 2}}, false), std::nullopt);
    // The wait must end without a reply once the delegate lets go of the handler, not hang.
    delegate.answer = false;
    EXPECT_EQ(session.deliverFromWatchAndWait({{"n", 3}}), std::nullopt);

    // Messages 2 and 3 did reach the delegate although no reply came back; message 0 was sent
    // before there was one.
    EXPECT_EQ(delegate.events, (QStringList{"message 1", "message 2", "message 3"}));
    EXPECT_FALSE(delegate.onMainThread);
}

TEST(InProcessWatchSession, ServesTheMainThreadWhileADelegateWaitsOnIt)
{
    // A delegate that blocks its worker thread on the main thread must not
    // deadlock a test that waits for the reply from the main thread.
    struct MainThreadDelegate : platform::WatchSessionDelegate
    {
        void didReceiveMessage(const QVariantMap &, std::function<void(const QVariantMap &)> reply) override
        {
            bool ranOnMain = false;
            // The worker stops here until the main thread has run the closure, which is why
            // ranOnMain can be captured by reference. The main thread is itself waiting in
            // deliverFromWatchAndWait(), so that wait has to run queued main-thread work.
            platform::Dispatch::runOnMainThreadAndWait([&] { ranOnMain = platform::Dispatch::isMainThread(); });
            reply({{"main", ranOnMain}});
        }
    } delegate;
    InProcessWatchSession session;
    session.setDelegate(&delegate);

    const std::optional<QVariantMap> reply = session.deliverFromWatchAndWait({});
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->value("main").toBool());
}
