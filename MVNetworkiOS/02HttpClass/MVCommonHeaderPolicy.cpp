/*
 * Decides whether a request may carry the source's common header, and merges that header in.
 * headersFor checks appliesTo before the merge, while laidOverCommonHeader leaves that check to
 * its caller. withReplacedCommonHeader puts a request already sent through the same check and
 * yields a copy with the current values, or nothing when its conditions do not hold.
 */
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
    // A relative path has no scheme and fails isHttps, as does text that strict parsing rejects.
    const QUrl url(urlString, QUrl::StrictMode);
    if (!isHttps(url))
        return false;
    // The source's base URL, parsed again only when its text changes (per
    // thread, so no lock is needed).
    struct Origin
    {
        bool parsed = false;
        QString text;
        bool https = false;
        QString host;
        int port = 443;
    };
    thread_local Origin origin;
    const QString originText = source.buildUrlByPath(QStringLiteral("/"));
    // The cache is keyed by text alone, so sources with equal base URLs share it and a different
    // text overwrites it.
    if (!origin.parsed || origin.text != originText) {
        const QUrl parsed(originText, QUrl::StrictMode);
        origin = {true, originText, isHttps(parsed), parsed.host(), parsed.port(443)};
    }
    if (!origin.https)
        return false;
    // A URL without a port counts as 443, so host:443 matches the bare host and host:8443 does
    // not.
    return url.host().compare(origin.host, Qt::CaseInsensitive) == 0 && url.port(443) == origin.port;
}

MVHeaders MVCommonHeaderPolicy::headersFor(const QString &urlString, MVNetworkSourceInterface *source,
                                          const MVHeaders &headers)
{
    if (!source || !appliesTo(urlString, *source))
        return headers;
    return laidOverCommonHeader(*source, headers);
}

MVHeaders MVCommonHeaderPolicy::laidOverCommonHeader(MVNetworkSourceInterface &source, const MVHeaders &headers)
{
    MVHeaders merged = source.buildCommonHeader();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        // Keys that differ in case are separate entries, so every spelling is erased first: a
        // given authorization field removes a common Authorization instead of standing beside it.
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

std::optional<platform::HttpRequest>
MVCommonHeaderPolicy::withReplacedCommonHeader(const platform::HttpRequest &sent, MVNetworkSourceInterface &source)
{
    if (!appliesTo(sent.url.toString(QUrl::FullyEncoded), source))
        return std::nullopt;
    const MVHeaders current = source.buildCommonHeader();
    if (current.isEmpty())
        return std::nullopt;
    bool replaced = false;
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        const QString now = it.value().toString();
        const QString then = sent.value(it.key());
        // An empty value on either side rules out the copy, even when another field has changed.
        if (now.isEmpty() || then.isEmpty())
            return std::nullopt;
        // One changed field is enough: an old value against a new one gives true, and equal fields
        // after it keep it true.
        replaced = replaced || now != then;
    }
    if (!replaced)
        return std::nullopt;
    platform::HttpRequest again = sent;
    for (auto it = current.constBegin(); it != current.constEnd(); ++it)
        again.setValue(it.value().toString(), it.key());
    return again;
}

} // namespace mvnetwork
