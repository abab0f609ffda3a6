/*
 * Checks what becomes of a request answered 401: whether the source is asked for a fresh token,
 * whether the request goes out again, and which task, status and error reach the caller. Answers
 * are enqueued before sending, and the checks then read the service's recorded requests next to
 * the source's refresh count. Tests about statuses go through the request class; those about tasks
 * call its method object directly. Two parametrized suites cover URLs excluded from refreshing and
 * credentials that change while a request is under way.
 */
#include "tests/MVNetworkiOS/MVNetworkTestSupport.h"

#include "platform/network/NetworkErrors.h"

#include <QTcpServer>

namespace {

using namespace mvnetwork;
using kova::test::FakeSource;
using kova::test::ok;
using kova::test::unauthorized;
using kova::test::waitUntil;

// Adds a way to post past the request class, for tests that compare tasks.
class RefreshTest : public kova::test::NetworkLibraryTest
{
protected:
    // Calls the method object directly, to see which task each callback gets.
    struct TaskResult
    {
        // The task doPost() gave back; the two below are the ones passed to the callbacks, which
        // differ from it once a retry has taken over.
        MVTask returned;
        MVTask succeeded;
        MVTask failed;
        std::optional<platform::Error> error;
        bool onMainThread = false;
        // The error is looked at too, because a failure may come with a null task.
        bool done() const { return succeeded || failed || error; }
    };

    // Passes URL, time-out and headers itself, since the request class that would supply them is
    // bypassed. A null `refresh` means a 401 is not followed by a refresh. The callbacks co-own
    // the returned result.
    std::shared_ptr<TaskResult> postThroughMethodObject(const QString &path, MVRefreshToken refresh)
    {
        auto r = std::make_shared<TaskResult>();
        r->returned = helper->networkMethod()->doPost(
            service.baseUrl() + path, 30, source->commonHeader, QVariantMap{{QStringLiteral("n"), 1}}, nullptr,
            [r](const MVTask &task, const QVariant &) {
                r->succeeded = task;
                r->onMainThread = platform::Dispatch::isMainThread();
            },
            [r](const MVTask &task, const platform::Error &error) {
                r->failed = task;
                r->error = error;
                r->onMainThread = platform::Dispatch::isMainThread();
            },
            std::move(refresh));
        return r;
    }
};

TEST_F(RefreshTest, A401RefreshesOnceAndRetriesTheSameRequestWithTheNewToken)
{
    // Answers for the same method and path are used in order: the first request gets the 401, the
    // retry the 200.
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"), unauthorized());
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"), ok({{QStringLiteral("second"), true}}));

    helper->httpPost(QStringLiteral("/api/p"), QVariantMap{{QStringLiteral("appName"), QStringLiteral("kova")}},
                     onSuccess(), onPostFailure());
    ASSERT_TRUE(waitForResult());
    // Gives a surplus callback the chance to arrive, so that the counts below prove exactly one
    // success and no failure.
    kova::test::drainEvents();
    EXPECT_EQ(result->successes, 1);
    EXPECT_EQ(result->failures, 0);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->object.toMap().value(QStringLiteral("second")), QVariant(true));
    EXPECT_EQ(source->refreshCalls, 1);

    const auto seen = service.requests();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer old"));
    EXPECT_EQ(seen[1].header(QStringLiteral("Authorization")), QStringLiteral("Bearer fresh"));
    // The retry differs in its Authorization header; body and method must survive the refresh
    // unchanged.
    EXPECT_EQ(seen[1].body, seen[0].body);
    EXPECT_EQ(seen[1].method, QStringLiteral("POST"));

    // The source was handed the request as it was sent.
    const platform::HttpRequest handed = source->refreshRequests.at(0);
    EXPECT_EQ(handed.value(QStringLiteral("Authorization")), QStringLiteral("Bearer old"));
    EXPECT_EQ(handed.body, seen[0].body);
    // The 30 seconds set in SetUp() travel with the request, so a retry built from it keeps the
    // time-out.
    EXPECT_EQ(handed.timeoutInterval, 30.0);
}

// A retry is a new task. The first one, which the caller holds, leads to it through replacement(),
// so the caller can still reach the request that is actually running.
TEST_F(RefreshTest, TheRetryTaskCarriesTheSuccess)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"), unauthorized());
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"), ok());
    const auto r = postThroughMethodObject(QStringLiteral("/api/p"), source);
    ASSERT_TRUE(waitUntil([r] { return r->done(); }));
    ASSERT_TRUE(r->succeeded);
    EXPECT_NE(r->succeeded, r->returned);
    EXPECT_EQ(r->returned->replacement(), r->succeeded);
}

