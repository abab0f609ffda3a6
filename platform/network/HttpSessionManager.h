#pragma once

#include "platform/network/HttpTask.h"
#include "platform/network/RequestSerializer.h"
#include "platform/network/ResponseSerializer.h"
#include "platform/network/ServerTrust.h"
#include "platform/network/SessionConfiguration.h"

#include <QMutex>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

// A session of the HTTP client: a configuration, an optional base URL that
// relative URL texts resolve against, a replaceable request serializer (the
// form-encoding HttpRequestSerializer by default) and response serializer
// (JsonResponseSerializer by default), a server-trust hook and a cache hook.
// All sessions share the process's one connection pool (NetworkAccess).
//
// Tasks are made suspended; resume() sends them. Completions always run on
// the main thread. A task takes its session's configuration, response
// serializer and hooks when it is made and keeps them, so the session
// manager may go away while its tasks run.
//
// Unbuildable requests (bad URL, parameters without an encoding) make no
// task: the convenience methods then answer nullptr and call `failure` with
// a null task later, on the main thread.
//
// Setters and task factories are safe from any thread.
class HttpSessionManager : public std::enable_shared_from_this<HttpSessionManager>
{
public:
    using SuccessHandler = std::function<void(const HttpTaskPtr &task, const QVariant &responseObject)>;
    using FailureHandler = std::function<void(const HttpTaskPtr &task, const Error &error)>;
    // Asked once per finished data task whether its answer may be cached.
    // This client keeps no cache at all, so the answer changes nothing; the
    // hook exists for callers that want to see (or veto) every answer.
    using CacheResponseHook = std::function<bool(const HttpTaskPtr &task, const HttpResponse &response)>;

    explicit HttpSessionManager(const QUrl &baseUrl = QUrl(),
                                const SessionConfiguration &configuration = SessionConfiguration());
    virtual ~HttpSessionManager();
    HttpSessionManager(const HttpSessionManager &) = delete;
    HttpSessionManager &operator=(const HttpSessionManager &) = delete;

    QUrl baseUrl() const { return m_baseUrl; }
    SessionConfiguration configuration() const;

    std::shared_ptr<HttpRequestSerializer> requestSerializer() const;
    void setRequestSerializer(std::shared_ptr<HttpRequestSerializer> serializer);
    std::shared_ptr<const HttpResponseSerializer> responseSerializer() const;
    void setResponseSerializer(std::shared_ptr<const HttpResponseSerializer> serializer);

    // See ServerTrust.h: the hook can only refuse a server.
    void setServerTrustHook(ServerTrustHook hook);
    void setCacheResponseHook(CacheResponseHook hook);

    // The absolute URL text for `urlString`: resolved against the base URL
    // when there is one, else taken as it is.
    QString absoluteUrlString(const QString &urlString) const;

    // Suspended tasks for a request built by the caller, sent unchanged.
    HttpTaskPtr dataTask(const HttpRequest &request, ProgressHandler uploadProgress,
                         ProgressHandler downloadProgress, HttpTask::DataCompletion completion);
    // The request's body is the upload.
    HttpTaskPtr uploadTask(const HttpRequest &request, ProgressHandler uploadProgress,
                           HttpTask::DataCompletion completion);
    HttpTaskPtr downloadTask(const HttpRequest &request, ProgressHandler downloadProgress,
                             HttpTask::DownloadDestination destination,
                             HttpTask::DownloadCompletion completion);

    // Convenience: builds the request with the request serializer (URL text
    // relative to the base URL), adds `headers` over the default fields,
    // starts a data task and splits its completion into success / failure.
    HttpTaskPtr dataTaskWithMethod(const QString &method, const QString &urlString,
                                   const QVariant &parameters, const HttpHeaderFields &headers,
                                   ProgressHandler uploadProgress, ProgressHandler downloadProgress,
                                   SuccessHandler success, FailureHandler failure);
    HttpTaskPtr GET(const QString &urlString, const QVariant &parameters, const HttpHeaderFields &headers,
                    ProgressHandler downloadProgress, SuccessHandler success, FailureHandler failure);
    HttpTaskPtr POST(const QString &urlString, const QVariant &parameters, const HttpHeaderFields &headers,
                     ProgressHandler uploadProgress, SuccessHandler success, FailureHandler failure);
    // A multipart/form-data POST whose parts `constructBody` appends after
    // the parameters' form fields.
    HttpTaskPtr POST(const QString &urlString, const QVariant &parameters, const HttpHeaderFields &headers,
                     const std::function<void(MultipartFormBuilder &)> &constructBody,
                     ProgressHandler uploadProgress, SuccessHandler success, FailureHandler failure);

    // Queues `failure(nullptr, error)` on the main thread (never inline).
    static void failLater(FailureHandler failure, const Error &error);
    // Requests of every session sent and not yet finished (main thread):
    // lets a test that paces its service know when the client is quiet.
    static std::size_t runningTaskCount();

private:
    HttpTaskPtr makeTask(HttpTask::Kind kind, const HttpRequest &request, HttpTask::Handlers handlers);
    HttpTaskPtr startSplit(const HttpRequest &request, ProgressHandler uploadProgress,
                           ProgressHandler downloadProgress, SuccessHandler success, FailureHandler failure);

    const QUrl m_baseUrl;
    mutable QMutex m_mutex;
    SessionConfiguration m_configuration;
    std::shared_ptr<HttpRequestSerializer> m_requestSerializer;
    std::shared_ptr<const HttpResponseSerializer> m_responseSerializer;
    ServerTrustHook m_trustHook;
    CacheResponseHook m_cacheHook;
    std::atomic<quint64> m_nextTaskIdentifier{1};
};

} // namespace platform
