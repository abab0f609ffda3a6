#include "tests/service/LocalService.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTcpSocket>
#include <QTest>

#include <memory>
#include <set>

using kova::test::LocalService;
using kova::test::RecordedRequest;
using kova::test::ScriptedAnswer;

namespace {

constexpr int kReplyWaitMs = 5000;

struct Outcome {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QString contentType;
    QByteArray contentEncoding;
    QUrl url;
    QList<QSslError::SslError> sslErrors;
};

// Waits for the reply (real loopback I/O), takes what the tests look at and
// deletes it.
Outcome finish(QNetworkReply *reply)
{
    std::unique_ptr<QNetworkReply> owner(reply);
    Outcome outcome;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            outcome.sslErrors.append(error.error());
    });
    outcome.finished = QTest::qWaitFor([&] { return reply->isFinished(); }, kReplyWaitMs);
    outcome.error = reply->error();
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    outcome.body = reply->readAll();
    outcome.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    outcome.contentEncoding = reply->rawHeader("Content-Encoding");
    outcome.url = reply->url();
    return outcome;
}

// The access manager starts its requests from this thread's event loop, so
// waiting for them to arrive has to keep that loop running.
bool requestsArrive(const LocalService &service, int count)
{
    return QTest::qWaitFor([&] { return service.requestCount() >= count; }, kReplyWaitMs);
}

QVariant jsonOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).toVariant();
}

class LocalServiceTest : public ::testing::Test {
protected:
    // Trusts exactly this service's CA; the host name check stays on.
    QNetworkRequest trusted(const QString &url) const
    {
        QNetworkRequest request{QUrl(url)};
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
        request.setSslConfiguration(configuration);
        return request;
    }

    LocalService service;
    QNetworkAccessManager manager;   // declared last: its connections close before the service stops
};

TEST_F(LocalServiceTest, GetIsRecordedAndAnsweredFromItsQueueWhoseLastAnswerRepeats)
{
    service.enqueue("GET", "/api/items", ScriptedAnswer::json(QVariantMap{{"n", 1}}));
    service.enqueue("get", "/api/items", ScriptedAnswer::json(QVariantMap{{"n", 2}}, 201));

    const QString url = service.baseUrl() + "/api/items?b=2&a=x%20y&plus=a+b&flag&b=3";
    int handshakes = 0;
    QList<Outcome> outcomes;
    for (int i = 0; i < 3; ++i) {
        QNetworkRequest request = trusted(url);
        request.setRawHeader("X-Trace", "abc");
        QNetworkReply *reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::encrypted, [&] { ++handshakes; });
        outcomes.append(finish(reply));
    }

    ASSERT_TRUE(outcomes[2].finished);
    EXPECT_EQ(outcomes[0].status, 200);
    EXPECT_EQ(jsonOf(outcomes[0].body), QVariant(QVariantMap{{"n", 1}}));
    for (int i : {1, 2}) {
        EXPECT_EQ(outcomes[i].status, 201);
        EXPECT_EQ(jsonOf(outcomes[i].body), QVariant(QVariantMap{{"n", 2}}));
        EXPECT_EQ(outcomes[i].contentType, "application/json");
        EXPECT_EQ(outcomes[i].contentEncoding, "") << "scripted bodies go out as they are";
    }
    EXPECT_EQ(handshakes, 1) << "the client should have reused its kept-alive connection";

    ASSERT_EQ(service.requestCount(), 3);
    const RecordedRequest request = service.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/items");
    const QList<QPair<QString, QString>> expectedQuery{
        {"b", "2"}, {"a", "x y"}, {"plus", "a b"}, {"flag", ""}, {"b", "3"}};
    EXPECT_EQ(request.query, expectedQuery);
    EXPECT_EQ(request.queryValue("b"), "2");
    EXPECT_EQ(request.queryValue("missing"), "");
    EXPECT_EQ(request.header("x-TRACE"), "abc");
    EXPECT_EQ(request.headers.value("x-trace"), "abc");
    EXPECT_FALSE(request.headers.contains("remote_addr")) << "only headers the client sent";
    EXPECT_EQ(request.host, QString("127.0.0.1:%1").arg(service.port()));
    EXPECT_EQ(request.scheme, "https");
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(LocalServiceTest, RequestBodiesAreRecordedAsRawBytes)
{
    struct Upload {
        QByteArray contentType;
        QByteArray body;
    };
    const QByteArray multipart = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n\x01\x02\r\n--XyZ--\r\n";
    const QList<Upload> uploads{
        {"application/json", R"({"a":[1,2]})"},
        {"application/octet-stream", QByteArray("\x00\xff\r\n\x7f", 5)},
        {"multipart/form-data; boundary=XyZ", multipart},
    };
    service.enqueue("POST", "/api/upload", ScriptedAnswer::json(QVariantMap{{"success", true}}, 201));

    for (const Upload &upload : uploads) {
        QNetworkRequest request = trusted(service.baseUrl() + "/api/upload");
        request.setHeader(QNetworkRequest::ContentTypeHeader, upload.contentType);
        const Outcome outcome = finish(manager.post(request, upload.body));
        EXPECT_EQ(outcome.status, 201) << upload.contentType.constData();
    }
    service.enqueue("PUT", "/api/upload", ScriptedAnswer::empty(204));
    EXPECT_EQ(finish(manager.put(trusted(service.baseUrl() + "/api/upload"), QByteArray("put body"))).status, 204);

    const QList<RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), uploads.size() + 1);
    for (int i = 0; i < uploads.size(); ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].body, uploads[i].body) << uploads[i].contentType.constData();
        EXPECT_EQ(requests[i].header("Content-Type"), uploads[i].contentType);
    }
    EXPECT_EQ(requests.last().method, "PUT");
    EXPECT_EQ(requests.last().body, "put body");

    service.clearRequests();
    EXPECT_EQ(service.requestCount(), 0);
}

