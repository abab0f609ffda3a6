/*
 * Builds, starts and logs HTTP requests on top of the platform's session manager. doHttpByMethod
 * has dataTaskWithHTTPMethod serialize the parameters, add headers and time-out and make the task,
 * then resumes and logs it. doHttpByRequest makes and resumes a task from a finished request. Both
 * paths wrap the caller's blocks through dataCompletion.
 */
#include "MVNetworkiOS/03MethodImp/MovaraHTTPSessionManager.h"

#include "MVNetworkiOS/03MethodImp/MVNetworkLogging.h"

#include <QUrl>

namespace mvnetwork {

namespace {

// The URL as the caller gave it, less any user:password part.
QString loggableUrl(const QString &urlString)
{
    const QUrl url(urlString);
    // Text without user info is returned untouched, since toString could write it differently from
    // what the caller gave.
    return url.userInfo().isEmpty() ? urlString : url.toString(QUrl::RemoveUserInfo);
}

} // namespace

MovaraHTTPSessionManager::MovaraHTTPSessionManager(const platform::SessionConfiguration &configuration)
    : platform::HttpSessionManager(QUrl(), configuration)
{
}

void MovaraHTTPSessionManager::logMethod(const QString &method, const QString &urlString,
                                         const MVTask &dataTask, const QVariant &parameters) const
{
    Q_UNUSED(parameters) // never written
    qCInfo(lcMVNetwork).noquote() << QStringLiteral("[%1] %2").arg(method, loggableUrl(urlString));
    // The time-out is read back from the task's own request, so the line shows the value the task
    // was made with; without a task it is 0.
    const double timeout = dataTask ? dataTask->originalRequest().timeoutInterval : 0.0;
    qCInfo(lcMVNetwork).noquote() << QStringLiteral("[timeout] %1").arg(timeout);
}

MVTask MovaraHTTPSessionManager::doHttpByMethod(const QString &method, const QString &urlString, quint64 timeout,
                                                const MVHeaders &headers, const QVariant &parameters,
                                                MVProgressBlock uploadProgress, MVProgressBlock downloadProgress,
                                                MVSuccessBlock success, MVFailureBlock failure,
                                                MVRefreshToken refreshToken, bool readOnly)
{
    MVTask task = dataTaskWithHTTPMethod(method, urlString, timeout, headers, parameters,
                                         std::move(uploadProgress), std::move(downloadProgress),
                                         std::move(success), std::move(failure), std::move(refreshToken), readOnly);
    // Null means the request could not be built. The failure was already passed to failLater, so
    // nothing is started, logged or reported again here.
    if (!task)
        return nullptr;
    task->resume();
    logMethod(method, urlString, task, parameters);
    return task;
}

MVTask MovaraHTTPSessionManager::doHttpByRequest(const platform::HttpRequest &request,
                                                 MVProgressBlock uploadProgress, MVProgressBlock downloadProgress,
                                                 MVSuccessBlock success, MVFailureBlock failure,
                                                 MVRefreshToken refreshToken)
{
    // The progress blocks are copied, not moved, because dataTask and dataCompletion each take
    // them and the order in which arguments are evaluated is not fixed.
    MVTask task = dataTask(request, uploadProgress, downloadProgress,
                           dataCompletion(false, uploadProgress, downloadProgress, std::move(success),
                                          std::move(failure), std::move(refreshToken)));
    task->resume();
    return task;
}

void MovaraHTTPSessionManager::setHttpRequestByHeaders(const MVHeaders &headers, quint64 timeout,
                                                       platform::HttpRequest &request)
{
    request.timeoutInterval = double(timeout);
    // Runs after serialization, so a given field replaces one of the same name that the serializer
    // wrote.
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setValue(it.value().toString(), it.key());
}

MVTask MovaraHTTPSessionManager::dataTaskWithHTTPMethod(const QString &method, const QString &urlString,
                                                        quint64 timeout, const MVHeaders &headers,
                                                        const QVariant &parameters, MVProgressBlock uploadProgress,
                                                        MVProgressBlock downloadProgress, MVSuccessBlock success,
                                                        MVFailureBlock failure, MVRefreshToken refreshToken,
                                                        bool readOnly)
{
    platform::Error error;
    std::optional<platform::HttpRequest> request =
        requestSerializer()->requestWithMethod(method, absoluteUrlString(urlString), parameters, &error);
    if (!request) {
        // Moving failure here does not disturb the move further down, since this branch returns
        // first.
        failLater(std::move(failure), error);
        return nullptr;
    }
    setHttpRequestByHeaders(headers, timeout, *request);
    // The flag must be on the request before dataTask takes it; doReadOnlyPost of the method
    // object is what passes true.
    request->readOnly = readOnly;
    return dataTask(*request, uploadProgress, downloadProgress,
                    dataCompletion(false, uploadProgress, downloadProgress, std::move(success),
                                   std::move(failure), std::move(refreshToken)));
}

} // namespace mvnetwork