TEST_F(RefreshTest, ASecond401FailsWithTheRetryTaskAndNoSecondRefresh)
{
    // One enqueued 401 answers both the request and its retry.
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"), unauthorized());
    const auto r = postThroughMethodObject(QStringLiteral("/api/p"), source);
    ASSERT_TRUE(waitUntil([r] { return r->done(); }));
    // Lets a second refresh or a third request show itself before counting. Without the limit of
    // one retry, a server that keeps answering 401 would be asked endlessly.
    kova::test::drainEvents();
    EXPECT_EQ(source->refreshCalls, 1);
    EXPECT_EQ(service.requestCount(), 2);
    ASSERT_TRUE(r->failed);
    EXPECT_EQ(r->failed, r->returned->replacement());
    EXPECT_EQ(r->failed->response()->statusCode, 401);
}

TEST_F(RefreshTest, ARefreshFailureReachesTheCallerWithTheFirstTask)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"), unauthorized());
    source->mode = FakeSource::Refresh::Fail;
    const auto r = postThroughMethodObject(QStringLiteral("/api/p"), source);
    ASSERT_TRUE(waitUntil([r] { return r->done(); }));
    // Nothing was sent again, so there is no replacement and the failure carries the very task
    // doPost() returned.
    EXPECT_EQ(r->failed, r->returned);
    EXPECT_EQ(r->error, source->refreshError);
    EXPECT_EQ(service.requestCount(), 1);

    // Through the request class: POST failure shape with the first answer.
    helper->httpPost(QStringLiteral("/api/p"), {}, onSuccess(), onPostFailure());
    ASSERT_TRUE(waitForResult());
    // Status and response come from the 401 answer, while the error is the one the source gave for
    // the refresh, not one made from the status.
    EXPECT_EQ(result->status, 401);
    ASSERT_TRUE(result->response);
    EXPECT_EQ(result->response->statusCode, 401);
    EXPECT_EQ(result->error, source->refreshError);
    // The finished request must also leave the helper's task table when it ends through a failed
    // refresh.
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());
}

TEST_F(RefreshTest, ARefreshAnsweredOnAnotherThreadStillCallsBackOnTheMainThread)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/g"), unauthorized());
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/g"), ok());
    // The source calls success from a second thread here; the library has to bring the outcome
    // back to the main thread itself.
    source->mode = FakeSource::Refresh::SucceedOnWorkerThread;
    helper->httpGet(QStringLiteral("/api/g"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->successes, 1);
    EXPECT_TRUE(result->onMainThread);

    *result = {};
    // The source now holds "Bearer fresh" and this request is sent with it, so its 401 concerns
    // the current credential and leads to a refresh, not to a plain retry.
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/f"), unauthorized());
    source->mode = FakeSource::Refresh::Hold;
    helper->httpGet(QStringLiteral("/api/f"), {}, onSuccess(), onFailure());
    // Until the 401 has arrived and the refresh was asked for, there is no held answer to run.
    ASSERT_TRUE(waitUntil([this] { return bool(source->heldAnswer); }));
    source->mode = FakeSource::Refresh::Fail; // the held answer now reports a failure
    std::thread(source->heldAnswer).join();
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->failures, 1);
    EXPECT_TRUE(result->onMainThread);
}

// One 401 for `path` with the given exclusions, and the number of refreshes it may start.
struct ExclusionCase
{
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    QStringList excluded;
    const char *path;
    int refreshes;

    friend void PrintTo(const ExclusionCase &value, std::ostream *os) { *os << value.name; }
};

class ExclusionTest : public kova::test::NetworkLibraryTest, public ::testing::WithParamInterface<ExclusionCase>
{
};

