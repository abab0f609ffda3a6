#include "MVNetworkiOS/02HttpClass/MVCommonHeaderPolicy.h"

#include <QUrl>

namespace mvnetwork {

namespace {

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

} // namespace

bool MVCommonHeaderPolicy::appliesTo(const QString &urlString, MVNetworkBuildBaseUrl &source)
{
    const QUrl url(urlString, QUrl::StrictMode);
    const QUrl origin(source.buildUrlByPath(QStringLiteral("/")), QUrl::StrictMode);
    if (!isHttps(url) || !isHttps(origin))
        return false;
    return url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 && url.port(443) == origin.port(443);
}

MVHeaders MVCommonHeaderPolicy::headersFor(const QString &urlString, MVNetworkSourceInterface *source,
                                          const MVHeaders &headers)
{
    if (!source || !appliesTo(urlString, *source))
        return headers;
    MVHeaders merged = source->buildCommonHeader();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        for (auto common = merged.begin(); common != merged.end();) {
            if (common.key().compare(it.key(), Qt::CaseInsensitive) == 0)
                common = merged.erase(common);
            else
                ++common;
        }
        merged.insert(it.key(), it.value());
    }
    return merged;
}

} // namespace mvnetwork
