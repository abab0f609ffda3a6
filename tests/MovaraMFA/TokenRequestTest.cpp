/*
 * Exercises the token request helper against a scripted local service: what it puts on the wire,
 * how it judges the answer, and when and where it completes. The fixture owns the service, and
 * send() makes one request, waits for the completion and returns what arrived as a TokenOutcome
 * for the test to inspect. A test that expects an answer has to queue it before calling send(),
 * since send() returns only after waiting for the outcome. The form encoder is static, so its
 * table of cases calls it directly without a service.
 */
#include "MovaraMFA/MovaraMFAError.h"
#include "MovaraMFA/MovaraMFANetworkHelper.h"
#include "platform/codec/Json.h"
#include "platform/dispatch/Dispatch.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/service/LocalService.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using movaramfa::MovaraMFANetworkContentType;
using movaramfa::MovaraMFANetworkHelper;

namespace {

// Both optionals are stored exactly as the completion delivered them, so a test can check that an
// answer came without an error and the reverse.
struct TokenOutcome
{
    bool arrived = false;
    bool onMainThread = false;
    std::optional<QVariantMap> answer;
    std::optional<platform::Error> error;
};

class TokenRequestTest : public testing::Test
{
protected:
    TokenRequestTest() : trust(service) {}

    QUrl tokenUrl() const { return QUrl(service.baseUrl() + QStringLiteral("/rest/auth/v5/tokens")); }

    TokenOutcome send(const QVariantMap &params, const QMap<QString, QString> &headers = {},
                      MovaraMFANetworkContentType type = MovaraMFANetworkContentType::json,
                      const QUrl &url = QUrl())
    {
        TokenOutcome outcome;
        // An empty url stands for the scripted service's token endpoint; the refused-connection
        // test passes its own.
        helper.getToken(url.isEmpty() ? tokenUrl() : url, params, headers, type,
                        [&outcome](const std::optional<QVariantMap> &answer,
                                   const std::optional<platform::Error> &error) {
                            outcome.arrived = true;
                            outcome.onMainThread = platform::Dispatch::isMainThread();
                            outcome.answer = answer;
                            outcome.error = error;
                        });
        // This has to be checked before waiting: a completion called from inside getToken would
        // already have set the flag, while one that came during waitUntil could not be told apart
        // from it.
        EXPECT_FALSE(outcome.arrived) << "the completion ran inside getToken";
        EXPECT_TRUE(kova::test::waitUntil([&] { return outcome.arrived; }));
        EXPECT_TRUE(outcome.onMainThread);
        return outcome;
    }

    // Declaration order matters: trust is constructed from service, so service has to be declared
    // first. Destruction runs the other way, so the helper goes first and the service last.
    kova::test::LocalService service;
    kova::test::TrustLocalService trust;
    MovaraMFANetworkHelper helper{false};
};

// The caller passes a Content-Type of text/plain that contradicts the JSON body. The helper's own
// application/json has to win, while the unrelated X-Extra header goes through unchanged.
TEST_F(TokenRequestTest, JsonRequestCarriesExactlyTheParametersAndKeepsItsContentType)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/auth/v5/tokens"),
                    kova::test::ScriptedAnswer::json(QVariantMap{{QStringLiteral("accessToken"), QStringLiteral("x")}}));
    const TokenOutcome outcome =
        send({{QStringLiteral("clientId"), QStringLiteral("kova")}, {QStringLiteral("authCode"), QStringLiteral("c-1")}},
             {{QStringLiteral("Content-Type"), QStringLiteral("text/plain")}, {QStringLiteral("X-Extra"), QStringLiteral("1")}});
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.answer->value(QStringLiteral("accessToken")), QStringLiteral("x"));

    ASSERT_EQ(service.requestCount(), 1);
    const kova::test::RecordedRequest request = service.requests().first();
    EXPECT_EQ(request.method, QStringLiteral("POST"));
    EXPECT_EQ(request.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    EXPECT_EQ(request.header(QStringLiteral("X-Extra")), QStringLiteral("1"));
    // A body that does not parse becomes an empty map here, so it fails the comparison below
    // instead of dereferencing an empty optional. Comparing whole maps also catches an added
    // parameter, not just a missing one.
    const QVariantMap body = platform::Json::parse(request.body).value_or(QVariant()).toMap();
    EXPECT_EQ(body, (QVariantMap{{QStringLiteral("clientId"), QStringLiteral("kova")},
                                 {QStringLiteral("authCode"), QStringLiteral("c-1")}}));
}

struct FormCase
{
    const char *name;
    QVariantMap params;
    QByteArray body;
};

class FormEncoding : public testing::TestWithParam<FormCase>
{
};

// Keys and values are escaped separately and then joined, so the only bare = and & in the body are
// the ones that join them.
TEST_P(FormEncoding, EncodesEachKeyAndValueOnItsOwn)
{
    EXPECT_EQ(MovaraMFANetworkHelper::formUrlEncodedData(GetParam().params), GetParam().body);
}

