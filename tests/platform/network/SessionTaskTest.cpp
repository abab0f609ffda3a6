/*
 * Drives HTTP tasks against a local TLS service with scripted answers and checks the life of a
 * task from suspended to completed, cancelled or failed. Most tests enqueue an answer, run a
 * request and read the outcome that the completion handler filled in; a test that runs several
 * requests resets this outcome in between. The request count at the service shows what really went
 * out, which matters for trust, redirects and resending. Time-outs run on a manual clock, while
 * waits for the network use the event loop and real time.
 */
#include "platform/dispatch/ManualClock.h"
#include "platform/network/NetworkAccess.h"
#include "platform/network/NetworkErrors.h"
#include "tests/platform/network/SessionTestFixture.h"

#include <QTcpServer>

namespace {

using namespace platform;
using kova::test::LocalService;
using kova::test::ScriptedAnswer;
using kova::test::waitUntil;

class SessionTaskTest : public kova::test::SessionTest
{
};

TEST_F(SessionTaskTest, DataTaskDeliversTheParsedAnswerOnceOnTheMainThread)
{
    ScriptedAnswer answer = ScriptedAnswer::json(QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}});
    answer.headers.insert(QStringLiteral("X-Reply"), QStringLiteral("1"));
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/a"), answer);

    // A new task is suspended and sends nothing until resume; the checks before that call hold it
    // to this.
    HttpTaskPtr task = session->dataTask(request(QStringLiteral("GET"), QStringLiteral("/a")), nullptr, nullptr, record());
    EXPECT_EQ(task->state(), HttpTask::State::Suspended);
    EXPECT_EQ(service.requestCount(), 0);
    task->resume();
    ASSERT_TRUE(waitUntil([this] { return outcome->calls > 0; }));
    // Gives a wrongly repeated completion the chance to arrive before the calls are counted.
    kova::test::drainEvents();

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_EQ(outcome->task, task);
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(outcome->object.toMap().value(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    ASSERT_TRUE(outcome->response);
    EXPECT_EQ(outcome->response->statusCode, 200);
    EXPECT_EQ(outcome->response->url, QUrl(service.baseUrl() + QStringLiteral("/a")));
    EXPECT_EQ(outcome->response->value(QStringLiteral("x-reply")), QStringLiteral("1"));
    EXPECT_EQ(task->state(), HttpTask::State::Completed);
    EXPECT_EQ(task->response(), outcome->response);

    // This task is never resumed; it exists to show that identifiers grow from one task to the
    // next within a session.
    const HttpTaskPtr next = session->dataTask(request(QStringLiteral("GET"), QStringLiteral("/a")), nullptr, nullptr, {});
    EXPECT_GT(next->taskIdentifier(), task->taskIdentifier());
}

// An answer that reaches the client but must be turned into an error, with the code and the HTTP
// status expected from it.
struct RejectedAnswer
{
    const char *name;
    ScriptedAnswer answer;
    int code;
    int status;

    // Keeps GoogleTest from printing the scripted answer byte by byte when a case fails.
    friend void PrintTo(const RejectedAnswer &value, std::ostream *os) { *os << value.name; }
};

class RejectedAnswerTest : public kova::test::SessionTest, public ::testing::WithParamInterface<RejectedAnswer>
{
};

TEST_P(RejectedAnswerTest, FailsWithAnErrorThatStillCarriesTheResponse)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/r"), GetParam().answer);
    run(request(QStringLiteral("GET"), QStringLiteral("/r")));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, NetworkErrors::kResponseSerializationErrorDomain);
    EXPECT_EQ(outcome->error->code, GetParam().code);
    // The status is available twice, in the error's userInfo and in the response itself, and the
    // two must agree.
    EXPECT_EQ(outcome->error->userInfo.value(QStringLiteral("statusCode")).toInt(), GetParam().status);
    ASSERT_TRUE(outcome->response);
    EXPECT_EQ(outcome->response->statusCode, GetParam().status);
}

