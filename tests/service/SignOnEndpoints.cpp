/*
 * Plays the token and user endpoints of a sign-on service in memory. Codes, access tokens and
 * refresh tokens each live in a map to a user name, and being in the map is the whole test of
 * validity; no clock is involved. handle() routes a request to handleTokens(), which trades a code
 * or refresh token for a new pair, or to handleUser(), which checks an access token. Tests and
 * server threads share the maps, so m_mutex guards them.
 */
#include "tests/service/SignOnEndpoints.h"

#include "platform/codec/Json.h"

#include <QRandomGenerator>
#include <QUrlQuery>

namespace kova::test {

namespace {

ScriptedAnswer unauthorized()
{
    return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false},
                                            {QStringLiteral("errorString"), QStringLiteral("Unauthorized")}},
                                401);
}

// The parameters of a JSON or form-encoded body.
QVariantMap bodyParameters(const RecordedRequest &request)
{
    // A prefix match, so a trailing "; charset=utf-8" still counts as a form. Other types are read
    // as JSON; a body that doesn't parse gives an empty map, which handleTokens() then sees as
    // missing parameters.
    if (request.header(QStringLiteral("Content-Type")).startsWith(QLatin1String("application/x-www-form-urlencoded"))) {
        QVariantMap result;
        const QUrlQuery form(QString::fromUtf8(request.body));
        for (const auto &item : form.queryItems(QUrl::FullyDecoded))
            result.insert(item.first, item.second);
        return result;
    }
    const auto parsed = platform::Json::parse(request.body);
    return parsed ? parsed->toMap() : QVariantMap();
}

QString randomPart()
{
    return QString::number(QRandomGenerator::global()->generate64(), 36);
}

} // namespace

SignOnEndpoints::SignOnEndpoints(LocalService &service, const QString &clientId)
    : m_service(service)
    , m_clientId(clientId)
    , m_user(sampleUser())
{
    m_service.setHandler([this](const RecordedRequest &request) { return handle(request); });
}

SignOnEndpoints::~SignOnEndpoints()
{
    // The handler captures this, so it is cleared before the members it uses are destroyed.
    // m_service must therefore outlive this object.
    m_service.setHandler(nullptr);
}

QVariantMap SignOnEndpoints::sampleUser()
{
    return QVariantMap{
        {QStringLiteral("emailAddress"), QStringLiteral("runner@example.com")},
        {QStringLiteral("firstName"), QStringLiteral("Robin")},
        {QStringLiteral("lastName"), QStringLiteral("Runner")},
        {QStringLiteral("enterprisePersonUuid"), QStringLiteral("5b8a3f0e-0000-4000-8000-00000000a11e")},
        {QStringLiteral("city"), QStringLiteral("Springfield")},
        {QStringLiteral("dateOfBirth"), QStringLiteral("1990-04-01")},
    };
}

// The caller must hold m_mutex: it is not recursive, and issueToken() and handleTokens() already
// own it when they call here. The two tokens of a pair share a serial, so the first pair starts
// with "at-1-" and "rt-1-"; the serial keeps tokens distinct even if two random parts were equal.
QVariantMap SignOnEndpoints::issueLocked(const QString &userName)
{
    const QString serial = QString::number(++m_counter);
    const QString access = QStringLiteral("at-") + serial + QLatin1Char('-') + randomPart();
    const QString refresh = QStringLiteral("rt-") + serial + QLatin1Char('-') + randomPart();
    m_accessTokens.insert(access, userName);
    m_refreshTokens.insert(refresh, userName);
    m_refreshIssueOrder.append(refresh);
    // Both expiry values are only reported to the client. Nothing here counts them down, so a test
    // ends an access token's life with expireAccessTokens() or invalidateAll().
    return QVariantMap{
        {QStringLiteral("accessToken"), access},
        {QStringLiteral("expires"), qint64(3600)},
        {QStringLiteral("refreshToken"), refresh},
        {QStringLiteral("refreshExpires"), qint64(2592000)},
        {QStringLiteral("tokenType"), QStringLiteral("Bearer")},
        {QStringLiteral("userName"), userName},
    };
}

QVariantMap SignOnEndpoints::issueToken(const QString &userName)
{
    std::lock_guard lock(m_mutex);
    return issueLocked(userName);
}

QString SignOnEndpoints::issueCode(const QString &userName)
{
    std::lock_guard lock(m_mutex);
    const QString code = QStringLiteral("code-") + randomPart();
    m_codes.insert(code, userName);
    return code;
}

void SignOnEndpoints::setUser(const QVariantMap &mobileUser)
{
    std::lock_guard lock(m_mutex);
    m_user = mobileUser;
}

void SignOnEndpoints::setHoldRefreshes(bool hold)
{
    std::lock_guard lock(m_mutex);
    m_holdRefreshes = hold;
}