TEST_F(LocalServiceTest, UnqueuedRequestsGoToTheHandlerOrGetA404)
{
    const Outcome unknown = finish(manager.get(trusted(service.baseUrl() + "/nothing")));
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(jsonOf(unknown.body), QVariant(QVariantMap{{"success", false}}));

    service.setHandler([this](const RecordedRequest &request) {
        // Handlers may look at the service while they answer.
        ScriptedAnswer answer = ScriptedAnswer::text(
            (request.path + " " + request.queryValue("q") + " " + QString::number(service.requestCount())).toUtf8(),
            202, "text/csv");
        answer.headers.insert("X-Answer", "handler");
        return answer;
    });
    service.enqueue("GET", "/queued", ScriptedAnswer::text("from queue"));

    QNetworkReply *reply = manager.get(trusted(service.baseUrl() + "/dynamic?q=7"));
    const Outcome handled = finish(reply);
    EXPECT_EQ(handled.status, 202);
    EXPECT_EQ(handled.body, "/dynamic 7 2");
    EXPECT_EQ(handled.contentType, "text/csv");

    std::unique_ptr<QNetworkReply> withHeader(manager.get(trusted(service.baseUrl() + "/x")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return withHeader->isFinished(); }, kReplyWaitMs));
    EXPECT_EQ(withHeader->rawHeader("X-Answer"), "handler");

    EXPECT_EQ(finish(manager.get(trusted(service.baseUrl() + "/queued"))).body, "from queue");
}

struct TlsCase {
    const char *name;
    const char *host;
    bool trustCa;
    const char *peerVerifyName;   // overrides the name the certificate must carry
    bool accepted;
    QSslError::SslError expectedError;
};

class LocalServiceTlsTest : public LocalServiceTest, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(LocalServiceTlsTest, ClientVerifiesTheServerAgainstTheThrowAwayCa)
{
    const TlsCase &tls = GetParam();
    service.enqueue("GET", "/ping", ScriptedAnswer::json(QVariantMap{{"pong", true}}));
    const QString url = service.baseUrlForHost(tls.host) + "/ping";
    QNetworkRequest request = tls.trustCa ? trusted(url) : QNetworkRequest(QUrl(url));
    if (*tls.peerVerifyName)
        request.setPeerVerifyName(tls.peerVerifyName);

    const Outcome outcome = finish(manager.get(request));

    ASSERT_TRUE(outcome.finished);
    if (tls.accepted) {
        EXPECT_EQ(outcome.error, QNetworkReply::NoError);
        EXPECT_TRUE(outcome.sslErrors.isEmpty());
        EXPECT_EQ(outcome.status, 200);
        ASSERT_EQ(service.requestCount(), 1);
        EXPECT_EQ(service.requests().first().host, QString("%1:%2").arg(tls.host).arg(service.port()));
    } else {
        EXPECT_EQ(outcome.error, QNetworkReply::SslHandshakeFailedError);
        EXPECT_TRUE(outcome.sslErrors.contains(tls.expectedError));
        EXPECT_EQ(service.requestCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, LocalServiceTlsTest,
    ::testing::Values(
        TlsCase{"IpAddressWithCa", "127.0.0.1", true, "", true, QSslError::NoError},
        TlsCase{"LocalhostWithCa", "localhost", true, "", true, QSslError::NoError},
        TlsCase{"WithoutCa", "127.0.0.1", false, "", false, QSslError::UnableToGetLocalIssuerCertificate},
        TlsCase{"NameNotInCertificate", "127.0.0.1", true, "example.com", false, QSslError::HostNameMismatch}),
    [](const ::testing::TestParamInfo<TlsCase> &info) { return std::string(info.param.name); });

TEST_F(LocalServiceTest, RedirectAnswerLeadsToAnotherHostOfTheSameServer)
{
    const QString target = service.baseUrlForHost("localhost") + "/new";
    service.enqueue("GET", "/old", ScriptedAnswer::redirect(target));
    service.enqueue("GET", "/new", ScriptedAnswer::text("moved here"));

    QNetworkRequest manual = trusted(service.baseUrl() + "/old");
    manual.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(manual));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, kReplyWaitMs));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    EXPECT_EQ(reply->rawHeader("Location"), target.toUtf8());

    const Outcome followed = finish(manager.get(trusted(service.baseUrl() + "/old")));
    EXPECT_EQ(followed.body, "moved here");
    EXPECT_EQ(followed.url, QUrl(target));
    const QList<RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[2].path, "/new");
    EXPECT_EQ(requests[2].host, QString("localhost:%1").arg(service.port()));
}