// The last case has status 200 and fails for its content, which separates the content check from
// the status check.
INSTANTIATE_TEST_SUITE_P(
    Answers, RejectedAnswerTest,
    ::testing::Values(
        RejectedAnswer{"NotFound", ScriptedAnswer::json(QVariantMap{}, 404), NetworkErrors::UnacceptableStatusCode, 404},
        RejectedAnswer{"BadRequest", ScriptedAnswer::json(QVariantMap{}, 400), NetworkErrors::UnacceptableStatusCode, 400},
        RejectedAnswer{"Unauthorized", ScriptedAnswer::json(QVariantMap{}, 401), NetworkErrors::UnacceptableStatusCode, 401},
        RejectedAnswer{"ServerError", ScriptedAnswer::text("oops", 500), NetworkErrors::UnacceptableStatusCode, 500},
        RejectedAnswer{"NotJson", ScriptedAnswer::text("<html/>", 200, QStringLiteral("text/html")), NetworkErrors::NotJson, 200}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SessionTaskTest, AServerSignedByAnUnknownCaIsRefusedBeforeAnyRequest)
{
    LocalService stranger; // its own CA, which nobody trusts
    // Built by hand because the fixture's request() points at the trusted service.
    HttpRequest toStranger;
    toStranger.url = QUrl(stranger.baseUrl() + QStringLiteral("/a"));
    run(toStranger);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, NetworkErrors::kUrlErrorDomain);
    EXPECT_EQ(outcome->error->code, NetworkErrors::ServerCertificateUntrusted);
    EXPECT_FALSE(outcome->response);
    // The connection fails during the TLS handshake, so no path or header has reached the
    // stranger.
    EXPECT_EQ(stranger.requestCount(), 0);
}

TEST_F(SessionTaskTest, TheTrustHookCanOnlyRefuseAServer)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/a"), ScriptedAnswer::json(QVariantMap{}));
    ServerTrustChallenge seen;
    // Refuses a server whose certificate is otherwise accepted. The error is
    // SecureConnectionFailed, which tells a refusal by the hook from the
    // ServerCertificateUntrusted of an unknown CA.
    session->setServerTrustHook([&seen](const ServerTrustChallenge &challenge) {
        seen = challenge;
        return false;
    });
    run(request(QStringLiteral("GET"), QStringLiteral("/a")));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, NetworkErrors::SecureConnectionFailed);
    EXPECT_FALSE(outcome->object.isValid());
    EXPECT_EQ(seen.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(seen.port, service.port());
    EXPECT_FALSE(seen.peerCertificateChain.isEmpty());

    // Accepting changes nothing about an unknown CA.
    LocalService stranger;
    // The hook now accepts, yet the result has to be the same as without a hook: it is a further
    // condition and does not replace the certificate check.
    session->setServerTrustHook([](const ServerTrustChallenge &) { return true; });
    *outcome = {};
    HttpRequest toStranger;
    toStranger.url = QUrl(stranger.baseUrl() + QStringLiteral("/a"));
    run(toStranger);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, NetworkErrors::ServerCertificateUntrusted);
}

TEST_F(SessionTaskTest, RequestsWithCredentialsFollowRedirectsOnlyWithinTheirOrigin)
{
    // The same server and port under another host name, which makes it a different origin although
    // the service would answer the request.
    const QString elsewhere = service.baseUrlForHost(QStringLiteral("localhost")) + QStringLiteral("/target");
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/away"), ScriptedAnswer::redirect(elsewhere));
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/here"), ScriptedAnswer::redirect(service.baseUrl() + QStringLiteral("/target")));
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/target"), ScriptedAnswer::json(QVariantMap{{QStringLiteral("at"), 1}}));

    HttpRequest withToken = request(QStringLiteral("GET"), QStringLiteral("/away"));
    // Written in lower case, so recognising credentials must not depend on the spelling of the
    // header name.
    withToken.setValue(QStringLiteral("Bearer secret"), QStringLiteral("authorization"));
    run(withToken);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, NetworkErrors::RedirectRefused);
    // One request in all: the redirect answer was read and its target never asked.
    ASSERT_EQ(service.requestCount(), 1);

    *outcome = {};
    HttpRequest sameOrigin = request(QStringLiteral("GET"), QStringLiteral("/here"));
    sameOrigin.setValue(QStringLiteral("Bearer secret"), QStringLiteral("Authorization"));
    run(sameOrigin);
    EXPECT_FALSE(outcome->error);
    // One request from the refused attempt, then /here and the /target it leads to; index 2 is
    // therefore the redirected request, which must still carry the header.
    ASSERT_EQ(service.requestCount(), 3);
    EXPECT_EQ(service.requests().at(2).header(QStringLiteral("Authorization")), QStringLiteral("Bearer secret"));

    *outcome = {};
    // The same redirect without credentials is followed to the other host, so the refusal above
    // was due to the header and not to the target.
    run(request(QStringLiteral("GET"), QStringLiteral("/away")));
    EXPECT_FALSE(outcome->error);
    EXPECT_EQ(outcome->response->url, QUrl(elsewhere));
    EXPECT_EQ(service.requests().last().host, QStringLiteral("localhost:%1").arg(service.port()));
}

