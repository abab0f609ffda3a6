/*
 * Carries the three sign-on requests over one shared path. The public methods choose the HTTP
 * method, parameters and headers; send() checks the origin, puts the parameters into the query or
 * a JSON body and starts a task on the session, which is built on first use. The raw body and an
 * optional error come back to the public method's lambda, which looks at the error first and
 * decodes only without one. The current account is read for its access token but never changed
 * here; storing a refreshed token is left to the caller.
 */
#include "MovaraTolvernCore/MTNetworkHelper.h"

#include "MovaraTolvernCore/MTAccount.h"
#include "MovaraTolvernCore/MTError.h"
#include "MovaraTolvernCore/MTUserResponse.h"
#include "MovaraTolvernCore/MovaraTolvern.h"
#include "platform/codec/Json.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/NetworkErrors.h"

#include <QUrlQuery>

namespace movaratolvern {

namespace {

const QString kTokensPath = QStringLiteral("/rest/auth/v5/tokens");
const QString kUserPath = QStringLiteral("/api");
constexpr double kRequestTimeoutSeconds = 60.0;

// Hands every answer on as its raw body, whatever the status: the sign-on
// core judges only 401 itself and lets the decoders judge the rest.
class RawBodySerializer : public platform::HttpResponseSerializer
{
public:
    // The body travels as a QByteArray inside a QVariant; the task callback in send() unwraps it
    // with toByteArray(), so the two must change together.
    Result serialize(const platform::HttpResponse &, const QByteArray &body) const override
    {
        return Result{QVariant(body), std::nullopt};
    }
};

// The paths above start with a slash, so trailing slashes of the origin's own path go first:
// "/base/" plus "/api" gives "/base/api", not "/base//api". An origin without a path simply gets
// "/api".
QUrl appendPath(const QUrl &origin, const QString &path)
{
    QUrl url = origin;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

// The host is checked as well as the scheme, because a URL can be valid and https yet name no
// host.
bool isHttpsOrigin(const QUrl &origin)
{
    return origin.isValid() && origin.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !origin.host().isEmpty();
}

} // namespace

MTNetworkHelper::MTNetworkHelper(const QUrl &hostURL)
    : m_hostURL(hostURL)
{
}

MTNetworkHelper::~MTNetworkHelper() = default;

std::shared_ptr<platform::HttpSessionManager> MTNetworkHelper::session()
{
    // Two threads may send the first request together; the lock makes them share one session. The
    // returned shared_ptr is used after the lock is released.
    QMutexLocker lock(&m_sessionMutex);
    if (!m_session) {
        platform::SessionConfiguration configuration;
        configuration.timeoutIntervalForRequest = kRequestTimeoutSeconds;
        configuration.tlsMinimumProtocolVersion = platform::TlsProtocolVersion::TLSv12;
        // The base URL stays empty because send() always passes a complete URL.
        m_session = std::make_shared<platform::HttpSessionManager>(QUrl(), configuration);
        m_session->setResponseSerializer(std::make_shared<RawBodySerializer>());
        // No answer of the sign-on API is ever kept.
        m_session->setCacheResponseHook([](const platform::HttpTaskPtr &, const platform::HttpResponse &) { return false; });
    }
    return m_session;
}

void MTNetworkHelper::send(const QString &method, const QString &path, const QMap<QString, QString> &params,
                           const QMap<QString, QString> &headers, RawCompletion completion)
{
    // Built before the origin check because the refusal error carries this URL too.
    QUrl url = appendPath(m_hostURL, path);
    // Every request here carries an access or a refresh token: an origin of
    // any other scheme than https (an override can set one) is refused
    // before anything is sent.
    if (!isHttpsOrigin(m_hostURL)) {
        const platform::Error refused = platform::NetworkErrors::urlError(
            platform::NetworkErrors::UnsupportedUrl, QStringLiteral("The sign-on service is reached over https only"),
            url);
        platform::Dispatch::runOnMainThread([completion = std::move(completion), refused] { completion({}, refused); });
        return;
    }

    platform::HttpRequest request;
    request.method = method;
    request.timeoutInterval = kRequestTimeoutSeconds;
    // Only GET exposes its parameters in the URL. Any other method, DELETE included, sends them as
    // a JSON body, which keeps the refresh token out of the query.
    if (method == QLatin1String("GET")) {
        QUrlQuery query;
        // QMap iterates in key order, so the same parameters always give the same query string.
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            query.addQueryItem(it.key(), it.value());
        if (!query.isEmpty())
            url.setQuery(query);
    } else {
        QVariantMap body;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            body.insert(it.key(), it.value());
        if (const auto json = platform::Json::serialize(body))
            request.body = *json;
        // The body holds the refresh token.
        request.carriesCredential = true;
    }
    request.url = url;
    // No content type is added here; each public method passes its own among the headers.
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.headerFields.setValue(it.key(), it.value());

    auto task = session()->dataTask(
        request, nullptr, nullptr,
        [completion = std::move(completion)](const platform::HttpTaskPtr &, const std::optional<platform::HttpResponse> &response,
                                             const QVariant &object, const std::optional<platform::Error> &error) {
            // A 401 replaces whatever error the session reported, so callers can test for the
            // unauthorized code alone. For another status, such as 500, the session's error is
            // kept; if there is none, the body goes to the caller's decoder, which then decides.
            std::optional<platform::Error> outcome = error;
            if (response && response->statusCode == 401)
                outcome = MTError::error(MTErrorCode::unauthorized, QStringLiteral("Unauthorized"));
            completion(object.toByteArray(), outcome);
        });
    if (task)
        task->resume();
}

void MTNetworkHelper::getLoggedUser(UserCompletion completion)
{
    const MTAccountPtr account = MovaraTolvern::account();
    if (!account) {
        // The facade never asks without an account; answer rather than hang.
        platform::Dispatch::runOnMainThread([completion = std::move(completion)] {
            completion(nullptr, MTError::error(MTErrorCode::notLoggedIn, QStringLiteral("not logged in")));
        });
        return;
    }
    // The header map is built from the token held at this moment; a token installed while the
    // request is out does not alter it.
    QMap<QString, QString> headers = account->token()->accessTokenHeader();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    send(QStringLiteral("GET"), kUserPath, {{QStringLiteral("action"), QStringLiteral("getLoggedInUser")}}, headers,
         [completion = std::move(completion)](const QByteArray &body, const std::optional<platform::Error> &error) {
             if (error) {
                 completion(nullptr, error);
                 return;
             }
             // Filled by the decoder on failure and handed on as the outcome, so a body that
             // doesn't decode reaches the caller as an error with a null user.
             platform::Error decodeError;
             const auto response = MTUserResponse::decode(body, &decodeError);
             if (!response) {
                 completion(nullptr, decodeError);
                 return;
             }
             // The service wraps the profile in an envelope; only the inner user is passed on.
             completion(response->results.mobileUser, std::nullopt);
         });
}

// No body is decoded: the outcome is just what send() reports, and nullopt when it reports no
// error.
void MTNetworkHelper::logout(const QString &clientId, const QString &refreshToken, Completion completion)
{
    send(QStringLiteral("DELETE"), kTokensPath,
         {{QStringLiteral("clientId"), clientId}, {QStringLiteral("refreshToken"), refreshToken}},
         {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
         [completion = std::move(completion)](const QByteArray &, const std::optional<platform::Error> &error) {
             completion(error);
         });
}

// Same path and body as logout(); only the HTTP method tells a refresh from a revocation. The
// completion gets either a token or an error, never both.
void MTNetworkHelper::refreshToken(const QString &clientId, const QString &refreshToken, TokenCompletion completion)
{
    send(QStringLiteral("POST"), kTokensPath,
         {{QStringLiteral("clientId"), clientId}, {QStringLiteral("refreshToken"), refreshToken}},
         {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}},
         [completion = std::move(completion)](const QByteArray &body, const std::optional<platform::Error> &error) {
             if (error) {
                 completion(nullptr, error);
                 return;
             }
             platform::Error decodeError;
             const MTTokenPtr token = MTToken::decode(body, &decodeError);
             if (!token) {
                 completion(nullptr, decodeError);
                 return;
             }
             completion(token, std::nullopt);
         });
}

} // namespace movaratolvern
