// Downloads and multipart uploads of MovaraHTTPSessionManager.
#include "MVNetworkiOS/03MethodImp/MovaraHTTPSessionManager.h"

namespace mvnetwork {

// Returns the started task, or null when the request cannot be built. In the null case the failure
// callback is still told through failLater(), so a caller should not report the error a second
// time.
MVTask MovaraHTTPSessionManager::doHttpDownload(const QString &urlString, const QString &httpMethod,
                                                const QString &contentType, quint64 timeout,
                                                const MVHeaders &headers, const QVariant &parameters,
                                                MVDestinationBlock destination, MVProgressBlock progress,
                                                MVDownloadSuccessBlock success, MVFailureBlock failure,
                                                MVRefreshToken refreshToken)
{
    const QString method = httpMethod.isEmpty() ? QStringLiteral("GET") : httpMethod;
    platform::Error error;
    std::optional<platform::HttpRequest> request =
        requestSerializer()->requestWithMethod(method, absoluteUrlString(urlString), parameters, &error);
    if (!request) {
        failLater(std::move(failure), error);
        return nullptr;
    }
    const QString contentTypeField = QStringLiteral("Content-Type");
    // An empty content type removes the field the serializer may have set, so none is sent unless
    // `headers` brings one.
    if (contentType.isEmpty())
        request->headerFields.remove(contentTypeField);
    else
        request->setValue(contentType, contentTypeField);
    // Applied last so that the caller's fields win: with `contentType` "application/json" and a
    // Content-Type of "text/plain" in `headers`, "text/plain" is sent.
    setHttpRequestByHeaders(headers, timeout, *request);

    // `progress` and `destination` are needed by this task and again by a retry, so they are
    // copied. The other callbacks go only into the completion and can be moved.
    MVTask task = downloadTask(*request, progress, destination,
                               downloadCompletion(progress, destination, std::move(success), std::move(failure),
                                                  std::move(refreshToken)));
    task->resume();
    logMethod(httpMethod, urlString, task, parameters);
    return task;
}

MVTask MovaraHTTPSessionManager::doHttpUpload(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                                              const QVariant &parameters,
                                              const MVMultipartFormDatas &multipartFormDatas,
                                              MVProgressBlock progress, MVSuccessBlock success,
                                              MVFailureBlock failure, MVRefreshToken refreshToken)
{
    platform::Error error;
    // The whole body is made here and travels in the request, so a retry
    // sends the very same bytes.
    std::optional<platform::HttpRequest> request = requestSerializer()->multipartFormRequestWithMethod(
        QStringLiteral("POST"), absoluteUrlString(urlString), parameters,
        [&multipartFormDatas](platform::MultipartFormBuilder &builder) {
            // Type 0 becomes a file part with file name and MIME type, type 1 a plain form field.
            // Null entries and items of any other type add nothing to the body.
            for (const auto &item : multipartFormDatas) {
                if (!item)
                    continue;
                if (item->type() == 0)
                    builder.appendPart(item->fileData(), item->name(), item->fileName(), item->mimeType());
                else if (item->type() == 1)
                    builder.appendFormField(item->fileData(), item->name());
            }
        },
        &error);
    if (!request) {
        failLater(std::move(failure), error);
        return nullptr;
    }
    // A multipart body can be read only with the boundary named in its Content-Type, so `headers`
    // should not carry a Content-Type of its own: it would replace that field.
    setHttpRequestByHeaders(headers, timeout, *request);

    // `true` makes a retry an upload task again; the download progress is null because the upload
    // branch of the retry does not use it.
    MVTask task = uploadTask(*request, progress,
                             dataCompletion(true, progress, nullptr, std::move(success), std::move(failure),
                                            std::move(refreshToken)));
    task->resume();
    logMethod(QStringLiteral("POST"), urlString, task, parameters);
    return task;
}

} // namespace mvnetwork
