// The engine's load failures reach the app with the platform's texts, not
// the engine's codes; the domain and code stay the engine's.
#include "platform/web/WebEngineErrors.h"
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

namespace {

using platform::Error;
using platform::web::describedEngineError;

// One failure as the engine reports it, followed by the text the app should see. The name ends up
// in the test's name and must be unique in the table.
struct EngineErrorCase
{
    const char *name;
    const char *domain;
    int code;
    // Passed in as the error's description, so a translation that left it alone would fail the
    // comparison.
    const char *engineText;
    const char *description;
};

class EngineErrorTexts : public testing::TestWithParam<EngineErrorCase>
{
};

TEST_P(EngineErrorTexts, CarryThePlatformsDescription)
{
    const EngineErrorCase &c = GetParam();
    const Error engine = Error::make(QString::fromLatin1(c.domain), c.code, QString::fromLatin1(c.engineText));
    const Error described = describedEngineError(engine);
    // Domain and code must survive the translation, so that callers can still tell failures apart
    // that share one text.
    EXPECT_EQ(described.domain, engine.domain);
    EXPECT_EQ(described.code, engine.code);
    EXPECT_EQ(described.description, QString::fromLatin1(c.description));
}

// The domain alone cannot choose the text: "connection" appears here with six different ones.
// Several codes may also share a text, as -105 and -802 do for a host that was not found. The last
// row, -2, covers the general text for a failure with no closer description.
INSTANTIATE_TEST_SUITE_P(
    Engine, EngineErrorTexts,
    testing::Values(
        EngineErrorCase{"NameNotResolved", "connection", -105, "net::ERR_NAME_NOT_RESOLVED",
                        "A server with the specified hostname could not be found."},
        EngineErrorCase{"DnsServerFailed", "dns", -802, "net::ERR_DNS_SERVER_FAILED",
                        "A server with the specified hostname could not be found."},
        EngineErrorCase{"ConnectionRefused", "connection", -102, "net::ERR_CONNECTION_REFUSED",
                        "Could not connect to the server."},
        EngineErrorCase{"ConnectionReset", "connection", -101, "net::ERR_CONNECTION_RESET",
                        "The network connection was lost."},
        EngineErrorCase{"InternetDisconnected", "connection", -106, "net::ERR_INTERNET_DISCONNECTED",
                        "The Internet connection appears to be offline."},
        EngineErrorCase{"TimedOut", "connection", -118, "net::ERR_CONNECTION_TIMED_OUT", "The request timed out."},
        EngineErrorCase{"UntrustedCertificate", "certificate", -202, "net::ERR_CERT_AUTHORITY_INVALID",
                        "The certificate for this server is invalid."},
        EngineErrorCase{"TlsHandshake", "connection", -107, "net::ERR_SSL_PROTOCOL_ERROR",
                        "A TLS error has occurred and a secure connection to the server cannot be made."},
        EngineErrorCase{"TooManyRedirects", "http", -310, "net::ERR_TOO_MANY_REDIRECTS", "There were too many redirects."},
        EngineErrorCase{"EmptyResponse", "http", -324, "net::ERR_EMPTY_RESPONSE", "The server sent a malformed answer."},
        EngineErrorCase{"UnknownCode", "internal", -2, "net::ERR_FAILED", "An unknown network error occurred."}),
    [](const testing::TestParamInfo<EngineErrorCase> &info) { return std::string(info.param.name); });

// A plain TEST may reuse this suite name because the parameterised tests are registered under the
// prefix "Engine/".
TEST(EngineErrorTexts, LeaveTheViewsOwnFailuresAsTheyAre)
{
    // These errors carry the web view's own domain and must come back equal to what went in. The
    // timeout has the same wording as the engine's, so it could not reveal a replaced text.
    const Error timedOut = Error::make(platform::web::kWebViewErrorDomain, platform::web::kWebViewErrorTimedOut,
                                       QStringLiteral("The request timed out."));
    EXPECT_EQ(describedEngineError(timedOut), timedOut);
    // This wording appears nowhere in the table above, so a translation by mistake would show.
    const Error interrupted = Error::make(platform::web::kWebViewErrorDomain,
                                          platform::web::kWebViewErrorFrameLoadInterrupted,
                                          QStringLiteral("Frame load interrupted"));
    EXPECT_EQ(describedEngineError(interrupted), interrupted);
}

} // namespace