TEST_F(SessionTaskTest, NoRedirectLeadsFromHttpsToPlainHttp)
{
    // A second service without TLS. The request carries no credentials, so the step down from
    // https alone must cause the refusal.
    LocalService plain(LocalService::Scheme::Http);
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/down"), ScriptedAnswer::redirect(plain.baseUrl() + QStringLiteral("/x")));
    run(request(QStringLiteral("GET"), QStringLiteral("/down")));
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, NetworkErrors::RedirectRefused);
    EXPECT_EQ(plain.requestCount(), 0);
}

TEST_F(SessionTaskTest, CookiesAreNeverKept)
{
    ScriptedAnswer setCookie = ScriptedAnswer::json(QVariantMap{});
    // With the path set to / the cookie would apply to /next as well, so a client with a cookie
    // store would send it there.
    setCookie.headers.insert(QStringLiteral("Set-Cookie"), QStringLiteral("sid=abc; Path=/"));
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/login"), setCookie);
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/next"), ScriptedAnswer::json(QVariantMap{}));
    run(request(QStringLiteral("GET"), QStringLiteral("/login")));
    *outcome = {};
    run(request(QStringLiteral("GET"), QStringLiteral("/next")));
    ASSERT_EQ(service.requestCount(), 2);
    EXPECT_TRUE(service.requests().at(1).header(QStringLiteral("Cookie")).isEmpty());
}

// Time-outs in seconds as set on the request and on the session, and the moment at which the task
// should fail. A request value of 0 stands for the session's value.
struct TimeOutCase
{
    const char *name;
    double requestTimeout;
    double sessionTimeout;
    double due;

    friend void PrintTo(const TimeOutCase &value, std::ostream *os) { *os << value.name; }
};

class TimeOutTest : public kova::test::SessionTest, public ::testing::WithParamInterface<TimeOutCase>
{
};

TEST_P(TimeOutTest, FiresFromTheCurrentClockAfterTheIdleTime)
{
    // Installed before the session and its task are created. From here on, time moves for the
    // time-out only when the test advances it.
    ScopedManualClock clock;
    SessionConfiguration configuration;
    configuration.timeoutIntervalForRequest = GetParam().sessionTimeout;
    // Replaces the fixture's session, since the configuration is passed at construction.
    session = std::make_shared<HttpSessionManager>(QUrl(), configuration);
    ScriptedAnswer held = ScriptedAnswer::json(QVariantMap{});
    // The service takes the request but withholds the answer, so nothing except the time-out can
    // end the task.
    held.hold = true;
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/slow"), held);

    HttpRequest slow = request(QStringLiteral("GET"), QStringLiteral("/slow"));
    slow.timeoutInterval = GetParam().requestTimeout;
    session->dataTask(slow, nullptr, nullptr, record())->resume();
    // The request has to be under way before the clock moves; the wait itself passes in real time
    // and uses up none of the time-out.
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 1; }));

    // Steps to just before and just after the due time: for 5.0 seconds the clock reads 4.9 and
    // then 5.1. No event loop runs in between, so the completion must be called from within the
    // advance.
    clock.clock.advance(GetParam().due - 0.1);
    EXPECT_EQ(outcome->calls, 0);
    clock.clock.advance(0.2);
    ASSERT_EQ(outcome->calls, 1);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, NetworkErrors::TimedOut);
    // Lets go of the request still held at the service, now that its task has ended.
    service.releaseHeld();
}

