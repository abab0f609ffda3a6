/*
 * Supplies the network library with API addresses built on the base URL in AppSettings, and with
 * the header, account and token refresh of whichever AuthorizationProvider is current at each
 * call. It keeps no state of its own, so a refresh can finish with a new local instance.
 */
#include "app/services/network/NetworkSettingSource.h"

#include "app/base/AppSettings.h"
#include "app/services/network/AuthorizationProvider.h"

#include "MVNetworkiOS/02HttpClass/MVCommonHeaderPolicy.h"

#include <memory>

QString NetworkSettingSource::buildUrlByPath(const QString &path)
{
    // Leading slashes are dropped and one is put back: "//a/b?x=1" becomes the base URL plus
    // "/a/b?x=1". The base URL is not trimmed, so it must not end in a slash.
    qsizetype start = 0;
    while (start < path.size() && path.at(start) == u'/')
        ++start;
    return AppSettings::mobileApiBaseUrl() + u'/' + path.mid(start);
}

mvnetwork::MVHeaders NetworkSettingSource::buildCommonHeader()
{
    return AuthorizationProvider::current()->authorizationHeader();
}

bool NetworkSettingSource::handleResponse(qint64, const QVariant &, const std::optional<platform::Error> &)
{
    return true;
}

QString NetworkSettingSource::credentialOwner()
{
    return AuthorizationProvider::current()->accountName();
}

QStringList NetworkSettingSource::refreshTokenExcludedApiPathes()
{
    return {};
}

void NetworkSettingSource::refreshTokenWithOldRequest(const platform::HttpRequest &request,
                                                      RequestBlock success, ErrorBlock failure)
{
    // The refreshed request is built when the refresh answers, from the
    // source as it is then (this object may be replaced meanwhile).
    AuthorizationProvider::current()->refreshTokenWithCompletion(
        [request, success = std::move(success), failure = std::move(failure)](
            const std::optional<platform::Error> &error) {
            if (error) {
                if (failure)
                    failure(*error);
                return;
            }
            if (!success)
                return;
            // The captured request is const inside this lambda, so the new fields go into a copy.
            platform::HttpRequest again = request;
            NetworkSettingSource source;
            // Credentials are written only into a request to the API itself.
            if (mvnetwork::MVCommonHeaderPolicy::appliesTo(again.url.toString(QUrl::FullyEncoded), source)) {
                // Only the names in the fresh header are written; the request's other fields stay
                // as they were.
                const mvnetwork::MVHeaders fresh = source.buildCommonHeader();
                for (auto it = fresh.constBegin(); it != fresh.constEnd(); ++it)
                    again.setValue(it.value().toString(), it.key());
            }
            success(again);
        });
}