int SignOnEndpoints::refreshCount() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshCount;
}

QStringList SignOnEndpoints::refreshTokensReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshTokensReceived;
}

QStringList SignOnEndpoints::revokedRefreshTokens() const
{
    std::lock_guard lock(m_mutex);
    return m_revoked;
}

bool SignOnEndpoints::isRefreshTokenValid(const QString &refreshToken) const
{
    std::lock_guard lock(m_mutex);
    return m_refreshTokens.contains(refreshToken);
}

QStringList SignOnEndpoints::liveRefreshTokens() const
{
    std::lock_guard lock(m_mutex);
    // Walking the issue list gives issue order, which the map alone can't: its keys sort as text,
    // so "rt-10-" comes before "rt-2-". Retired tokens stay in the list and are skipped here.
    QStringList live;
    for (auto it = m_refreshIssueOrder.constBegin(); it != m_refreshIssueOrder.constEnd(); ++it) {
        if (m_refreshTokens.contains(*it))
            live.append(*it);
    }
    return live;
}

void SignOnEndpoints::invalidateAll()
{
    std::lock_guard lock(m_mutex);
    m_refreshTokens.clear();
    m_accessTokens.clear();
    m_codes.clear();
}

std::optional<QString> SignOnEndpoints::userNameForAuthorization(const QString &authorization) const
{
    const QString prefix = QStringLiteral("Bearer ");
    std::lock_guard lock(m_mutex);
    if (!authorization.startsWith(prefix))
        return std::nullopt;
    // For "Bearer at-1-x", mid(7) leaves "at-1-x" as the key.
    const auto found = m_accessTokens.constFind(authorization.mid(prefix.size()));
    if (found == m_accessTokens.constEnd())
        return std::nullopt;
    return *found;
}

void SignOnEndpoints::expireAccessTokens()
{
    std::lock_guard lock(m_mutex);
    m_accessTokens.clear();
}

ScriptedAnswer SignOnEndpoints::handle(const RecordedRequest &request)
{
    if (request.path == kTokensPath)
        return handleTokens(request);
    if (request.path == kUserPath && request.method == QLatin1String("GET"))
        return handleUser(request);
    return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
}

ScriptedAnswer SignOnEndpoints::handleTokens(const RecordedRequest &request)
{
    const QVariantMap params = bodyParameters(request);
    const QString clientId = params.value(QStringLiteral("clientId")).toString();
    std::lock_guard lock(m_mutex);
    if (request.method == QLatin1String("DELETE")) {
        const QString refresh = params.value(QStringLiteral("refreshToken")).toString();
        // The token is logged even if it was already unknown, and the answer is success either
        // way.
        m_revoked.append(refresh);
        m_refreshTokens.remove(refresh);
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true}});
    }
    if (request.method != QLatin1String("POST"))
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 405);
    if (clientId != m_clientId)
        return unauthorized();

    if (params.contains(QStringLiteral("authCode"))) {
        const QString code = params.value(QStringLiteral("authCode")).toString();
        if (!m_codes.contains(code))
            return unauthorized();
        // take() removes the code before the new pair is issued, so a second exchange of the same
        // code fails the check above.
        return ScriptedAnswer::json(issueLocked(m_codes.take(code)));
    }

    const QString refresh = params.value(QStringLiteral("refreshToken")).toString();
    // Counted and logged before the validity check, so refused refreshes show up in refreshCount()
    // too. A wrong client identifier was turned away earlier and does not.
    ++m_refreshCount;
    m_refreshTokensReceived.append(refresh);
    if (!m_refreshTokens.contains(refresh))
        return unauthorized();
    ScriptedAnswer answer = ScriptedAnswer::json(issueLocked(m_refreshTokens.take(refresh)));
    // Only the answer waits: the old token is already retired and the new pair already valid.
    // While the answer to a refresh is held, a second refresh with the same old token gets a 401.
    answer.hold = m_holdRefreshes;
    return answer;
}

ScriptedAnswer SignOnEndpoints::handleUser(const RecordedRequest &request)
{
    if (request.queryValue(QStringLiteral("action")) != QLatin1String("getLoggedInUser"))
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 400);
    const QString authorization = request.header(QStringLiteral("Authorization"));
    const QString prefix = QStringLiteral("Bearer ");
    std::lock_guard lock(m_mutex);
    if (!authorization.startsWith(prefix) || !m_accessTokens.contains(authorization.mid(prefix.size())))
        return unauthorized();
    // m_user is answered whichever user the token was issued to; setUser() changes it for all of
    // them.
    return ScriptedAnswer::json(QVariantMap{
        {QStringLiteral("success"), true},
        {QStringLiteral("results"), QVariantMap{{QStringLiteral("mobileUser"), m_user}}},
    });
}

} // namespace kova::test