// QVariantMap iterates in key order, which is why a comes before b whatever the insertion order.
// The number 1 is written as text, and a space becomes %20 rather than +. A literal + has to
// become %2B, because a form decoder reads a bare + as a space. The accented letter is escaped as
// its two UTF-8 bytes, C3 and A9, and no parameters give an empty body.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FormEncoding,
    testing::Values(
        FormCase{"PlainPairs", {{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x y")}}, "a=1&b=x%20y"},
        // Separators inside a value cannot add a pair or change one.
        FormCase{"AmpersandInValue", {{QStringLiteral("code"), QStringLiteral("a&admin=1")}}, "code=a%26admin%3D1"},
        FormCase{"PlusInValue", {{QStringLiteral("p"), QStringLiteral("1+1")}}, "p=1%2B1"},
        FormCase{"EqualsInKey", {{QStringLiteral("k=v"), QStringLiteral("w")}}, "k%3Dv=w"},
        FormCase{"Utf8", {{QStringLiteral("n"), QStringLiteral("\u00e9")}}, "n=%C3%A9"},
        FormCase{"Empty", {}, ""}),
    [](const testing::TestParamInfo<FormCase> &info) { return std::string(info.param.name); });

// Ties the encoder to the request: with the form type, the value x&y has to reach the service as
// x%26y under the matching Content-Type.
TEST_F(TokenRequestTest, FormRequestSendsTheEncodedBody)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/auth/v5/tokens"),
                    kova::test::ScriptedAnswer::json(QVariantMap{{QStringLiteral("ok"), true}}));
    send({{QStringLiteral("b"), QStringLiteral("x&y")}}, {}, MovaraMFANetworkContentType::formUrlEncoded);
    // Asserted rather than expected, because first() below needs a non-empty list.
    ASSERT_EQ(service.requestCount(), 1);
    EXPECT_EQ(service.requests().first().header(QStringLiteral("Content-Type")),
              QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_EQ(service.requests().first().body, QByteArray("b=x%26y"));
}

struct AnswerCase
{
    const char *name;
    kova::test::ScriptedAnswer answer;
    bool expectAnswer;
    QString errorDomain; // empty: no error
    // Compared only when errorDomain is set, so the 0 in the success case is a filler.
    int errorCode;
};

// Combines the fixture with WithParamInterface instead of TestWithParam, which would bring in
// testing::Test a second time.
class TokenAnswers : public TokenRequestTest, public testing::WithParamInterface<AnswerCase>
{
};

TEST_P(TokenAnswers, AreJudgedByTheirBodyNotTheirStatus)
{
    service.enqueue(QStringLiteral("POST"), QStringLiteral("/rest/auth/v5/tokens"), GetParam().answer);
    const TokenOutcome outcome = send({{QStringLiteral("clientId"), QStringLiteral("kova")}});
    EXPECT_EQ(outcome.answer.has_value(), GetParam().expectAnswer);
    if (GetParam().errorDomain.isEmpty()) {
        EXPECT_FALSE(outcome.error);
    } else {
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, GetParam().errorDomain);
        EXPECT_EQ(outcome.error->code, GetParam().errorCode);
    }
}

// A JSON object counts as an answer even with status 400. An empty body with status 200 and an
// HTML page with status 500 both fail in the parser, with code 2. The array parses but is not an
// object, so it gets the helper's own domain and code 1002.
INSTANTIATE_TEST_SUITE_P(
    Answers, TokenAnswers,
    testing::Values(
        AnswerCase{"ObjectWith400", kova::test::ScriptedAnswer::json(QVariantMap{{QStringLiteral("error"), 1}}, 400),
                   true, QString(), 0},
        AnswerCase{"EmptyBody", kova::test::ScriptedAnswer::empty(200), false, QStringLiteral("parserError"), 2},
        AnswerCase{"HtmlPage", kova::test::ScriptedAnswer::text("<html>oops</html>", 500, QStringLiteral("text/html")),
                   false, QStringLiteral("parserError"), 2},
        AnswerCase{"JsonArray", kova::test::ScriptedAnswer::json(QVariantList{1, 2}), false,
                   QStringLiteral("MovaraMFA"), 1002}),
    [](const testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

TEST_F(TokenRequestTest, RefusedConnectionFailsLaterOnTheMainThread)
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Read before close(), since serverPort() returns 0 once the server has stopped listening.
    const quint16 port = probe.serverPort();
    probe.close();
    const TokenOutcome outcome =
        send({{QStringLiteral("clientId"), QStringLiteral("kova")}}, {}, MovaraMFANetworkContentType::json,
             QUrl(QStringLiteral("https://127.0.0.1:%1/rest/auth/v5/tokens").arg(port)));
    EXPECT_FALSE(outcome.answer);
    ASSERT_TRUE(outcome.error);
    // Pins only that the connection failure is not reported under the helper's own domain; which
    // domain it carries is left open.
    EXPECT_NE(outcome.error->domain, QStringLiteral("MovaraMFA"));
}

} // namespace
