#pragma once

#include "tests/service/SignOnEndpoints.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>

namespace kova::test {

// The sign-on service's web pages on a LocalService, beside the mobile API
// of a SignOnEndpoints on the same origin (which it serves through):
//  - GET kAuthorizePath checks client_id, the exact redirect_uri,
//    response_type "code", response_mode "fragment" and a state; a bad
//    request gets a 400 page, a good one the sign-in form and an HttpOnly
//    session cookie.
//  - POST kLoginPath: Cancel redirects (302) to
//    "<redirect_uri>#error=access_denied&state=…"; a wrong password shows the
//    form again; an account with a second factor gets the one-time-code page
//    (POST kSecondFactorPath); success redirects to
//    "<redirect_uri>#state=…&code=…" with a code the token endpoint takes once.
//  - The form page links to another origin (baseUrlForHost("localhost")),
//    to plain http, and to kHelpPath with target=_blank.
// The sign-in form's fields and buttons are 240 x 40 pixels at fixed places
// of the page, 16 pixels from its left edge, with their tops at 110
// (username), 160 (password), 210 (signin) and 260 (cancel): journeys press
// them where they are drawn.
// Element ids for test scripts: username, password, signin, cancel, otp,
// verify, other, plain, blank. Codes look like "code-…" and are never printed.
class SignOnPages
{
public:
    static inline const QString kAuthorizePath = QStringLiteral("/v5/auth/realms/movara/protocol/openid-connect/auth");
    static inline const QString kLoginPath = QStringLiteral("/v5/auth/realms/movara/login-actions/authenticate");
    static inline const QString kSecondFactorPath = QStringLiteral("/v5/auth/realms/movara/login-actions/otp");
    static inline const QString kHelpPath = QStringLiteral("/v5/auth/realms/movara/help");
    static inline const QString kSessionCookie = QStringLiteral("SIGNON_SESSION");

    SignOnPages(LocalService &service, SignOnEndpoints &endpoints, const QString &clientId, const QString &redirectURI);
    ~SignOnPages();
    SignOnPages(const SignOnPages &) = delete;
    SignOnPages &operator=(const SignOnPages &) = delete;

    void addAccount(const QString &userName, const QString &password, const QString &oneTimeCode = QString());

    // Answers a request for one of the pages, or passes it to the endpoints:
    // the service's handler, for a caller that chains handlers of its own.
    ScriptedAnswer handle(const RecordedRequest &request);

    // Every "Cookie" header value the pages received, in arrival order.
    QStringList cookiesReceived() const;
    // The codes issued by successful sign-ins, in order.
    QStringList codesIssued() const;

private:
    struct Session
    {
        QString redirectURI;
        QString state;
        QString userName; // set once the password was right (second factor pending)
    };

    ScriptedAnswer authorize(const RecordedRequest &request);
    ScriptedAnswer login(const RecordedRequest &request);
    ScriptedAnswer secondFactor(const RecordedRequest &request);
    ScriptedAnswer formPage(const QString &sessionId, bool wrongPassword) const;
    ScriptedAnswer succeed(const Session &session, const QString &userName);

    LocalService &m_service;
    SignOnEndpoints &m_endpoints;
    const QString m_clientId;
    const QString m_redirectURI;
    mutable std::mutex m_mutex;
    QMap<QString, QPair<QString, QString>> m_accounts; // user -> (password, one-time code)
    QMap<QString, Session> m_sessions;
    QStringList m_cookies;
    QStringList m_codes;
    int m_counter = 0;
};

} // namespace kova::test
