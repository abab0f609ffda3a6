#pragma once

#include "platform/foundation/Error.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/SessionConfiguration.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The base of the clients that reach the mobile API through the HTTP client
// directly (without the network library): a session of its own bound to the
// API base URL (ApiSessionPolicy: API host only, nothing cached), every
// request signed with the header "auth_key" (APISignHelper), and a request id
// per request so that it can be cancelled. No token refresh on this path.
//
// Use on the main thread; callbacks run there. Destroying the manager
// cancels its pending requests; their failure callbacks still run.
class LPBaseAPIManager
{
public:
    using SuccessBlock = std::function<void(const QString &requestId, const QVariant &responseObject)>;
    using FailureBlock = std::function<void(const QString &requestId, const platform::Error &error)>;

    LPBaseAPIManager();
    virtual ~LPBaseAPIManager();
    LPBaseAPIManager(const LPBaseAPIManager &) = delete;
    LPBaseAPIManager &operator=(const LPBaseAPIManager &) = delete;

    // `path` is relative to the API base URL; parameters go into the query
    // (GET) or the form-encoded body (POST). Answers the request id, empty
    // when no request was started (the failure callback then runs later).
    QString GET(const QString &path, const QVariant &parameters, platform::ProgressHandler progress,
                SuccessBlock success, FailureBlock failure);
    QString POST(const QString &path, const QVariant &parameters, platform::ProgressHandler progress,
                 SuccessBlock success, FailureBlock failure);

    // A pending id leaves the table and its task is cancelled; anything else
    // is ignored. No callback is called from here.
    void cancelRequest(const QString &requestId);
    void cancelAll();

    void parseSuccessTask(const platform::HttpTaskPtr &task, const QVariant &responseObject,
                          const SuccessBlock &success, const FailureBlock &failure);
    void parseFailureTask(const platform::HttpTaskPtr &task, const platform::Error &error,
                          const FailureBlock &failure);
    // "<task hash>_<task identifier>"; empty for no task.
    static QString requstIdFromSessionDataTask(const platform::HttpTaskPtr &task);

    // Made on first use.
    std::shared_ptr<platform::HttpSessionManager> defaultSessionManager();
    // Made on first use: 30-second time-out, TLS 1.2 at least. One set before
    // the first request is used unchanged.
    platform::SessionConfiguration defaultSessionConfiguration();
    void setDefaultSessionConfiguration(const platform::SessionConfiguration &configuration);

    QMap<QString, platform::HttpTaskPtr> sessionTaskDict() const { return m_sessionTaskDict; }
    void setSessionTaskDict(const QMap<QString, platform::HttpTaskPtr> &tasks) { m_sessionTaskDict = tasks; }

private:
    QString startSignedRequest(const QString &method, const QString &path, const QVariant &parameters,
                               platform::ProgressHandler progress, SuccessBlock success, FailureBlock failure);

    std::optional<platform::SessionConfiguration> m_defaultSessionConfiguration;
    std::shared_ptr<platform::HttpSessionManager> m_defaultSessionManager;
    QMap<QString, platform::HttpTaskPtr> m_sessionTaskDict;
    // Callbacks reach the manager only while it exists.
    std::shared_ptr<LPBaseAPIManager *> m_self;
};
