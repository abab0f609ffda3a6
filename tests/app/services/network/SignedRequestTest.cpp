/*
 * Covers the API requests that are signed with a digest of their parameters and carry no sign-on
 * token. APISignHelper writes the parameters as one canonical text and hashes it; LPBaseAPIManager
 * sends the digest as the auth_key header and lists each request under an id until it is answered
 * or cancelled. The remaining tests check which servers the trust hook accepts and which
 * parameters HTTPManager adds. In the SignedRequestTest fixture both callbacks raise the same
 * counter, so a test waits on calls before it reads an id or an error.
 */
#include "app/services/network/APISignHelper.h"
#include "app/services/network/ApiSessionPolicy.h"
#include "app/services/network/HTTPManager.h"
#include "app/services/network/LPBaseAPIManager.h"

#include "platform/network/NetworkErrors.h"
#include "tests/app/services/network/AppNetworkTestSupport.h"

#include <QLoggingCategory>
#include <QRegularExpression>

namespace kova::test {
namespace {

struct SourceCase
{
    const char *name;
    // Holds either a list or a dictionary, and the test chooses the method to call by the type it
    // finds.
    QVariant parameters;
    QString expected;
};

class SignSourceTest : public ::testing::TestWithParam<SourceCase>
{
};

TEST_P(SignSourceTest, WritesTheCanonicalText)
{
    const QVariant &value = GetParam().parameters;
    const QString text = value.typeId() == QMetaType::QVariantList ? APISignHelper::signSourceForArray(value.toList())
                                                                   : APISignHelper::signSourceForDictionary(value.toMap());
    EXPECT_EQ(text, GetParam().expected);
}

// Dictionary entries are written as key:value in key order and joined with semicolons; lists stand
// in brackets with commas. A dictionary inside a list gets no brackets of its own, so {b: 2, a:
// [1, {d: x, c: y}]} becomes a:[1,c:y;d:x];b:2. Capitals sort before small letters. A comma is
// written only once the list has some text, which is why an empty first element leaves [x]. Any
// change in order or punctuation changes the digest.
INSTANTIATE_TEST_SUITE_P(
    Parameters, SignSourceTest,
    ::testing::Values(
        SourceCase{"OneEntry", QVariantMap{{QStringLiteral("q"), QStringLiteral("abc")}}, QStringLiteral("q:abc")},
        SourceCase{"Nested",
                   QVariantMap{{QStringLiteral("b"), 2},
                               {QStringLiteral("a"), QVariantList{1, QVariantMap{{QStringLiteral("d"), QStringLiteral("x")},
                                                                                 {QStringLiteral("c"), QStringLiteral("y")}}}}},
                   QStringLiteral("a:[1,c:y;d:x];b:2")},
        SourceCase{"CapitalsFirst",
                   QVariantMap{{QStringLiteral("b"), 1}, {QStringLiteral("A"), 2}, {QStringLiteral("a"), 3}},
                   QStringLiteral("A:2;a:3;b:1")},
        SourceCase{"ListInListKeepsBrackets", QVariantList{QVariantList{1, 2}, 3}, QStringLiteral("[[1,2],3]")},
        SourceCase{"EmptyList", QVariantList{}, QStringLiteral("[]")},
        SourceCase{"EmptyDictionary", QVariantMap{}, QString()},
        SourceCase{"EmptyFirstElementWritesNoComma", QVariantList{QString(), QStringLiteral("x")}, QStringLiteral("[x]")},
        SourceCase{"Numbers", QVariantMap{{QStringLiteral("f"), 1.5}, {QStringLiteral("i"), qint64(-7)}},
                   QStringLiteral("f:1.5;i:-7")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(APISignHelperTest, DigestsAreLowerCaseSha256OfTheCanonicalText)
{
    // Having no parameters at all gives no key, while an empty dictionary is still hashed and
    // gives a full digest. The two cases must stay apart.
    EXPECT_EQ(APISignHelper::signKeyForParameters(QVariant()), QString());
    EXPECT_EQ(APISignHelper::signKeyForParameters(QVariantMap{}),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // The text that is hashed here is q:keyword.
    EXPECT_EQ(APISignHelper::signKeyForParameters(QVariantMap{{QStringLiteral("q"), QStringLiteral("keyword")}}),
              QStringLiteral("5278eba31739d7c4b58bb1034d15d91f9a682260dd9873108c920838ded7516e"));
}

// Collects every console line while alive, with every category switched on.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        // The lines are shared by all instances, so those of an earlier capture have to go first.
        s_lines.clear();
        // Logging that is normally switched off is turned on as well, so a secret written only to
        // a debug category would also be caught.
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &line) {
            s_lines << line;
        });
    }
    ~ConsoleCapture()
    {
        // Puts the earlier handler back and clears the filter rules, since both apply to the whole
        // process and would otherwise affect later tests.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // Static because Qt takes the message handler as a plain function pointer: the lambda cannot
    // capture the object and so has no other way to reach the list. Two captures alive at once
    // would mix their lines.
    static inline QStringList s_lines;

private:
    QtMessageHandler m_previous;
};

class SignedRequestTest : public AppNetworkTest
{
protected:
    LPBaseAPIManager manager;
    QString successId;
    QString failureId;
    std::optional<platform::Error> failure;
    // Counts successes and failures alike, so one wait covers either outcome.
    int calls = 0;

    LPBaseAPIManager::SuccessBlock onSigned()
    {
        return [this](const QString &id, const QVariant &) {
            ++calls;
            successId = id;
        };
    }
    LPBaseAPIManager::FailureBlock onSignedFailure()
    {
        return [this](const QString &id, const platform::Error &error) {
            ++calls;
            failureId = id;
            failure = error;
        };
    }
};

TEST_F(SignedRequestTest, EachRequestCarriesTheDigestOfItsOwnParametersWhichIsNeverLogged)
{
    const QString search = QStringLiteral("/rest/v4/mmo/searchCityByKeywords");
    service.enqueue(QStringLiteral("GET"), search, ok());
    // In place before the first request is made, so lines written while signing are collected too.
    ConsoleCapture console;

    const QString first = manager.GET(search, QVariantMap{{QStringLiteral("q"), QStringLiteral("first")}}, nullptr,
                                      onSigned(), onSignedFailure());
    manager.GET(search, QVariantMap{{QStringLiteral("q"), QStringLiteral("second")}}, nullptr, onSigned(),
                onSignedFailure());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+_\\d+$")).match(first).hasMatch()) << first.toStdString();
    ASSERT_TRUE(waitUntil([this] { return calls == 2; }));
    EXPECT_TRUE(manager.sessionTaskDict().isEmpty()) << "every answer removes its id";

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2);
    // Both requests are under way together and may arrive in either order, so each digest is
    // looked up by its q value and not by position.
    QMap<QString, QString> keyByQuery;
    for (const auto &request : requests) {
        EXPECT_TRUE(request.header(QStringLiteral("authorization")).isEmpty()) << "no sign-on token on this path";
        keyByQuery.insert(request.queryValue(QStringLiteral("q")), request.header(QStringLiteral("auth_key")));
    }
    // The expected digests belong to q:first and q:second. Both requests come from the same
    // manager, so a key left over from one and sent with the other would show here.
    EXPECT_EQ(keyByQuery.value(QStringLiteral("first")),
              QStringLiteral("f2f38ac3617ddb669a994cbfd4540becedb92cc394f74a7683796605a56c6273"));
    EXPECT_EQ(keyByQuery.value(QStringLiteral("second")),
              QStringLiteral("9ab7b81795611f564f9cfb9e3734c828144db8b6da006091a7b3e09657353cd0"));
    for (const QString &line : ConsoleCapture::s_lines) {
        EXPECT_FALSE(line.contains(keyByQuery.value(QStringLiteral("first")))) << line.toStdString();
        // This looks for a parameter value and not a digest: what the user searched for must stay
        // out of the log as well.
        EXPECT_FALSE(line.contains(QStringLiteral("second"))) << line.toStdString();
    }
}

TEST_F(SignedRequestTest, CancellingAPendingIdRemovesItAndTheFailureFollows)
{
    ScriptedAnswer held = ok();
    // The service receives the request but holds back its answer, so the request is certain to be
    // still pending when it is cancelled.
    held.hold = true;
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/slow"), held);

    const QString id = manager.POST(QStringLiteral("rest/slow"), QVariantMap{{QStringLiteral("k"), 1}}, nullptr,
                                    onSigned(), onSignedFailure());
    // The id is listed as soon as POST returns, before the service has seen anything, so a caller
    // can cancel at once.
    ASSERT_TRUE(manager.sessionTaskDict().contains(id));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(service.requests().first().body, QByteArray("k=1")) << "form-encoded body";

    manager.cancelRequest(QStringLiteral("0_0")); // not pending: nothing happens
    EXPECT_TRUE(manager.sessionTaskDict().contains(id));
    // Cancelling works in two steps: the id disappears within the call, and the failure callback
    // comes later from the event loop, still with the same id. Code that cancels must therefore
    // expect one more callback.
    manager.cancelRequest(id);
    EXPECT_TRUE(manager.sessionTaskDict().isEmpty());
    EXPECT_EQ(calls, 0) << "cancelling calls nothing itself";

    ASSERT_TRUE(waitUntil([this] { return calls == 1; }));
    EXPECT_EQ(failureId, id);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(platform::NetworkErrors::isCancelled(*failure));
    service.releaseHeld();
}

TEST_F(SignedRequestTest, DestroyingTheManagerCancelsItsRequests)
{
    ScriptedAnswer held = ok();
    held.hold = true;
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/rest/slow"), held);
    // Held by a pointer so that it can be destroyed in the middle of a request. The callbacks
    // write into the fixture and not into the manager, so they can still run afterwards.
    auto owned = std::make_unique<LPBaseAPIManager>();
    const QString id = owned->GET(QStringLiteral("rest/slow"), QVariant(), nullptr, onSigned(), onSignedFailure());
    ASSERT_TRUE(waitForRequests(1));
    owned.reset();

    ASSERT_TRUE(waitUntil([this] { return calls == 1; }));
    EXPECT_EQ(failureId, id);
    EXPECT_TRUE(failure && platform::NetworkErrors::isCancelled(*failure));
    service.releaseHeld();
}

TEST_F(SignedRequestTest, APathLeavingTheApiIsRefusedBeforeAnythingIsSent)
{
    // The three ways out are a full address on another host, an address without a scheme that
    // begins with two slashes, and the API's own host and port over http. The last shows that the
    // scheme counts as well as the host.
    for (const QString &path : {service.baseUrlForHost(QStringLiteral("localhost")) + QStringLiteral("/x"),
                                QStringLiteral("//localhost:%1/x").arg(service.port()),
                                QStringLiteral("http://127.0.0.1:%1/x").arg(service.port())}) {
        // The members keep their values from the previous round, so without the reset the wait
        // below would be satisfied at once by the old call.
        calls = 0;
        failure.reset();
        // An empty id tells the caller that there is nothing to cancel, yet the failure is still
        // reported through the callback.
        EXPECT_TRUE(manager.GET(path, QVariantMap{{QStringLiteral("q"), 1}}, nullptr, onSigned(), onSignedFailure())
                        .isEmpty());
        ASSERT_TRUE(waitUntil([this] { return calls == 1; }));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, platform::NetworkErrors::BadUrl) << path.toStdString();
    }
    EXPECT_EQ(service.requestCount(), 0);
}

struct TrustCase
{
    const char *name;
    QString host;
    int portOffset; // added to the service's port
    bool accepted;
};

class ApiServerTrustTest : public AppNetworkTest, public ::testing::WithParamInterface<TrustCase>
{
};

TEST_P(ApiServerTrustTest, OnlyTheApiHostIsAccepted)
{
    platform::ServerTrustChallenge challenge;
    challenge.host = GetParam().host;
    // The offset of 1 gives a port other than the API's on an otherwise matching host, which must
    // be refused.
    challenge.port = service.port() + GetParam().portOffset;
    EXPECT_EQ(ApiSessionPolicy::serverTrustHook()(challenge), GetParam().accepted);
}

// Host and port must both match. Localhost is refused although it leads to the same service, so it
// is the name that counts and not the machine behind it.
INSTANTIATE_TEST_SUITE_P(Servers, ApiServerTrustTest,
                         ::testing::Values(TrustCase{"ApiHost", QStringLiteral("127.0.0.1"), 0, true},
                                           TrustCase{"OtherHost", QStringLiteral("localhost"), 0, false},
                                           TrustCase{"OtherPort", QStringLiteral("127.0.0.1"), 1, false},
                                           TrustCase{"NoHost", QString(), 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SignedRequestTest, HttpManagerAddsAppNameAndApiVersionUnlessGiven)
{
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/rest/plain"), ok({{QStringLiteral("got"), 1}}));
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/plain"), ok());
    QVariant object;
    int answers = 0;
    // The callbacks hold references to the local variables, so the test has to wait for both
    // answers before it leaves this scope.
    HTTPManager::GET(QStringLiteral("rest/plain"), {{QStringLiteral("apiVersion"), 4}},
                     [&](const platform::HttpTaskPtr &, const QVariant &o) { object = o; ++answers; }, nullptr);
    HTTPManager::POST(QStringLiteral("/rest/plain"), {{QStringLiteral("k"), true}},
                      [&](const platform::HttpTaskPtr &, const QVariant &) { ++answers; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return answers == 2; }));
    EXPECT_EQ(object.toMap().value(QStringLiteral("got")).toInt(), 1);

    // The two requests overlap and can be recorded in either order, so they are told apart by
    // method.
    QMap<QString, RecordedRequest> byMethod;
    for (const auto &request : service.requests())
        byMethod.insert(request.method, request);
    const RecordedRequest get = byMethod.value(QStringLiteral("GET"));
    EXPECT_EQ(get.queryValue(QStringLiteral("apiVersion")), QStringLiteral("4"));
    EXPECT_EQ(get.queryValue(QStringLiteral("appName")), QStringLiteral("Kova-5K"));
    EXPECT_EQ(get.header(QStringLiteral("accept")), QStringLiteral("application/json"));
    // The POST gave no apiVersion and gets the default 3, while the GET above keeps its own 4. The
    // body is JSON here, unlike the form-encoded one that LPBaseAPIManager sends.
    EXPECT_EQ(jsonBody(byMethod.value(QStringLiteral("POST"))),
              (QVariantMap{{QStringLiteral("appName"), QStringLiteral("Kova-5K")}, {QStringLiteral("apiVersion"), 3},
                           {QStringLiteral("k"), true}}));
}

} // namespace
} // namespace kova::test