TEST_F(LocalServiceTest, HeldAnswerWaitsForRelease)
{
    ScriptedAnswer held = ScriptedAnswer::text("late");
    held.hold = true;
    service.enqueue("GET", "/slow", held);

    service.enqueue("GET", "/quick", ScriptedAnswer::text("quick"));

    std::unique_ptr<QNetworkReply> first(manager.get(trusted(service.baseUrl() + "/slow")));
    ASSERT_TRUE(requestsArrive(service, 1));
    // The request is in; nothing goes back until the release, while a request
    // sent after it is answered.
    const Outcome quick = finish(manager.get(trusted(service.baseUrl() + "/quick")));
    ASSERT_TRUE(quick.finished);
    EXPECT_EQ(quick.body, "quick");
    EXPECT_FALSE(first->isFinished());

    service.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isFinished(); }, kReplyWaitMs));
    EXPECT_EQ(first->readAll(), "late");

    // A hold applies to each request anew.
    std::unique_ptr<QNetworkReply> second(manager.get(trusted(service.baseUrl() + "/slow")));
    ASSERT_TRUE(requestsArrive(service, 3));
    service.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->isFinished(); }, kReplyWaitMs));
    EXPECT_EQ(second->readAll(), "late");
}

TEST(LocalServiceShutdown, HeldAnswerDoesNotKeepTheServiceFromStopping)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply;
    {
        LocalService service(LocalService::Scheme::Http);
        ScriptedAnswer held = ScriptedAnswer::empty(204);
        held.hold = true;
        service.enqueue("GET", "/never", held);
        reply.reset(manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/never"))));
        ASSERT_TRUE(requestsArrive(service, 1));
    }   // stops with the answer held and the client's connection open
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, kReplyWaitMs));
}

TEST(LocalServiceHttp, PlainHttpVariantServesAndRecords)
{
    LocalService service(LocalService::Scheme::Http);
    EXPECT_EQ(service.baseUrl(), QString("http://127.0.0.1:%1").arg(service.port()));
    EXPECT_TRUE(service.caCertificatePem().isEmpty());
    service.enqueue("GET", "/plain", ScriptedAnswer::text("hello"));

    QNetworkAccessManager manager;
    const Outcome outcome = finish(manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/plain"))));

    EXPECT_EQ(outcome.error, QNetworkReply::NoError);
    EXPECT_EQ(outcome.body, "hello");
    ASSERT_EQ(service.requestCount(), 1);
    EXPECT_EQ(service.requests().first().scheme, "http");
}

TEST(LocalServiceHttp, ChunkedBodyIsRecordedWhole)
{
    LocalService service(LocalService::Scheme::Http);
    service.enqueue("POST", "/stream", ScriptedAnswer::empty(204));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, service.port());
    ASSERT_TRUE(socket.waitForConnected(kReplyWaitMs));
    socket.write("POST /stream HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                 "Content-Type: application/octet-stream\r\n\r\n"
                 "5\r\nhello\r\n7\r\n, world\r\n0\r\n\r\n");
    ASSERT_TRUE(socket.waitForBytesWritten(kReplyWaitMs));
    ASSERT_TRUE(service.waitForRequests(1));

    EXPECT_EQ(service.requests().first().body, "hello, world");
    EXPECT_EQ(service.requests().first().header("transfer-encoding"), "chunked");
}

} // namespace

// A client may still hold a connection or TLS session for the port of a
// stand-in that has stopped; a later stand-in of the same program must not
// answer there with another certificate.
TEST(LocalServicePorts, NoStandInTakesAPortAnEarlierOneOfTheProgramHad)
{
    std::set<quint16> seen;
    for (int i = 0; i < 150; ++i) {
        LocalService service(LocalService::Scheme::Http);
        ASSERT_NE(service.port(), 0);
        ASSERT_TRUE(seen.insert(service.port()).second) << "port " << service.port() << " taken again";
    }
}
