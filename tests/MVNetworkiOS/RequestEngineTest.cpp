/*
 * Checks how requests are built, sent, reported and logged when no token refresh comes into play.
 * Requests leave through the request class or directly through its method object, and the checks
 * compare what the service recorded with what the callbacks received. Parameters, headers from
 * three levels, requests that cannot be built and requests supplied whole by the caller are
 * covered. For the log test, ConsoleCapture takes over Qt's process-wide message handler for as
 * long as it lives.
 */
#include "MVNetworkiOS/03MethodImp/HTTPClientNetworkMethodImplement.h"
#include "tests/MVNetworkiOS/MVNetworkTestSupport.h"

#include "platform/codec/Json.h"
#include "platform/network/NetworkErrors.h"

#include <QMutex>

namespace {

using namespace mvnetwork;
using kova::test::ok;
using kova::test::waitUntil;

class RequestEngineTest : public kova::test::NetworkLibraryTest
{
};

// `inQuery` tells whether the parameters are expected in the URL or in a JSON body; `method` also
// serves as the test's name suffix.
struct MethodCase
{
    const char *method;
    bool inQuery;

    friend void PrintTo(const MethodCase &value, std::ostream *os) { *os << value.method; }
};

class ParameterPlacementTest : public kova::test::NetworkLibraryTest, public ::testing::WithParamInterface<MethodCase>
{
};

TEST_P(ParameterPlacementTest, GetAndHeadUseTheQueryEveryOtherMethodAJsonBody)
{
    const QString method = QString::fromLatin1(GetParam().method);
    service.enqueue(method, QStringLiteral("/api/p"), ok());
    const QVariantMap parameters{{QStringLiteral("appName"), QStringLiteral("kova")}, {QStringLiteral("apiVersion"), 3}};
    // Set by success and failure alike: the test judges the request that was sent, not its
    // outcome.
    bool done = false;
    helper->networkMethod()->doHttpByMethod(
        method, service.baseUrl() + QStringLiteral("/api/p"), 30, {}, parameters, nullptr, nullptr,
        [&done](const MVTask &, const QVariant &) { done = true; },
        [&done](const MVTask &, const platform::Error &) { done = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&done] { return done; }));
    ASSERT_EQ(service.requestCount(), 1);
    const kova::test::RecordedRequest seen = service.requests().at(0);
    EXPECT_EQ(seen.method, method);
    if (GetParam().inQuery) {
        EXPECT_EQ(seen.queryValue(QStringLiteral("appName")), QStringLiteral("kova"));
        // A query holds text, so the number 3 arrives as "3"; the JSON body below keeps it a
        // number.
        EXPECT_EQ(seen.queryValue(QStringLiteral("apiVersion")), QStringLiteral("3"));
        EXPECT_TRUE(seen.body.isEmpty());
    } else {
        EXPECT_TRUE(seen.query.isEmpty());
        EXPECT_EQ(seen.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        // Compared after parsing, so the order of keys and the spacing do not matter. A body that
        // is not JSON becomes an empty QVariant and fails the comparison.
        EXPECT_EQ(platform::Json::parse(seen.body).value_or(QVariant()), QVariant(parameters));
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ParameterPlacementTest,
                         ::testing::Values(MethodCase{"GET", true}, MethodCase{"HEAD", true},
                                           MethodCase{"POST", false}, MethodCase{"PUT", false},
                                           MethodCase{"DELETE", false}),
                         [](const auto &info) { return std::string(info.param.method); });

// X-Both is set on all three levels, so its value at the service shows which level won; X-Default
// and X-Common show that headers without a rival are kept.
TEST_F(RequestEngineTest, PerCallHeadersBeatCommonOnesWhichBeatDefaults)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/h"), ok());
    helper->networkMethod()->setupHeader({{QStringLiteral("X-Default"), QStringLiteral("1")},
                                          {QStringLiteral("X-Both"), QStringLiteral("default")}});
    source->commonHeader.insert(QStringLiteral("X-Both"), QStringLiteral("common"));
    source->commonHeader.insert(QStringLiteral("X-Common"), QStringLiteral("c"));

    // Written in lower case on purpose: header names match regardless of case, so "x-both" has to
    // replace "X-Both" instead of joining it. The result is "call"; the next request, without
    // per-call headers, gets "common".
    helper->httpGet(QStringLiteral("/api/h"), 0, {{QStringLiteral("x-both"), QStringLiteral("call")}}, {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    helper->httpGet(QStringLiteral("/api/h"), {}, onSuccess(), onFailure());
    // The result is not reset between the requests, so the count is awaited; waitForResult() would
    // return at once.
    ASSERT_TRUE(waitUntil([this] { return result->calls() == 2; }));
    // A method object used for the first time installs fresh serializers.
    mvnetwork::MVBaseHTTPJsonNetworkHelper another;
    another.httpGet(QStringLiteral("/api/h"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitUntil([this] { return result->calls() == 3; }));

    const auto seen = service.requests();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].header(QStringLiteral("X-Both")), QStringLiteral("call"));
    EXPECT_EQ(seen[0].header(QStringLiteral("X-Default")), QStringLiteral("1"));
    EXPECT_EQ(seen[0].header(QStringLiteral("X-Common")), QStringLiteral("c"));
    EXPECT_EQ(seen[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer old"));
    EXPECT_EQ(seen[1].header(QStringLiteral("X-Both")), QStringLiteral("common"));
    EXPECT_EQ(seen[1].header(QStringLiteral("X-Default")), QStringLiteral("1"));
    // The defaults given to the first helper's method object do not show up in a request of
    // `another`, whereas the source's common headers do.
    EXPECT_TRUE(seen[2].header(QStringLiteral("X-Default")).isEmpty());
    EXPECT_EQ(seen[2].header(QStringLiteral("X-Both")), QStringLiteral("common"));
}

TEST_F(RequestEngineTest, CredentialsCannotBecomeDefaultHeaders)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/x"), ok());
    // Authorization must be dropped from the defaults, in this spelling too, while Accept-Language
    // from the same call is kept.
    helper->networkMethod()->setupHeader({{QStringLiteral("authorization"), QStringLiteral("Bearer everywhere")},
                                          {QStringLiteral("Accept-Language"), QStringLiteral("en")}});
    // Without the source's own Authorization header, one seen at the service could come only from
    // the defaults.
    source->commonHeader.clear();
    helper->httpGet(QStringLiteral("/x"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(service.requests().at(0).header(QStringLiteral("Authorization")).isEmpty());
    EXPECT_EQ(service.requests().at(0).header(QStringLiteral("Accept-Language")), QStringLiteral("en"));
}

TEST_F(RequestEngineTest, AnswersReachTheCallerOnceWithTheirStatus)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/ok"), ok({{QStringLiteral("results"), QVariantList{1, 2}}}));
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/api/missing"), kova::test::ScriptedAnswer::json(QVariantMap{}, 404));

    helper->httpGet(QStringLiteral("/api/ok"), {}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    kova::test::drainEvents();
    EXPECT_EQ(result->successes, 1);
    EXPECT_EQ(result->failures, 0);
    EXPECT_TRUE(result->onMainThread);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->object.toMap().value(QStringLiteral("results")), QVariant(QVariantList{1, 2}));

    *result = {};
    // The result was reset just above, so the wait and the count of 1 belong to this request. A
    // POST failure also hands over the response, which lets the caller look at the 404 answer
    // itself.
    helper->httpPost(QStringLiteral("/api/missing"), QVariantMap{{QStringLiteral("a"), 1}}, onSuccess(), onPostFailure());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->failures, 1);
    EXPECT_EQ(result->status, 404);
    ASSERT_TRUE(result->response);
    EXPECT_EQ(result->response->statusCode, 404);
    EXPECT_EQ(result->error->code, platform::NetworkErrors::UnacceptableStatusCode);
}

TEST_F(RequestEngineTest, AnUnbuildableRequestFailsLaterOnTheMainThreadWithoutTask)
{
    // Raw bytes have no JSON form, so no body can be made, no task starts and the returned key is
    // empty.
    const QString key = helper->httpPost(QStringLiteral("/api/x"), QVariantMap{{QStringLiteral("raw"), QByteArray("bytes")}},
                                         onSuccess(), onPostFailure());
    EXPECT_TRUE(key.isEmpty());
    // Checked before events are processed again: the caller has its return value before the
    // failure callback runs.
    EXPECT_EQ(result->calls(), 0); // not inline
    ASSERT_TRUE(waitForResult());
    EXPECT_TRUE(result->onMainThread);
    // 0 shows that the callback ran without an HTTP answer; an untouched result would still say
    // -1.
    EXPECT_EQ(result->status, 0);
    EXPECT_FALSE(result->response);
    EXPECT_EQ(result->error->code, platform::NetworkErrors::InvalidParameters);
    EXPECT_EQ(service.requestCount(), 0);

    // The method object itself: failure(none, error).
    bool withoutTask = false;
    // An empty URL gives a null task both as return value and in the callback, so a failure
    // handler must not use the task unchecked.
    EXPECT_FALSE(helper->networkMethod()->doGet(QString(), 30, {}, {}, nullptr, nullptr,
                                                [&withoutTask](const MVTask &task, const platform::Error &error) {
                                                    withoutTask = !task && error.code == platform::NetworkErrors::BadUrl;
                                                },
                                                nullptr));
    ASSERT_TRUE(waitUntil([&withoutTask] { return withoutTask; }));
}

// The common headers, the JSON encoding and the method rules are bypassed: the source has an
// Authorization header, yet it must not be added here.
TEST_F(RequestEngineTest, ARequestBuiltByTheCallerIsSentAsItIs)
{
    service.enqueue(QStringLiteral("PATCH"), QStringLiteral("/api/own"), ok({{QStringLiteral("done"), 1}}));
    platform::HttpRequest request;
    request.method = QStringLiteral("PATCH");
    request.url = QUrl(service.baseUrl() + QStringLiteral("/api/own"));
    request.body = "exact bytes";
    // Value first, then header name.
    request.setValue(QStringLiteral("text/plain"), QStringLiteral("Content-Type"));
    const QString key = helper->httpByRequest(request, nullptr, nullptr, onSuccess(), onFailure());
    EXPECT_FALSE(key.isEmpty());
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->object.toMap().value(QStringLiteral("done")), QVariant(1));
    const kova::test::RecordedRequest seen = service.requests().at(0);
    EXPECT_EQ(seen.body, QByteArray("exact bytes"));
    EXPECT_EQ(seen.header(QStringLiteral("Content-Type")), QStringLiteral("text/plain"));
    EXPECT_TRUE(seen.header(QStringLiteral("Authorization")).isEmpty()); // nothing added
    // The key returned above was valid while the request ran; its entry is gone once the answer
    // has been delivered.
    EXPECT_TRUE(helper->taskDic()->allKeys().isEmpty());
}

// Collects console lines while alive.
class ConsoleCapture
{
public:
    // Qt takes a plain function as handler, so it finds the object through s_self, which is
    // therefore set before the handler is installed. There is room for one capture at a time.
    // Messages caught meanwhile are not passed on to the previous handler.
    ConsoleCapture() { s_self = this, s_previous = qInstallMessageHandler(&ConsoleCapture::handle); }
    // In reverse order: the previous handler is back in place before s_self becomes null.
    ~ConsoleCapture() { qInstallMessageHandler(s_previous), s_self = nullptr; }

    QStringList lines(const char *category) const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines.value(QString::fromLatin1(category));
    }
    // Lines keep their order within a category, but the order of the categories is unspecified, so
    // this suits searching, not comparing.
    QString everything() const
    {
        QMutexLocker lock(&m_mutex);
        QStringList all;
        for (const QStringList &lines : m_lines)
            all += lines;
        return all.join(u'\n');
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // Messages can be logged from any thread, so writing and reading share the mutex.
        QMutexLocker lock(&s_self->m_mutex);
        // A message may have no category name; it is then filed under the empty one.
        s_self->m_lines[QString::fromLatin1(context.category ? context.category : "")] << message;
    }

    static inline ConsoleCapture *s_self = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    // Mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    QHash<QString, QStringList> m_lines;
};

TEST_F(RequestEngineTest, TheLogNamesMethodUrlAndTimeoutButNoSecret)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/api/log"), ok());
    // The three secrets sit in different places: a common header, a per-call header and a query
    // parameter.
    source->commonHeader = {{QStringLiteral("Authorization"), QStringLiteral("Bearer s3cret-token")}};
    ConsoleCapture console;
    // The 0 passed as time-out falls back to the shared setting, which is why the log line below
    // says 30.
    helper->httpGet(QStringLiteral("/api/log"), 0, {{QStringLiteral("X-Api-Key"), QStringLiteral("k3y-value")}},
                    QVariantMap{{QStringLiteral("password"), QStringLiteral("p4ssword")}}, onSuccess(), onFailure());
    ASSERT_TRUE(waitForResult());
    // GET parameters travel in the query, so the URL has to be logged without it; otherwise the
    // password would appear here.
    EXPECT_EQ(console.lines("kova.mvnetwork"),
              (QStringList{QStringLiteral("[GET] %1/api/log").arg(service.baseUrl()), QStringLiteral("[timeout] 30")}));
    // Searches the lines of all categories, so a secret logged by another layer during the request
    // fails the test as well.
    for (const char *secret : {"s3cret-token", "k3y-value", "p4ssword"})
        EXPECT_FALSE(console.everything().contains(QLatin1String(secret))) << secret;
}

} // namespace