// The caller sees a 401 failure whether or not a refresh was tried, since the refresh fails with
// the first answer's status. The refresh count is what tells the cases apart.
TEST_P(ExclusionTest, ExcludedFragmentsOfTheAnsweringUrlStartNoRefresh)
{
    const QString path = QString::fromLatin1(GetParam().path);
    service.enqueue(QStringLiteral("GET"), path, unauthorized());
    source->excluded = GetParam().excluded;
    source->mode = FakeSource::Refresh::Fail; // one request either way
    helper->httpGet(path, {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(source->refreshCalls, GetParam().refreshes);
    EXPECT_EQ(result->failures, 1);
    EXPECT_EQ(result->status, 401);
}

// An empty fragment is contained in any URL, so it has to be ignored or it would switch refreshing
// off altogether. "/auth" occurs in "/auth/login" and gives 0 refreshes; "/AUTH" does not, because
// case counts, and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Fragments, ExclusionTest,
    ::testing::Values(ExclusionCase{"NothingExcluded", {}, "/api/x", 1},
                      ExclusionCase{"OnlyAnEmptyFragment", {QString()}, "/api/x", 1},
                      ExclusionCase{"ExcludedPath", {QString(), QStringLiteral("/auth")}, "/auth/login", 0},
                      ExclusionCase{"OtherPath", {QString(), QStringLiteral("/auth")}, "/api/x", 1},
                      ExclusionCase{"CaseMatters", {QStringLiteral("/AUTH")}, "/auth/login", 1}),
    [](const auto &info) { return std::string(info.param.name); });

// A request is answered 401 after the credential it was sent with has been
// replaced (another request's refresh finished meanwhile): it goes once more
// with the current credential and starts no refresh of its own. A request
// whose credential is still the current one, or a user signed out
// meanwhile, goes through the refresh as before.
struct StaleCredentialCase
{
    const char *name;
    const char *authorizationAtAnswer;   // empty: signed out meanwhile
    // What the second request is answered with, and so the status the caller ends up with.
    int retryStatus;
    int refreshes;
    // The Authorization header expected on the second request.
    const char *retryAuthorization;

    friend void PrintTo(const StaleCredentialCase &value, std::ostream *os) { *os << value.name; }
};

class StaleCredentialTest : public kova::test::NetworkLibraryTest,
                            public ::testing::WithParamInterface<StaleCredentialCase>
{
};

TEST_P(StaleCredentialTest, A401ForAReplacedCredentialIsRetriedWithTheCurrentOne)
{
    const StaleCredentialCase &c = GetParam();
    // Held back so that the credential can change while the request is under way.
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"), held(unauthorized()));
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"),
                    c.retryStatus == 200 ? ok({{QStringLiteral("second"), true}}) : unauthorized());

    helper->httpPost(QStringLiteral("/api/p"), QVariantMap{{QStringLiteral("n"), 1}}, onSuccess(), onPostFailure());
    // The request must have reached the service with "Bearer old" before the source's header
    // changes; otherwise it could go out with the new one and nothing would be stale.
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 1; }));
    // An empty string stands for signed out: the common headers are cleared and no credential is
    // left to compare with.
    if (*c.authorizationAtAnswer)
        source->commonHeader.insert(QStringLiteral("Authorization"), QString::fromLatin1(c.authorizationAtAnswer));
    else
        source->commonHeader.clear();
    service.releaseHeld();
    ASSERT_TRUE(waitForResult());
    kova::test::drainEvents();

    EXPECT_EQ(source->refreshCalls, c.refreshes);
    EXPECT_EQ(result->calls(), 1);
    EXPECT_EQ(result->status, c.retryStatus);
    const auto seen = service.requests();
    ASSERT_EQ(seen.size(), 2);   // sent once more, never a third time
    EXPECT_EQ(seen[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer old"));
    EXPECT_EQ(seen[1].header(QStringLiteral("Authorization")), QString::fromLatin1(c.retryAuthorization));
    EXPECT_EQ(seen[1].body, seen[0].body);
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());
}

// All rows are sent with "Bearer old". If the source holds "Bearer newer" when the 401 comes, the
// request is repeated with that and no refresh; a 401 on the repeat is final, still with 0
// refreshes. With "Bearer old" unchanged, or no header at all, one refresh runs and the repeat
// carries "Bearer fresh".
INSTANTIATE_TEST_SUITE_P(
    Credentials, StaleCredentialTest,
    ::testing::Values(StaleCredentialCase{"ReplacedRetriedWithoutRefresh", "Bearer newer", 200, 0, "Bearer newer"},
                      StaleCredentialCase{"ReplacedRetriedOnlyOnce", "Bearer newer", 401, 0, "Bearer newer"},
                      StaleCredentialCase{"UnchangedRefreshes", "Bearer old", 200, 1, "Bearer fresh"},
                      StaleCredentialCase{"SignedOutMeanwhileRefreshes", "", 200, 1, "Bearer fresh"}),
    [](const auto &info) { return std::string(info.param.name); });

// The source is still registered in the settings, yet it is not asked: for a direct call, the
// refresh argument decides.
TEST_F(RefreshTest, WithoutRefreshInterfaceA401FailsAtOnce)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/p"), unauthorized());
    const auto r = postThroughMethodObject(QStringLiteral("/api/p"), nullptr);
    ASSERT_TRUE(waitUntil([r] { return r->done(); }));
    EXPECT_EQ(r->failed, r->returned);
    EXPECT_EQ(source->refreshCalls, 0);
}

TEST_F(RefreshTest, ATransportFailureNeverRefreshes)
{
    // Listening lets the system pick a free port; closing it again leaves an address where
    // connections are refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    // The source is asked for its base URL when the request is made, so changing it after SetUp()
    // is enough.
    source->baseUrl = QStringLiteral("https://127.0.0.1:%1").arg(port);
    helper->httpGet(QStringLiteral("/api/x"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    // No HTTP answer came, hence 0 instead of a status code, and no 401 that could lead to a
    // refresh.
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(result->error->code, platform::NetworkErrors::CannotConnectToHost);
    EXPECT_EQ(source->refreshCalls, 0);
}

} // namespace
