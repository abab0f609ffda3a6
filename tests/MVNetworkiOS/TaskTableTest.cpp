/*
 * Follows the entry of a request in the helper's task table from start to finish, through a retry
 * after a 401 and through cancellation at different moments. The key returned at the start must
 * stay valid for the whole request, even when a second task takes over, and the entry must be gone
 * by the time the callback runs. Answers and refreshes can be held back, which lets a test stop a
 * request at a known point, inspect the table and then let it go on.
 */
#include "tests/MVNetworkiOS/MVNetworkTestSupport.h"

#include "platform/network/NetworkErrors.h"

namespace {

using namespace mvnetwork;
using kova::test::FakeSource;
using kova::test::ok;
using kova::test::unauthorized;
using kova::test::waitUntil;

class TaskTableTest : public kova::test::NetworkLibraryTest
{
protected:
    // False as long as no error has been reported, so it also proves that a failure arrived.
    bool isCancelled() const { return result->error && platform::NetworkErrors::isCancelled(*result->error); }
};

TEST_F(TaskTableTest, AFinishedRequestHasLeftTheTableWhenItsCallbackRuns)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/a"), ok());
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/b"), kova::test::ScriptedAnswer::json(QVariantMap{}, 500));
    QString key;
    bool keyGoneInCallback = false;
    const auto table = helper->taskDic();
    // The lambda reads key by reference because its value exists only once httpGet has returned.
    // This works since the callback runs later, while the test waits for events.
    key = helper->httpGet(QStringLiteral("/a"), {}, [&](qint64, const QVariant &) { keyGoneInCallback = !table->objectForKey(key); ++result->successes; }, onFailure());
    EXPECT_FALSE(key.isEmpty());
    EXPECT_TRUE(table->objectForKey(key));
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(keyGoneInCallback);

    helper->httpGet(QStringLiteral("/b"), {}, onSuccess(), onFailure());
    // The result still holds the success of the first request, so the wait looks for the failure
    // itself.
    ASSERT_TRUE(waitUntil([this] { return result->failures == 1; }));
    EXPECT_TRUE(table->allKeys().isEmpty());
}

TEST_F(TaskTableTest, ARetriedRequestKeepsOneEntryUnderItsKey)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/r"), unauthorized());
    // Holding the second answer keeps the retry open while the table is examined.
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/r"), held(ok()));
    const QString key = helper->httpGet(QStringLiteral("/r"), {}, onSuccess(), onFailure());
    const MVTask first = helper->taskDic()->objectForKey(key);
    ASSERT_TRUE(first);
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 2; }));

    EXPECT_EQ(helper->taskDic()->allKeys(), QList<QString>{key});
    const MVTask retry = helper->taskDic()->objectForKey(key);
    // The entry now points to a new task under the old key, and the first task links to it through
    // replacement().
    EXPECT_NE(retry, first);
    EXPECT_EQ(retry, first->replacement());

    service.releaseHeld();
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->successes, 1);
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());
}

TEST_F(TaskTableTest, CancelByKeyBeforeARetry)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/slow"), held(ok()));
    const QString key = helper->httpGet(QStringLiteral("/slow"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 1; }));
    EXPECT_TRUE(helper->cancelByTaskId(key));
    EXPECT_EQ(result->calls(), 0); // never from inside cancel
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(isCancelled());
    EXPECT_EQ(result->status, 0);
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());
    // The entry has gone, so cancelling a second time finds nothing.
    EXPECT_FALSE(helper->cancelByTaskId(key));
}

TEST_F(TaskTableTest, CancelByKeyAfterARetryStopsTheRetry)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/r"), unauthorized());
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/r"), held(ok()));
    const QString key = helper->httpGet(QStringLiteral("/r"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 2; }));
    // The first task has already been answered, so the old key must lead to the retry that is now
    // waiting.
    EXPECT_TRUE(helper->cancelByTaskId(key));
    ASSERT_TRUE(waitForResult());
    // The answer is let go only after the cancellation; it must not add a second callback to the
    // one already counted.
    service.releaseHeld();
    kova::test::drainEvents();
    EXPECT_EQ(result->calls(), 1);
    EXPECT_TRUE(isCancelled());
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());
}

TEST_F(TaskTableTest, CancelWhileTheRefreshRunsSendsNoRetry)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/r"), unauthorized());
    source->mode = FakeSource::Refresh::Hold;
    const QString key = helper->httpGet(QStringLiteral("/r"), {}, onSuccess(), onFailure());
    // The held answer appears once the refresh has been asked for. At this point the 401 is in and
    // no retry has been sent, so no request is under way on the server.
    ASSERT_TRUE(waitUntil([this] { return bool(source->heldAnswer); }));
    EXPECT_TRUE(helper->cancelByTaskId(key));
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());

    source->heldAnswer(); // the refresh succeeds after all
    ASSERT_TRUE(waitForResult());
    kova::test::drainEvents();
    EXPECT_EQ(result->calls(), 1);
    EXPECT_TRUE(isCancelled());
    // The successful refresh finds the request cancelled, so the server has seen only the first
    // attempt.
    EXPECT_EQ(service.requestCount(), 1);
}

TEST_F(TaskTableTest, CancelAllStopsEveryRequest)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/slow"), held(ok()));
    helper->httpGet(QStringLiteral("/slow"), {}, onSuccess(), onFailure());
    helper->httpGet(QStringLiteral("/slow"), {}, onSuccess(), onFailure());
    // Two requests for the same path get separate keys, so neither replaces the other.
    EXPECT_EQ(helper->taskDic()->allKeys().size(), 2);
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 2; }));
    helper->cancelAll();
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());
    ASSERT_TRUE(waitUntil([this] { return result->failures == 2; }));
    // Looks only at the error stored last; the wait above is what covers both failures.
    EXPECT_TRUE(isCancelled());
}

} // namespace
