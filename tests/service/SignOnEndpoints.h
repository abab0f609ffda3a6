#pragma once

#include "tests/service/LocalService.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace kova::test {

// The sign-on service's mobile API on a LocalService: the token endpoint
// "/rest/auth/v5/tokens" (POST: code exchange {"clientId","authCode"} or
// refresh {"clientId","refreshToken"}; DELETE: revocation) and the user
// request "GET /api?action=getLoggedInUser". Refresh tokens rotate: a
// refresh answers a new token set and retires the one it was given; an
// unknown, retired or revoked refresh token, a wrong client identifier or an
// unknown access token is answered 401.
//
// It installs itself as the service's fallback handler, so answers queued
// with LocalService::enqueue still win. Tokens are made up per instance and
// never printed. Thread-safe.
class SignOnEndpoints
{
public:
    static inline const QString kTokensPath = QStringLiteral("/rest/auth/v5/tokens");
    static inline const QString kUserPath = QStringLiteral("/api");

    SignOnEndpoints(LocalService &service, const QString &clientId);
    ~SignOnEndpoints();
    SignOnEndpoints(const SignOnEndpoints &) = delete;
    SignOnEndpoints &operator=(const SignOnEndpoints &) = delete;

    // A fresh valid token set, as the token JSON object, for `userName`.
    QVariantMap issueToken(const QString &userName = QStringLiteral("runner@example.com"));
    // An authorisation code the code exchange accepts once.
    QString issueCode(const QString &userName = QStringLiteral("runner@example.com"));

    // The "mobileUser" object the user request answers.
    void setUser(const QVariantMap &mobileUser);
    static QVariantMap sampleUser();

    // While set, refresh answers wait for LocalService::releaseHeld().
    void setHoldRefreshes(bool hold);

    // What the service saw (tokens, not requests, so tests can compare them
    // without printing them).
    int refreshCount() const;
    QStringList refreshTokensReceived() const;   // in arrival order
    QStringList revokedRefreshTokens() const;
    bool isRefreshTokenValid(const QString &refreshToken) const;
    // Every refresh token the service would still accept, in issue order.
    QStringList liveRefreshTokens() const;
    // Makes every outstanding token unusable, as if the service forgot them.
    void invalidateAll();
    // The user an "Authorization" value ("Bearer <access token>") signs in,
    // while that access token is live; nullopt otherwise. For the mobile API
    // endpoints that act for the signed-in user.
    std::optional<QString> userNameForAuthorization(const QString &authorization) const;
    // Makes the issued access tokens unusable while their refresh tokens stay
    // valid, so the next API request is answered 401 and a real refresh
    // follows.
    void expireAccessTokens();

    // The answer of the mobile API endpoints; for handlers that serve more
    // of the service on the same origin (SignOnPages).
    ScriptedAnswer handle(const RecordedRequest &request);

private:
    ScriptedAnswer handleTokens(const RecordedRequest &request);
    ScriptedAnswer handleUser(const RecordedRequest &request);
    QVariantMap issueLocked(const QString &userName);

    LocalService &m_service;
    const QString m_clientId;
    mutable std::mutex m_mutex;
    quint64 m_counter = 0;
    QMap<QString, QString> m_refreshTokens;   // refresh token -> user name
    QStringList m_refreshIssueOrder;
    QMap<QString, QString> m_accessTokens;      // access token -> user name
    QMap<QString, QString> m_codes;            // code -> user name
    QVariantMap m_user;
    bool m_holdRefreshes = false;
    int m_refreshCount = 0;
    QStringList m_refreshTokensReceived;
    QStringList m_revoked;
};

} // namespace kova::test
