#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkMethodInterface.h"

#include "platform/network/HttpSessionManager.h"

#include <optional>

namespace mvnetwork {

// The request engine: builds requests with per-call header fields and
// time-out, runs data, download and upload tasks, and applies the token
// rule to 401 answers (one refresh, one retry), writing a console line for
// each started request. One instance serves the whole process (see
// HTTPClientNetworkMethodImplement). Completions run on the main thread.
//
// The token rule: an answer with status 401 (a complete HTTP answer, not a
// transfer that failed) whose URL contains none of the refresh interface's
// excluded fragments is handed to refreshTokenWithOldRequest() with the
// request as it was sent. On success the returned request is sent once more
// as a new task of the same kind (same progress and destination callbacks),
// which replaces the first task (HttpTask::replaceWith) and whose result,
// whatever it is, goes to the caller; on failure the caller gets (first
// task, refresh error). A request cancelled while its refresh runs is not
// sent again: the caller gets (first task, Cancelled). A 401 for a request
// sent with a credential the source has replaced since (its common header
// changed meanwhile) starts no refresh: the request is sent once more with
// the current common header, in the same way as a refreshed one.
class MovaraHTTPSessionManager : public platform::HttpSessionManager
{
public:
    explicit MovaraHTTPSessionManager(const platform::SessionConfiguration &configuration);

    // "[METHOD] URL" and "[timeout] seconds".
    void logMethod(const QString &method, const QString &urlString, const MVTask &dataTask,
                   const QVariant &parameters) const;
    bool needRefreshToken(const MVRefreshToken &refreshToken,
                          const std::optional<platform::HttpResponse> &response) const;

    // `readOnly`: the request only reads (platform::HttpRequest::readOnly).
    MVTask doHttpByMethod(const QString &method, const QString &urlString, quint64 timeout,
                          const MVHeaders &headers, const QVariant &parameters, MVProgressBlock uploadProgress,
                          MVProgressBlock downloadProgress, MVSuccessBlock success, MVFailureBlock failure,
                          MVRefreshToken refreshToken, bool readOnly = false);
    // Completion of a retried data or upload task / download task.
    static void handleDataTask(const MVTask &task, const std::optional<platform::Error> &error,
                               const MVFailureBlock &failure, const QVariant &responseObject,
                               const MVSuccessBlock &success);
    static void handleDownloadTask(const MVTask &task, const std::optional<platform::Error> &error,
                                   const MVFailureBlock &failure, const QString &filePath,
                                   const MVDownloadSuccessBlock &success);
    // Sends the caller's request unchanged; no log line.
    MVTask doHttpByRequest(const platform::HttpRequest &request, MVProgressBlock uploadProgress,
                           MVProgressBlock downloadProgress, MVSuccessBlock success, MVFailureBlock failure,
                           MVRefreshToken refreshToken);
    MVTask doHttpDownload(const QString &urlString, const QString &httpMethod, const QString &contentType,
                          quint64 timeout, const MVHeaders &headers, const QVariant &parameters,
                          MVDestinationBlock destination, MVProgressBlock progress,
                          MVDownloadSuccessBlock success, MVFailureBlock failure, MVRefreshToken refreshToken);
    MVTask doHttpUpload(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                        const QVariant &parameters, const MVMultipartFormDatas &multipartFormDatas,
                        MVProgressBlock progress, MVSuccessBlock success, MVFailureBlock failure,
                        MVRefreshToken refreshToken);
    // Time-out (0 stays 0: the session's default applies), then each header
    // field, replacing a field of the same name.
    static void setHttpRequestByHeaders(const MVHeaders &headers, quint64 timeout,
                                        platform::HttpRequest &request);
    // Builds an unstarted data task; none (failure queued) when the request
    // cannot be built.
    MVTask dataTaskWithHTTPMethod(const QString &method, const QString &urlString, quint64 timeout,
                                  const MVHeaders &headers, const QVariant &parameters,
                                  MVProgressBlock uploadProgress, MVProgressBlock downloadProgress,
                                  MVSuccessBlock success, MVFailureBlock failure, MVRefreshToken refreshToken,
                                  bool readOnly = false);

private:
    using RetryFactory = std::function<MVTask(const platform::HttpRequest &request)>;

    platform::HttpTask::DataCompletion dataCompletion(bool upload, MVProgressBlock uploadProgress,
                                                      MVProgressBlock downloadProgress, MVSuccessBlock success,
                                                      MVFailureBlock failure, MVRefreshToken refreshToken);
    platform::HttpTask::DownloadCompletion downloadCompletion(MVProgressBlock progress,
                                                              MVDestinationBlock destination,
                                                              MVDownloadSuccessBlock success,
                                                              MVFailureBlock failure,
                                                              MVRefreshToken refreshToken);
    // Rule C.2 and R with the transfer test: true when a refresh was started.
    // `owner`: the credential's owner when the request was made.
    bool startRefreshIfNeeded(const MVTask &task, const std::optional<platform::Error> &error,
                              const MVRefreshToken &refreshToken, const QString &owner,
                              const MVFailureBlock &failure, RetryFactory makeRetry);
};

} // namespace mvnetwork