INSTANTIATE_TEST_SUITE_P(Timeouts, TimeOutTest,
                         ::testing::Values(TimeOutCase{"RequestOwnTimeout", 5.0, 60.0, 5.0},
                                           TimeOutCase{"ZeroTakesSessionDefault", 0.0, 20.0, 20.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SessionTaskTest, TasksRunningTogetherTimeOutEachOnItsOwnIdleTime)
{
    ScopedManualClock clock;
    // One record per task, as the fixture's single outcome could not tell the tasks apart.
    struct Ended
    {
        int calls = 0;
        std::optional<int> code;
    };
    const auto ended = [](const std::shared_ptr<Ended> &out) {
        // The handler shares ownership of its record, so a late call still writes to a live
        // object.
        return [out](const HttpTaskPtr &, const std::optional<HttpResponse> &, const QVariant &,
                     const std::optional<Error> &error) {
            ++out->calls;
            out->code = error ? std::optional<int>(error->code) : std::nullopt;
        };
    };
    const auto start = [&](const QString &path, double timeout, const std::shared_ptr<Ended> &out) {
        HttpRequest r = request(QStringLiteral("GET"), path);
        r.timeoutInterval = timeout;
        session->dataTask(r, nullptr, nullptr, ended(out))->resume();
    };

    // A finished request leaves its time-out behind; later ones still time
    // out on their own, the shorter first.
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/done"), ScriptedAnswer::json(QVariantMap{}));
    const auto done = std::make_shared<Ended>();
    start(QStringLiteral("/done"), 10.0, done);
    ASSERT_TRUE(waitUntil([&] { return done->calls == 1; }));
    EXPECT_FALSE(done->code);
    // Moves the clock to 5 while the finished task's limit would have fallen at 10. The long task
    // is thus due at 5 + 20 = 25 and the short one at 5 + 4 = 9.
    clock.clock.advance(5.0);

    ScriptedAnswer held = ScriptedAnswer::json(QVariantMap{});
    held.hold = true;
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/long"), held);
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/short"), held);
    const auto longer = std::make_shared<Ended>();
    const auto shorter = std::make_shared<Ended>();
    start(QStringLiteral("/long"), 20.0, longer);
    start(QStringLiteral("/short"), 4.0, shorter);
    // The finished request counts too, so three means that both held requests have arrived.
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 3; }));

    // The clock goes to 8.9 and then 9.1, past the short task's limit at 9 and far from the long
    // one's.
    clock.clock.advance(3.9);
    EXPECT_EQ(shorter->calls, 0);
    clock.clock.advance(0.2);
    ASSERT_EQ(shorter->calls, 1);
    EXPECT_EQ(shorter->code, NetworkErrors::TimedOut);
    EXPECT_EQ(longer->calls, 0);

    // From 9.1 to 24.8, still short of 25; the next step ends at 25.1. On the way the clock passes
    // 10, where a time-out left by the finished task would have added a second call, which the
    // last check on it rules out.
    clock.clock.advance(15.7);
    EXPECT_EQ(longer->calls, 0);
    clock.clock.advance(0.3);
    ASSERT_EQ(longer->calls, 1);
    EXPECT_EQ(longer->code, NetworkErrors::TimedOut);
    EXPECT_EQ(done->calls, 1);
    service.releaseHeld();
}

TEST_F(SessionTaskTest, CancelStopsRunningAndSuspendedTasks)
{
    ScriptedAnswer held = ScriptedAnswer::json(QVariantMap{});
    held.hold = true;
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/slow"), held);
    HttpTaskPtr running = session->dataTask(request(QStringLiteral("GET"), QStringLiteral("/slow")), nullptr, nullptr, record());
    running->resume();
    // Cancelling before the request has arrived would test a different case, so the test waits
    // until the service holds it.
    ASSERT_TRUE(waitUntil([this] { return service.requestCount() == 1; }));
    running->cancel();
    EXPECT_EQ(outcome->calls, 0); // never from inside cancel()
    ASSERT_TRUE(waitUntil([this] { return outcome->calls > 0; }));
    ASSERT_TRUE(outcome->error);
    EXPECT_TRUE(NetworkErrors::isCancelled(*outcome->error));
    EXPECT_TRUE(running->isCancelRequested());
    service.releaseHeld();

    *outcome = {};
    HttpTaskPtr suspended = session->dataTask(request(QStringLiteral("GET"), QStringLiteral("/a")), nullptr, nullptr, record());
    // A task that was never started still reports its cancellation through the completion handler,
    // so callers need not treat it specially.
    suspended->cancel();
    ASSERT_TRUE(waitUntil([this] { return outcome->calls > 0; }));
    EXPECT_TRUE(NetworkErrors::isCancelled(*outcome->error));
    // Resuming after a cancel must have no effect: no request goes out and no second completion
    // follows.
    suspended->resume();
    // A task resumed after it is answered; by then the cancelled task would
    // have gone out and called back too.
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/after"), ScriptedAnswer::json(QVariantMap{}));
    session->dataTask(request(QStringLiteral("GET"), QStringLiteral("/after")), nullptr, nullptr, record())->resume();
    // The first of the two calls is the cancellation, the second the answer to /after, which must
    // have succeeded.
    ASSERT_TRUE(waitUntil([this] { return outcome->calls == 2; }));
    EXPECT_FALSE(outcome->error) << "the second call is the later task's";
    const auto requests = service.requests();
    // The requests are /slow from the first half and /after; one for /a would mean that the
    // cancelled task was sent.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.last().path, QStringLiteral("/after"));
}

