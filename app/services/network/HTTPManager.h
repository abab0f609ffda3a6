#pragma once

#include "platform/network/HttpSessionManager.h"

#include <QVariantMap>

#include <functional>
#include <memory>

// A stateless client of the mobile API: JSON requests that always carry
// "appName" and "apiVersion", each on a session of its own that follows
// ApiSessionPolicy. Paths are relative to the API base URL. Use on the main
// thread; callbacks run there.
class HTTPManager
{
public:
    using SuccessBlock = platform::HttpSessionManager::SuccessHandler;
    using FailureBlock = platform::HttpSessionManager::FailureHandler;
    using ConstructingBodyBlock = std::function<void(platform::MultipartFormBuilder &builder)>;

    // The started task; null when none was made (the failure callback then
    // runs later with a null task).
    static platform::HttpTaskPtr GET(const QString &path, const QVariantMap &parameters, SuccessBlock success,
                                     FailureBlock failure);
    static platform::HttpTaskPtr GET(const QString &path, const QVariantMap &parameters,
                                     platform::ProgressHandler progress, SuccessBlock success,
                                     FailureBlock failure);
    static platform::HttpTaskPtr POST(const QString &path, const QVariantMap &parameters, SuccessBlock success,
                                      FailureBlock failure);
    static platform::HttpTaskPtr POST(const QString &path, const QVariantMap &parameters,
                                      const ConstructingBodyBlock &constructingBodyWithBlock,
                                      platform::ProgressHandler progress, SuccessBlock success,
                                      FailureBlock failure);

    // A new session on every call: TLS 1.2 at least, JSON bodies, "Accept:
    // application/json", JSON answers.
    static std::shared_ptr<platform::HttpSessionManager> sessionManager();
    // "appName", "apiVersion" 3, then the given entries over them.
    static QVariantMap constructParameters(const QVariantMap &parameters);
};
