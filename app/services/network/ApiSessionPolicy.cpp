/*
 * Compares host and port with the configured API base, both for a request's address and for the
 * server met in a trust challenge. The base is asked for again at each check and not stored in the
 * hook.
 */
#include "app/services/network/ApiSessionPolicy.h"

#include "app/base/AppSettings.h"

#include "platform/network/NetworkErrors.h"

#include <QUrl>

namespace ApiSessionPolicy {

namespace {

QUrl apiBase()
{
    return QUrl(AppSettings::mobileApiBaseUrl());
}

bool sameHostAndPort(const QString &host, int port, const QUrl &base)
{
    // A negative port means none was given and counts as 443, so -1 and 443 both match a base that
    // names no port. An empty host is refused first, or it would match an empty base.
    return !host.isEmpty() && host.compare(base.host(), Qt::CaseInsensitive) == 0
        && (port < 0 ? 443 : port) == base.port(443);
}

} // namespace

platform::ServerTrustHook serverTrustHook()
{
    return [](const platform::ServerTrustChallenge &challenge) {
        return sameHostAndPort(challenge.host, challenge.port, apiBase());
    };
}

void apply(platform::HttpSessionManager &session)
{
    session.setServerTrustHook(serverTrustHook());
    session.setCacheResponseHook([](const platform::HttpTaskPtr &, const platform::HttpResponse &) {
        return false;
    });
}

bool isApiUrl(const QString &absoluteUrl)
{
    const QUrl url(absoluteUrl, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && url.userInfo().isEmpty() && sameHostAndPort(url.host(), url.port(443), apiBase());
}

std::optional<platform::Error> checkPath(const platform::HttpSessionManager &session, const QString &path)
{
    // The path is judged after the session has resolved it, since its text alone does not show
    // which host it leads to.
    const QString absolute = session.absoluteUrlString(path);
    if (isApiUrl(absolute))
        return std::nullopt;
    return platform::NetworkErrors::urlError(platform::NetworkErrors::BadUrl,
                                             QStringLiteral("The path does not lead to the mobile API."));
}

} // namespace ApiSessionPolicy