TEST_F(SessionTaskTest, ARefusedConnectionIsATransportFailureWithoutResponse)
{
    // Listens briefly so that the system picks an unused port, then closes it; a connection to
    // that port finds nobody listening and is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpRequest nowhere;
    nowhere.url = QUrl(QStringLiteral("https://127.0.0.1:%1/a").arg(port));
    run(nowhere);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, NetworkErrors::kUrlErrorDomain);
    EXPECT_EQ(outcome->error->code, NetworkErrors::CannotConnectToHost);
    EXPECT_FALSE(outcome->response);
}

TEST_F(SessionTaskTest, ConvenienceMethodsResolveAgainstTheBaseUrlAndFailUnbuildableRequestsLater)
{
    // A session with a base URL, which the relative paths passed to GET and POST are resolved
    // against. Fields set on its serializer go out with the requests built by it.
    auto based = std::make_shared<HttpSessionManager>(QUrl(service.baseUrl()));
    based->requestSerializer()->setValue(QStringLiteral("sig"), QStringLiteral("auth_key"));
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/rest/city"), ScriptedAnswer::json(QVariantList{1}));
    QVariant got;
    based->GET(QStringLiteral("/rest/city"), QVariantMap{{QStringLiteral("q"), QStringLiteral("ber")}}, {}, nullptr,
               [&got](const HttpTaskPtr &, const QVariant &object) { got = object; }, nullptr);
    ASSERT_TRUE(waitUntil([&got] { return got.isValid(); }));
    EXPECT_EQ(got, QVariant(QVariantList{1}));
    EXPECT_EQ(service.requests().last().queryValue(QStringLiteral("q")), QStringLiteral("ber"));
    EXPECT_EQ(service.requests().last().header(QStringLiteral("auth_key")), QStringLiteral("sig"));

    bool failed = false;
    bool onMain = false;
    // Raw bytes cannot be written as JSON, so no task can be built: the call returns null and the
    // failure handler gets a null task along with the error.
    HttpTaskPtr none = based->POST(QStringLiteral("/rest/x"), QVariantList{QVariant::fromValue(QByteArray("raw"))}, {},
                                   nullptr, nullptr, [&](const HttpTaskPtr &task, const Error &error) {
                                       // Becomes true only if the handler ran with a null task and
                                       // the expected code, so a wrong error makes the wait below
                                       // time out.
                                       failed = !task && error.code == NetworkErrors::InvalidParameters;
                                       onMain = Dispatch::isMainThread();
                                   });
    EXPECT_FALSE(none);
    // The caller must be able to finish its own work after POST returns before the failure handler
    // runs.
    EXPECT_FALSE(failed); // never inline
    ASSERT_TRUE(waitUntil([&failed] { return failed; }));
    EXPECT_TRUE(onMain);
}

// The server closes the connection after it acted on the request, without
// an answer. A request that may be sent twice (GET, a POST that only reads)
// is sent again by the client; one whose second send could act again
// (POST) reaches the server once and fails as a lost connection, with or
// without a body.
struct DroppedAnswerCase
{
    const char *name;
    const char *method;
    QByteArray body;
    // Copied to the request: it declares that a POST changes nothing on the server, which makes it
    // as repeatable as a GET.
    bool readOnly;
    bool sentAgain;

