// The OtherMethod group of MVBaseHTTPJsonNetworkHelper: PUT, DELETE,
// download and upload.
#include "MVNetworkiOS/02HttpClass/MVBaseHTTPJsonNetworkHelper.h"

#include "MVNetworkiOS/01Interface/MVNetworkError.h"

namespace mvnetwork {

QString MVBaseHTTPJsonNetworkHelper::httpPut(const QString &path, quint64 timeout, const MVHeaders &headers,
                                             const QVariant &parameters, StatusSuccessBlock success,
                                             StatusFailureBlock failure)
{
    // PUT and DELETE differ only in the method text; path check, headers, time-out choice and
    // registration are shared in httpByMethod().
    return httpByMethod(QStringLiteral("PUT"), path, timeout, headers, parameters, std::move(success),
                        std::move(failure));
}

QString MVBaseHTTPJsonNetworkHelper::httpDelete(const QString &path, quint64 timeout, const MVHeaders &headers,
                                                const QVariant &parameters, StatusSuccessBlock success,
                                                StatusFailureBlock failure)
{
    return httpByMethod(QStringLiteral("DELETE"), path, timeout, headers, parameters, std::move(success),
                        std::move(failure));
}

QString MVBaseHTTPJsonNetworkHelper::httpByMethod(const QString &method, const QString &path, quint64 timeout,
                                                  const MVHeaders &headers, const QVariant &parameters,
                                                  StatusSuccessBlock success, StatusFailureBlock failure)
{
    // Nothing has been filed in the table yet, so the plain failure callback is enough here; the
    // wrapped one would have no key to remove.
    if (path.isEmpty()) {
        if (failure)
            failure(0, MVNetworkError::pathNullError());
        return QString();
    }
    const PreparedRequest prepared = prepareRequest(path, headers);
    auto key = std::make_shared<RequestKey>();
    // The two null arguments are the upload and download progress, which PUT and DELETE do not
    // offer. The time-out follows the 1 to 60 rule here, unlike in httpDownload() and
    // httpUpload().
    const MVTask task = networkMethod()->doHttpByMethod(method, prepared.urlString,
                                                        getTimeoutByInputTimeout(timeout), prepared.headers,
                                                        parameters, nullptr, nullptr,
                                                        wrapSuccess(key, std::move(success)),
                                                        wrapFailure(key, std::move(failure)),
                                                        prepared.refreshToken);
    return registerTask(task, key);
}

QString MVBaseHTTPJsonNetworkHelper::httpDownload(const QString &path, quint64 timeout, const MVHeaders &headers,
                                                  const QVariant &parameter, const QString &method,
                                                  const QString &contentType, MVProgressBlock progress,
                                                  MVDestinationBlock destination, MVDownloadSuccessBlock success,
                                                  MVFailureBlock failure)
{
    if (path.isEmpty()) {
        // Download callbacks take the task instead of a status code, so the caller's failure must
        // accept a null task.
        if (failure)
            failure(nullptr, MVNetworkError::pathNullError());
        return QString();
    }
    const PreparedRequest prepared = prepareRequest(path, headers);
    auto key = std::make_shared<RequestKey>();
    // The callbacks below hold the table itself and not the helper, so they still work when the
    // helper is destroyed before the download ends.
    const auto table = taskDic();
    // wrapSuccess() does not fit, since a download reports a task and a file path, not a status
    // and a response object. This lambda keeps the same order: the key leaves the table first,
    // then the caller is told.
    MVDownloadSuccessBlock downloaded = [table, key, success = std::move(success)](const MVTask &task,
                                                                                  const QString &filePath) {
        table->removeObjectForKey(key->value);
        if (success)
            success(task, filePath);
    };
    // Does the work of wrapFailure() but hands over the task, from which the caller can read the
    // response. The task is null if the request could not be built.
    MVFailureBlock failed = [table, key, failure = std::move(failure)](const MVTask &task,
                                                                      const platform::Error &error) {
        table->removeObjectForKey(key->value);
        if (failure)
            failure(task, error);
    };
    // An empty progress callback becomes a callable that does nothing, so the method object gets a
    // non-empty one in either case. httpUpload() passes its callback on as it came.
    MVProgressBlock forward = [progress = std::move(progress)](const platform::Progress &value) {
        if (progress)
            progress(value);
    };
    // The time-out skips getTimeoutByInputTimeout(): 120 stays 120 here, while httpGet() would
    // turn it into the setting's value. That leaves room for transfers longer than 60 seconds.
    const MVTask task = networkMethod()->doDownload(prepared.urlString, method, contentType, timeout,
                                                    prepared.headers, parameter, std::move(destination),
                                                    std::move(forward), std::move(downloaded),
                                                    std::move(failed), prepared.refreshToken);
    // From here the download can be cancelled by the returned key, and a retry after a refresh
    // stays under that key.
    return registerTask(task, key);
}

QString MVBaseHTTPJsonNetworkHelper::httpUpload(const QString &path, quint64 timeout, const MVHeaders &headers,
                                                const QVariant &parameter,
                                                const MVMultipartFormDatas &multipartFormDatas,
                                                MVProgressBlock progress, StatusSuccessBlock success,
                                                StatusFailureBlock failure)
{
    if (path.isEmpty()) {
        if (failure)
            failure(0, MVNetworkError::pathNullError());
        return QString();
    }
    // The parts get the same origin rule as any other request: an upload to another host carries
    // just the caller's own headers.
    const PreparedRequest prepared = prepareRequest(path, headers);
    auto key = std::make_shared<RequestKey>();
    // The plain parameters and the form parts travel as separate arguments, and the method object
    // combines them. The time-out is passed unchanged, as for a download. An upload ends with a
    // status and a response object, so the common wrappers serve here.
    const MVTask task = networkMethod()->doUpload(prepared.urlString, timeout, prepared.headers, parameter,
                                                  multipartFormDatas, std::move(progress),
                                                  wrapSuccess(key, std::move(success)),
                                                  wrapFailure(key, std::move(failure)), prepared.refreshToken);
    return registerTask(task, key);
}

} // namespace mvnetwork
