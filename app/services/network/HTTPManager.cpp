/*
 * Requests follow one path: a new session is made, the path is checked on it, the common fields
 * are merged into the parameters and the session sends the result. No state is kept between calls,
 * so one request's session settings cannot affect another's. For a refused path the caller gets a
 * null task and a later failure callback.
 */
#include "app/services/network/HTTPManager.h"

#include "app/base/AppSettings.h"
#include "app/services/Global.h"
#include "app/services/network/ApiSessionPolicy.h"

#include <QUrl>

namespace {

// Null (with the failure queued) when the path leaves the API.
std::shared_ptr<platform::HttpSessionManager> sessionFor(const QString &path,
                                                         const HTTPManager::FailureBlock &failure)
{
    auto session = HTTPManager::sessionManager();
    // The check needs the session, because the session resolves the path against its base URL; it
    // runs before any task is made.
    if (const auto refused = ApiSessionPolicy::checkPath(*session, path)) {
        platform::HttpSessionManager::failLater(failure, *refused);
        return nullptr;
    }
    return session;
}

} // namespace

platform::HttpTaskPtr HTTPManager::GET(const QString &path, const QVariantMap &parameters, SuccessBlock success,
                                       FailureBlock failure)
{
    // The handler that does nothing selects the overload with progress; without that argument this
    // function would call itself.
    return GET(path, parameters, [](const platform::Progress &) {}, std::move(success), std::move(failure));
}

platform::HttpTaskPtr HTTPManager::GET(const QString &path, const QVariantMap &parameters,
                                       platform::ProgressHandler progress, SuccessBlock success,
                                       FailureBlock failure)
{
    // The failure callback is passed by const reference here, so it is still intact when it is
    // moved into the request below.
    const auto session = sessionFor(path, failure);
    if (!session)
        return nullptr;
    return session->GET(path, constructParameters(parameters), {}, std::move(progress), std::move(success),
                        std::move(failure));
}

platform::HttpTaskPtr HTTPManager::POST(const QString &path, const QVariantMap &parameters, SuccessBlock success,
                                        FailureBlock failure)
{
    const auto session = sessionFor(path, failure);
    if (!session)
        return nullptr;
    return session->POST(path, constructParameters(parameters), {}, [](const platform::Progress &) {},
                         std::move(success), std::move(failure));
}

platform::HttpTaskPtr HTTPManager::POST(const QString &path, const QVariantMap &parameters,
                                        const ConstructingBodyBlock &constructingBodyWithBlock,
                                        platform::ProgressHandler progress, SuccessBlock success,
                                        FailureBlock failure)
{
    const auto session = sessionFor(path, failure);
    if (!session)
        return nullptr;
    return session->POST(path, constructParameters(parameters), {}, constructingBodyWithBlock,
                         std::move(progress), std::move(success), std::move(failure));
}

std::shared_ptr<platform::HttpSessionManager> HTTPManager::sessionManager()
{
    platform::SessionConfiguration configuration;
    configuration.tlsMinimumProtocolVersion = platform::TlsProtocolVersion::TLSv12;
    // The base URL comes from the same setting that ApiSessionPolicy compares with, so ordinary
    // relative paths pass its check.
    auto session = std::make_shared<platform::HttpSessionManager>(QUrl(AppSettings::mobileApiBaseUrl()),
                                                                  configuration);
    auto serializer = std::make_shared<platform::JsonRequestSerializer>();
    serializer->setValue(QStringLiteral("application/json"), QStringLiteral("Accept"));
    session->setRequestSerializer(serializer);
    session->setResponseSerializer(std::make_shared<platform::JsonResponseSerializer>());
    // Applied before the session is handed out, so no request can start on it without the trust
    // hook and the rule against caching.
    ApiSessionPolicy::apply(*session);
    return session;
}

QVariantMap HTTPManager::constructParameters(const QVariantMap &parameters)
{
    QVariantMap result{{QStringLiteral("appName"), Global::appName()}, {QStringLiteral("apiVersion"), 3}};
    // Inserting replaces an existing key, so the caller's entry wins: passing "apiVersion" 4 sends
    // 4, while an empty map still sends both defaults.
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}