    friend void PrintTo(const DroppedAnswerCase &value, std::ostream *os) { *os << value.name; }
};

class DroppedAnswerTest : public kova::test::SessionTest, public ::testing::WithParamInterface<DroppedAnswerCase>
{
};

TEST_P(DroppedAnswerTest, IsSentAgainOnlyWhenTheMethodAllowsIt)
{
    service.enqueue(QString::fromLatin1(GetParam().method), QStringLiteral("/act"), ScriptedAnswer::json(QVariantMap{}));
    // The fault hits resent requests as well, so the task ends with a lost connection in all cases
    // and the request count is what tells them apart.
    service.setFaults([](const kova::test::RecordedRequest &) { return LocalService::Fault::DropAfterHandling; });
    HttpRequest dropped = request(QString::fromLatin1(GetParam().method), QStringLiteral("/act"));
    dropped.body = GetParam().body;
    dropped.readOnly = GetParam().readOnly;
    run(dropped);
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->code, NetworkErrors::NetworkConnectionLost);
    // How often a repeatable request is resent is left open; one resend is enough.
    if (GetParam().sentAgain)
        EXPECT_GT(service.requestCount(), 1);
    else
        EXPECT_EQ(service.requestCount(), 1) << "the server acted on it more than once";
    // A resent request has to carry the complete body again, not an empty or half-read one.
    const auto requests = service.requests();
    for (const auto &arrived : requests)
        EXPECT_EQ(arrived.body, GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, DroppedAnswerTest,
    ::testing::Values(DroppedAnswerCase{"Get", "GET", {}, false, true},
                      DroppedAnswerCase{"PostWithABody", "POST", R"({"iteration":"1"})", false, false},
                      DroppedAnswerCase{"PostWithoutABody", "POST", {}, false, false},
                      DroppedAnswerCase{"ReadOnlyPost", "POST", R"({"visibility":"ARTICLES"})", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A test that holds requests at its service reads the order the client sent
// them in, whatever order the server's threads take them in; without it set
// nothing extra goes out.
TEST_F(SessionTaskTest, ATestCanNumberTheRequestsInTheOrderTheyAreSent)
{
    // Deliberately not in alphabetical order, so numbers handed out by sorted path would not
    // match.
    const QStringList paths{QStringLiteral("/c"), QStringLiteral("/a"), QStringLiteral("/b")};
    for (const QString &path : paths)
        service.enqueue(QStringLiteral("GET"), path, ScriptedAnswer::json(QVariantMap{}));
    auto sendAll = [&] {
        // The counter is shared with the handlers by value, so it lives on even if the wait gives
        // up and this function returns first.
        auto finished = std::make_shared<int>(0);
        for (const QString &path : paths)
            session->dataTask(request(QStringLiteral("GET"), path), nullptr, nullptr,
                              [finished](const HttpTaskPtr &, const auto &, const auto &, const auto &) { ++*finished; })
                ->resume();
        ASSERT_TRUE(waitUntil([finished] { return *finished == 3; }));
    };
    // Keyed by path because the service may record the requests in another order than they were
    // sent. Clearing the list afterwards keeps the first round out of the second one's result.
    const auto sentNumbers = [this] {
        QMap<QString, QString> numbers;
        for (const auto &request : service.requests())
            numbers.insert(request.path, request.header(QStringLiteral("X-Send-Order")));
        service.clearRequests();
        return numbers;
    };

    // The setting belongs to the whole process, so it is taken back right after the sending. A
    // failed wait returns from the lambda and not from the test, so the second call is still
    // reached.
    NetworkAccess::setSendOrderHeaderForTesting("X-Send-Order");
    sendAll();
    NetworkAccess::setSendOrderHeaderForTesting({});
    EXPECT_EQ(sentNumbers(), (QMap<QString, QString>{{"/c", "1"}, {"/a", "2"}, {"/b", "3"}}));

    // With the header switched off it is absent from the requests, and looking it up gives an
    // empty string.
    sendAll();
    EXPECT_EQ(sentNumbers(), (QMap<QString, QString>{{"/c", ""}, {"/a", ""}, {"/b", ""}}));
}

} // namespace
