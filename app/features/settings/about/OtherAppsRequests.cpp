/*
 * Makes the two web requests behind the list of other apps and turns loose JSON into checked
 * values. Each call builds its own session, so no session is shared between requests. Answers are
 * read through QVariant, where a missing or wrongly typed level becomes an empty value, so a badly
 * shaped answer still reaches the completion, just without data.
 */
#include "app/features/settings/about/OtherAppsRequests.h"

#include "app/base/AppSettings.h"
#include "app/services/network/ApiSessionPolicy.h"
#include "platform/network/HttpSessionManager.h"

#include <QUrl>
#include <QVariantMap>

namespace OtherAppsRequests {

namespace {

// A plain JSON session: form-encoded query parameters, JSON answers, no
// headers of the app's own.
std::shared_ptr<platform::HttpSessionManager> plainSession(const QUrl &baseUrl)
{
    platform::SessionConfiguration configuration;
    configuration.tlsMinimumProtocolVersion = platform::TlsProtocolVersion::TLSv12;
    auto session = std::make_shared<platform::HttpSessionManager>(baseUrl, configuration);
    session->setResponseSerializer(std::make_shared<platform::JsonResponseSerializer>());
    return session;
}

} // namespace

void fetchAppList(
    std::function<void(const QVariantList &entries, const std::optional<platform::Error> &error)> completion)
{
    auto session = plainSession(QUrl(AppSettings::mobileApiBaseUrl()));
    // Applied to this session only and before the request goes out; the store lookup below runs on
    // a plain session without this policy.
    ApiSessionPolicy::apply(*session);
    session->GET(
        QStringLiteral("misc"), QVariantMap{{QStringLiteral("action"), QStringLiteral("getMovaraiTunesAppData")}},
        {}, [](const platform::Progress &) {},
        [completion](const platform::HttpTaskPtr &, const QVariant &answer) {
            QVariantList entries;
            const QVariant list = answer.toMap().value(QStringLiteral("results")).toMap().value(
                QStringLiteral("linkedAppInfo"));
            // If "results" or "linkedAppInfo" is missing, the value is invalid and fails this
            // test, and the completion gets an empty list with no error.
            if (list.metaType() == QMetaType::fromType<QVariantList>()) {
                for (const QVariant &entry : list.toList()) {
                    // A text, number or null among the objects is dropped, so an entry's position
                    // here can differ from its position in the answer.
                    if (entry.metaType() == QMetaType::fromType<QVariantMap>())
                        entries << entry;
                }
            }
            completion(entries, std::nullopt);
        },
        [completion](const platform::HttpTaskPtr &, const platform::Error &error) { completion({}, error); });
}

void lookup(const QString &appId, LookupCompletion completion)
{
    const QString host = AppSettings::stringValue(AppSettings::kAppStoreLookupHost);
    auto session = plainSession(QUrl(QStringLiteral("https://") + host));
    session->GET(
        QStringLiteral("/lookup"), QVariantMap{{QStringLiteral("id"), appId}}, {}, [](const platform::Progress &) {},
        [completion](const platform::HttpTaskPtr &, const QVariant &answer) {
            const QVariantList results = answer.toMap().value(QStringLiteral("results")).toList();
            const QVariantMap first = results.isEmpty() ? QVariantMap() : results.first().toMap();
            const QVariant track = first.value(QStringLiteral("trackViewUrl"));
            const QVariant artwork = first.value(QStringLiteral("artworkUrl100"));
            // toString would also turn a number into text, so the types are tested first. An empty
            // result list leads to an empty map and fails the same test; both arguments are then
            // nullopt, which tells "not found" from "failed".
            if (track.metaType() != QMetaType::fromType<QString>()
                || artwork.metaType() != QMetaType::fromType<QString>()) {
                completion(std::nullopt, std::nullopt);
                return;
            }
            completion(LookupResult{track.toString(), artwork.toString()}, std::nullopt);
        },
        [completion](const platform::HttpTaskPtr &, const platform::Error &error) {
            completion(std::nullopt, error);
        });
}

} // namespace OtherAppsRequests
