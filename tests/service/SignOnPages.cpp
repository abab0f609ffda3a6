/*
 * Serves the browser side of a sign-in: a form, an optional one-time code step and the redirect
 * that carries a code back to the client. authorize() opens a session, login() and secondFactor()
 * find it by the id in the form's action URL, and succeed() gets a code from SignOnEndpoints for
 * the client to exchange there. Requests that match no page go on to SignOnEndpoints. m_mutex
 * guards sessions, accounts and logs, and is released before SignOnEndpoints is called, so the two
 * objects' locks are not nested.
 */
#include "tests/service/SignOnPages.h"

#include <QUrl>
#include <QUrlQuery>

namespace kova::test {

namespace {

ScriptedAnswer html(const QString &body, int status = 200)
{
    // Absolute positions keep the fields still when formPage() adds its wrong-password line.
    // #signin covers y 210 to 250, with its middle at x = 16 + 240 / 2 = 136, y = 230; border-box
    // keeps padding and borders within that size.
    return ScriptedAnswer::text(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                               "<meta name=\"viewport\" content=\"width=device-width\"><title>Sign in</title>"
                                               "<style>body{font-family:sans-serif;margin:16px}h1{font-size:24px}"
                                               "input,button{display:block;margin:8px 0;font-size:16px}"
                                               // The form's fields and buttons stand at fixed places, large,
                                               // so a journey can press them where they are drawn.
                                               "#username,#password,#signin,#cancel{position:absolute;left:16px;"
                                               "width:240px;height:40px;margin:0;box-sizing:border-box}"
                                               "#username{top:110px}#password{top:160px}#signin{top:210px}"
                                               "#cancel{top:260px}#links{position:absolute;top:310px}"
                                               "</style></head><body>%1</body></html>")
                                    .arg(body)
                                    .toUtf8(),
                                status, QStringLiteral("text/html; charset=utf-8"));
}

QMap<QString, QString> formFields(const QByteArray &body)
{
    QMap<QString, QString> fields;
    // A form sends a space as + and a real plus as %2B. Replacing + before the percent-decoding
    // keeps them apart: "a+b%2Bc" becomes "a b+c". Done afterwards, it would turn the real plus
    // into a space too.
    const QUrlQuery query(QString::fromUtf8(body).replace(QLatin1Char('+'), QLatin1Char(' ')));
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        fields.insert(name, value);
    return fields;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

SignOnPages::SignOnPages(LocalService &service, SignOnEndpoints &endpoints, const QString &clientId,
                         const QString &redirectURI)
    : m_service(service), m_endpoints(endpoints), m_clientId(clientId), m_redirectURI(redirectURI)
{
    m_service.setHandler([this](const RecordedRequest &request) { return handle(request); });
}

SignOnPages::~SignOnPages()
{
    m_service.setHandler([this](const RecordedRequest &request) { return m_endpoints.handle(request); });
}

void SignOnPages::addAccount(const QString &userName, const QString &password, const QString &oneTimeCode)
{
    std::lock_guard lock(m_mutex);
    m_accounts.insert(userName, {password, oneTimeCode});
}

QStringList SignOnPages::cookiesReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_cookies;
}

QStringList SignOnPages::codesIssued() const
{
    std::lock_guard lock(m_mutex);
    return m_codes;
}

ScriptedAnswer SignOnPages::handle(const RecordedRequest &request)
{
    const QString cookie = request.header(QStringLiteral("Cookie"));
    if (!cookie.isEmpty()) {
        // The lock covers just this block because the handlers below take the same non-recursive
        // mutex. Cookies are logged for every path, also those passed on to SignOnEndpoints.
        std::lock_guard lock(m_mutex);
        m_cookies.append(cookie);
    }
    if (request.path == kAuthorizePath && request.method == QLatin1String("GET"))
        return authorize(request);
    if (request.path == kLoginPath && request.method == QLatin1String("POST"))
        return login(request);
    if (request.path == kSecondFactorPath && request.method == QLatin1String("POST"))
        return secondFactor(request);
    if (request.path == kHelpPath)
        return html(QStringLiteral("<h1 id=\"help\">Help</h1>"));
    return m_endpoints.handle(request);
}

ScriptedAnswer SignOnPages::authorize(const RecordedRequest &request)
{
    const QString state = request.queryValue(QStringLiteral("state"));
    // Each value must match exactly, and state must be non-empty because the final redirect echoes
    // it. A mismatch gets a 400 page instead of a redirect, and no session is opened.
    const bool good = request.queryValue(QStringLiteral("client_id")) == m_clientId
                      && request.queryValue(QStringLiteral("redirect_uri")) == m_redirectURI
                      && request.queryValue(QStringLiteral("response_type")) == QLatin1String("code")
                      && request.queryValue(QStringLiteral("response_mode")) == QLatin1String("fragment")
                      && !state.isEmpty();
    if (!good)
        return html(QStringLiteral("<h1>Bad request</h1>"), 400);
    QString sessionId;
    {
        std::lock_guard lock(m_mutex);
        sessionId = QStringLiteral("s%1").arg(++m_counter);
        // The empty user name marks a session whose password hasn't been accepted yet;
        // secondFactor() relies on it.
        m_sessions.insert(sessionId, Session{m_redirectURI, state, QString()});
    }
    ScriptedAnswer answer = formPage(sessionId, false);
    answer.headers.insert(QStringLiteral("Set-Cookie"),
                          kSessionCookie + QLatin1Char('=') + sessionId + QStringLiteral("; Path=/; Secure; HttpOnly"));
    return answer;
}

ScriptedAnswer SignOnPages::formPage(const QString &sessionId, bool wrongPassword) const
{
    const QString other = m_service.baseUrlForHost(QStringLiteral("localhost")) + QStringLiteral("/elsewhere");
    const QString plain = QStringLiteral("http://127.0.0.1:%1/plain").arg(m_service.port());
    // The pressed button reaches login() as "action". On Enter, browsers use the form's first
    // submit button, so signin must stay before cancel. The values go in with one arg() call, so a
    // percent sequence in a URL isn't taken as a placeholder.
    return html(QStringLiteral("<h1>Sign in to Movara</h1>%1"
                               "<form id=\"form\" method=\"post\" action=\"%2?session=%3\">"
                               "<input id=\"username\" name=\"username\" placeholder=\"E-mail\">"
                               "<input id=\"password\" name=\"password\" type=\"password\" placeholder=\"Password\">"
                               "<button id=\"signin\" type=\"submit\" name=\"action\" value=\"signin\">Sign in</button>"
                               "<button id=\"cancel\" type=\"submit\" name=\"action\" value=\"cancel\">Cancel</button>"
                               "</form>"
                               "<p id=\"links\"><a id=\"other\" href=\"%4\">Terms</a> <a id=\"plain\" href=\"%5\">Plain</a> "
                               "<a id=\"blank\" target=\"_blank\" href=\"%6\">Help</a></p>")
                    .arg(wrongPassword ? QStringLiteral("<p id=\"wrong\">Wrong e-mail or password.</p>") : QString(),
                         kLoginPath, sessionId, escaped(other), escaped(plain), kHelpPath));
}

ScriptedAnswer SignOnPages::login(const RecordedRequest &request)
{
    const QMap<QString, QString> fields = formFields(request.body);
    // A unique_lock, since some paths must let go early: succeed() locks m_mutex itself and would
    // deadlock otherwise.
    std::unique_lock lock(m_mutex);
    const QString sessionId = request.queryValue(QStringLiteral("session"));
    if (!m_sessions.contains(sessionId))
        return html(QStringLiteral("<h1>Session expired</h1>"), 400);
    Session &session = m_sessions[sessionId];
    // Tested before the credentials, so cancelling works with empty fields. The location is built
    // before remove() because session refers into m_sessions. With state "abc" it ends in
    // "#error=access_denied&state=abc".
    if (fields.value(QStringLiteral("action")) == QLatin1String("cancel")) {
        const QString location = session.redirectURI + QStringLiteral("#error=access_denied&state=") + session.state;
        m_sessions.remove(sessionId);
        return ScriptedAnswer::redirect(location);
    }
    const QString user = fields.value(QStringLiteral("username"));
    const auto account = m_accounts.find(user);
    // An unknown user and a wrong password get the same page. The session is kept, so the form can
    // be sent again with the same id.
    if (account == m_accounts.end() || account->first != fields.value(QStringLiteral("password"))) {
        lock.unlock();
        return formPage(sessionId, true);
    }
    if (!account->second.isEmpty()) {
        session.userName = user;
        return html(QStringLiteral("<h1 id=\"second\">Enter your one-time code</h1>"
                                   "<form id=\"form\" method=\"post\" action=\"%1?session=%2\">"
                                   "<input id=\"otp\" name=\"otp\" inputmode=\"numeric\" placeholder=\"Code\">"
                                   "<button id=\"verify\" type=\"submit\">Verify</button></form>")
                        .arg(kSecondFactorPath, sessionId));
    }
    // A copy, as remove() destroys what session refers to. Removal makes the session single-use:
    // posting the same form again gets "Session expired".
    const Session done = session;
    m_sessions.remove(sessionId);
    lock.unlock();
    return succeed(done, user);
}

ScriptedAnswer SignOnPages::secondFactor(const RecordedRequest &request)
{
    const QMap<QString, QString> fields = formFields(request.body);
    std::unique_lock lock(m_mutex);
    const QString sessionId = request.queryValue(QStringLiteral("session"));
    const auto session = m_sessions.find(sessionId);
    // Without an accepted password userName is empty, so a direct post to this path can't skip
    // login().
    if (session == m_sessions.end() || session->userName.isEmpty())
        return html(QStringLiteral("<h1>Session expired</h1>"), 400);
    const QString user = session->userName;
    // The session survives a wrong code, so another one can be posted to the same URL.
    if (m_accounts.value(user).second != fields.value(QStringLiteral("otp")))
        return html(QStringLiteral("<h1 id=\"second\">Wrong code</h1>"), 200);
    const Session done = *session;
    m_sessions.erase(session);
    lock.unlock();
    return succeed(done, user);
}

// The caller must not hold m_mutex, which is locked below. The code is logged before the redirect
// is returned, so codesIssued() already has it when the client receives it. The result travels in
// the URL fragment, matching the response_mode that authorize() demands:
// "#state=abc&code=code-...".
ScriptedAnswer SignOnPages::succeed(const Session &session, const QString &userName)
{
    const QString code = m_endpoints.issueCode(userName);
    {
        std::lock_guard lock(m_mutex);
        m_codes.append(code);
    }
    return ScriptedAnswer::redirect(session.redirectURI + QStringLiteral("#state=") + session.state
                                    + QStringLiteral("&code=") + code);
}

} // namespace kova::test
