// The races' registration web site of the event service stand-in.
#include "tests/service/EventEndpoints.h"

namespace kova::test {

namespace {

// Answers the GET requests of a small registration site from the request alone, keeping no state
// between calls. registrationPage() tries the fixed confirmation paths first, then reads an asset
// id and an optional "details" step from paths under "/register/"; whatever fits neither yields
// nullopt, so the caller can look elsewhere. Every page goes through htmlPage(), which inserts
// title and body as given, so request text has to be escaped before it gets there. The only memory
// of an earlier visit is the cookie the client sends back.
ScriptedAnswer htmlPage(const QString &title, const QString &body)
{
    const QString html = QStringLiteral("<!doctype html><html><head><meta charset='utf-8'><title>%1</title>"
                                        "<meta name='viewport' content='width=device-width'>"
                                        "<style>body{font-family:sans-serif;margin:16px;background:#f4f7fb}"
                                        "h1{font-size:20px;color:#1d3557}input{font-size:16px;width:90%}"
                                        "button{font-size:16px;background:#fd9426;color:white;border:0;"
                                        "padding:8px 16px;border-radius:6px}</style></head>"
                                        "<body><h1>%1</h1>%2</body></html>")
                             .arg(title, body);
    return ScriptedAnswer::text(html.toUtf8(), 200, QStringLiteral("text/html; charset=utf-8"));
}

// Splitting "stop_mobi=1; reg_visitor=1" at ';' leaves a space before the second pair, hence the
// trim. Matching the name together with '=' keeps a longer name such as "reg_visitor2" from
// counting. An empty value still counts as sent; a missing header gives false.
bool sentCookie(const RecordedRequest &request, const QString &name)
{
    const QStringList pairs = request.header(QStringLiteral("Cookie")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        if (pair.trimmed().startsWith(name + QLatin1Char('=')))
            return true;
    }
    return false;
}

} // namespace

std::optional<ScriptedAnswer> EventEndpoints::registrationPage(const RecordedRequest &request)
{
    if (request.method != QLatin1String("GET"))
        return std::nullopt;
    const QString path = request.path;
    // Has to come before the prefix check below, which would otherwise take "confirmation.cfm" for
    // an asset id.
    if (path == QLatin1String("/register/confirmation.cfm"))
        return htmlPage(QStringLiteral("Order confirmed"),
                        QStringLiteral("<p>Order %1 is confirmed.</p>").arg(request.queryValue(QStringLiteral("orderId")).toHtmlEscaped()));
    if (path == QLatin1String("/page/confirmation.htm") || path == QLatin1String("/confirmation")
        || path == QLatin1String("/Confirmation"))
        return htmlPage(QStringLiteral("Registration confirmed"), QStringLiteral("<p>See you at the start.</p>"));

    static const QString prefix = QStringLiteral("/register/");
    if (!path.startsWith(prefix))
        return std::nullopt;
    const QStringList parts = path.mid(prefix.size()).split(QLatin1Char('/'));
    const QString assetId = parts.value(0).toHtmlEscaped();
    // "/register/42/details" gives two parts and passes; "/register/" gives one empty part, and
    // "/register/42/" a second part that is empty, so both are refused.
    if (assetId.isEmpty() || parts.size() > 2 || (parts.size() == 2 && parts.at(1) != QLatin1String("details")))
        return std::nullopt;
    if (parts.size() == 2)
        return htmlPage(QStringLiteral("Runner details"), QStringLiteral("<p>Race %1: shirt size.</p>"
                                                                         "<input id='shirt' name='shirt'>")
                                                              .arg(assetId));

    // Submitting by GET puts the hidden field in the query, so the confirmation page shows order
    // 1001.
    QString body = QStringLiteral("<form id='form' action='/register/confirmation.cfm' method='get'>"
                                  "<input type='hidden' name='orderId' value='1001'>"
                                  "<p>Race %1</p><p><label>Runner name<br><input id='runner' name='runner'></label></p>"
                                  "<p><button id='send' type='submit'>Register</button></p></form>"
                                  "<p><a id='continue' href='/register/%1/details'>Continue</a></p>")
                       .arg(assetId);
    // Only the server's cookie decides this; the two set by the script are not looked at. 31536000
    // seconds is 365 days.
    const bool firstVisit = !sentCookie(request, QStringLiteral("reg_visitor"));
    if (firstVisit)
        body += QStringLiteral("<script>document.cookie='stop_mobi=1; path=/; max-age=31536000';"
                               "document.cookie='mdr_browser=desktop; path=/; max-age=31536000';</script>");
    ScriptedAnswer answer = htmlPage(QStringLiteral("Race registration"), body);
    if (firstVisit)
        answer.headers.insert(QStringLiteral("Set-Cookie"), QStringLiteral("reg_visitor=1; Path=/; Max-Age=31536000"));
    return answer;
}

} // namespace kova::test
