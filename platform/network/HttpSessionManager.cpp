/*
 * Builds HTTP tasks from a base URL, a configuration and exchangeable serializers and hooks. The
 * GET and POST helpers have the request serializer build a request, merge the call's own headers
 * into it and start a data task whose completion is split into success and failure. dataTask(),
 * uploadTask() and downloadTask() take a finished request and leave the start to the caller. All
 * of them pass through makeTask(), which takes the current settings under the mutex, so a later
 * setter call affects new tasks only.
 */
#include "platform/network/HttpSessionManager.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/network/internal/RequestTimeouts.h"
#include "platform/network/internal/SessionContext.h"

namespace platform {

HttpSessionManager::HttpSessionManager(const QUrl &baseUrl, const SessionConfiguration &configuration)
    : m_baseUrl(baseUrl),
      m_configuration(configuration),
      m_requestSerializer(std::make_shared<HttpRequestSerializer>()),
      m_responseSerializer(std::make_shared<JsonResponseSerializer>())
{
}

HttpSessionManager::~HttpSessionManager() = default;

SessionConfiguration HttpSessionManager::configuration() const
{
    QMutexLocker lock(&m_mutex);
    return m_configuration;
}

std::shared_ptr<HttpRequestSerializer> HttpSessionManager::requestSerializer() const
{
    QMutexLocker lock(&m_mutex);
    return m_requestSerializer;
}

void HttpSessionManager::setRequestSerializer(std::shared_ptr<HttpRequestSerializer> serializer)
{
    // A null serializer is ignored, so the getter's result can be used without a check.
    if (!serializer)
        return;
    QMutexLocker lock(&m_mutex);
    m_requestSerializer = std::move(serializer);
}

std::shared_ptr<const HttpResponseSerializer> HttpSessionManager::responseSerializer() const
{
    QMutexLocker lock(&m_mutex);
    return m_responseSerializer;
}

void HttpSessionManager::setResponseSerializer(std::shared_ptr<const HttpResponseSerializer> serializer)
{
    if (!serializer)
        return;
    QMutexLocker lock(&m_mutex);
    m_responseSerializer = std::move(serializer);
}

void HttpSessionManager::setServerTrustHook(ServerTrustHook hook)
{
    // Unlike a null serializer, an empty hook is stored, and tasks made afterwards receive it.
    QMutexLocker lock(&m_mutex);
    m_trustHook = std::move(hook);
}

void HttpSessionManager::setCacheResponseHook(CacheResponseHook hook)
{
    QMutexLocker lock(&m_mutex);
    m_cacheHook = std::move(hook);
}

QString HttpSessionManager::absoluteUrlString(const QString &urlString) const
{
    if (m_baseUrl.isEmpty())
        return urlString;
    // A relative string follows URL resolution: with base path /api/, "songs" gives /api/songs,
    // but with /api it gives /songs. A leading slash replaces the whole path, and an absolute URL
    // replaces the base.
    return m_baseUrl.resolved(QUrl(urlString)).toString(QUrl::FullyEncoded);
}

HttpTaskPtr HttpSessionManager::makeTask(HttpTask::Kind kind, const HttpRequest &request,
                                         HttpTask::Handlers handlers)
{
    auto context = std::make_shared<detail::SessionContext>();
    {
        // One lock covers all four copies, so a setter on another thread cannot slip in between
        // them.
        QMutexLocker lock(&m_mutex);
        context->configuration = m_configuration;
        context->responseSerializer = m_responseSerializer;
        context->trustHook = m_trustHook;
        context->cacheHook = m_cacheHook;
    }
    // make_shared cannot reach the private constructor.
    return HttpTaskPtr(new HttpTask(m_nextTaskIdentifier.fetch_add(1), kind, request,
                                    std::move(context), std::move(handlers)));
}

HttpTaskPtr HttpSessionManager::dataTask(const HttpRequest &request, ProgressHandler uploadProgress,
                                         ProgressHandler downloadProgress,
                                         HttpTask::DataCompletion completion)
{
    HttpTask::Handlers handlers;
    handlers.uploadProgress = std::move(uploadProgress);
    handlers.downloadProgress = std::move(downloadProgress);
    handlers.dataCompletion = std::move(completion);
    // The task is handed back without resume(), so the caller has to start it; startSplit() does
    // that for the helpers.
    return makeTask(HttpTask::Kind::Data, request, std::move(handlers));
}

HttpTaskPtr HttpSessionManager::uploadTask(const HttpRequest &request, ProgressHandler uploadProgress,
                                           HttpTask::DataCompletion completion)
{
    HttpTask::Handlers handlers;
    handlers.uploadProgress = std::move(uploadProgress);
    handlers.dataCompletion = std::move(completion);
    return makeTask(HttpTask::Kind::Upload, request, std::move(handlers));
}

HttpTaskPtr HttpSessionManager::downloadTask(const HttpRequest &request, ProgressHandler downloadProgress,
                                             HttpTask::DownloadDestination destination,
                                             HttpTask::DownloadCompletion completion)
{
    // Fills the download completion and leaves the data completion unset, matching the task kind
    // passed below.
    HttpTask::Handlers handlers;
    handlers.downloadProgress = std::move(downloadProgress);
    handlers.destination = std::move(destination);
    handlers.downloadCompletion = std::move(completion);
    return makeTask(HttpTask::Kind::Download, request, std::move(handlers));
}

void HttpSessionManager::failLater(FailureHandler failure, const Error &error)
{
    if (!failure)
        return;
    // No task exists when a request could not be built, so the handler gets a null task and must
    // not dereference it.
    Dispatch::runOnMainThread([failure = std::move(failure), error] { failure(nullptr, error); });
}

std::size_t HttpSessionManager::runningTaskCount()
{
    return detail::RequestTimeouts::runningCount();
}

HttpTaskPtr HttpSessionManager::startSplit(const HttpRequest &request, ProgressHandler uploadProgress,
                                           ProgressHandler downloadProgress, SuccessHandler success,
                                           FailureHandler failure)
{
    HttpTaskPtr task = dataTask(
        request, std::move(uploadProgress), std::move(downloadProgress),
        [success = std::move(success), failure = std::move(failure)](
            const HttpTaskPtr &task, const std::optional<HttpResponse> &, const QVariant &object,
            const std::optional<Error> &error) {
            // At most one handler is called: an error wins even when an object came with it, and a
            // missing handler drops its outcome silently. The response argument is not passed on.
            if (error) {
                if (failure)
                    failure(task, *error);
            } else if (success) {
                success(task, object);
            }
        });
    task->resume();
    return task;
}

HttpTaskPtr HttpSessionManager::dataTaskWithMethod(const QString &method, const QString &urlString,
                                                   const QVariant &parameters, const HttpHeaderFields &headers,
                                                   ProgressHandler uploadProgress,
                                                   ProgressHandler downloadProgress,
                                                   SuccessHandler success, FailureHandler failure)
{
    Error error;
    // requestSerializer() returns a shared pointer that lives through this whole call, so a setter
    // on another thread cannot destroy the serializer while it works.
    std::optional<HttpRequest> request =
        requestSerializer()->requestWithMethod(method, absoluteUrlString(urlString), parameters, &error);
    // A request that cannot be built is reported through the failure handler as well as by the
    // null result, so callers need to check the pointer before using it.
    if (!request) {
        failLater(std::move(failure), error);
        return nullptr;
    }
    // Merged last, so a header given for this call replaces one of the same name set by the
    // serializer.
    request->headerFields.merge(headers);
    return startSplit(*request, std::move(uploadProgress), std::move(downloadProgress),
                      std::move(success), std::move(failure));
}

HttpTaskPtr HttpSessionManager::GET(const QString &urlString, const QVariant &parameters,
                                    const HttpHeaderFields &headers, ProgressHandler downloadProgress,
                                    SuccessHandler success, FailureHandler failure)
{
    return dataTaskWithMethod(QStringLiteral("GET"), urlString, parameters, headers, nullptr,
                              std::move(downloadProgress), std::move(success), std::move(failure));
}

HttpTaskPtr HttpSessionManager::POST(const QString &urlString, const QVariant &parameters,
                                     const HttpHeaderFields &headers, ProgressHandler uploadProgress,
                                     SuccessHandler success, FailureHandler failure)
{
    return dataTaskWithMethod(QStringLiteral("POST"), urlString, parameters, headers,
                              std::move(uploadProgress), nullptr, std::move(success), std::move(failure));
}

HttpTaskPtr HttpSessionManager::POST(const QString &urlString, const QVariant &parameters,
                                     const HttpHeaderFields &headers,
                                     const std::function<void(MultipartFormBuilder &)> &constructBody,
                                     ProgressHandler uploadProgress, SuccessHandler success,
                                     FailureHandler failure)
{
    Error error;
    // The serializer builds the form body before a task exists, so an error there takes the same
    // path as in dataTaskWithMethod().
    std::optional<HttpRequest> request = requestSerializer()->multipartFormRequestWithMethod(
        QStringLiteral("POST"), absoluteUrlString(urlString), parameters, constructBody, &error);
    if (!request) {
        failLater(std::move(failure), error);
        return nullptr;
    }
    // Headers given here win over the serializer's, including a Content-Type, which in a multipart
    // request has to name the boundary used in the body.
    request->headerFields.merge(headers);
    return startSplit(*request, std::move(uploadProgress), nullptr, std::move(success), std::move(failure));
}

} // namespace platform
