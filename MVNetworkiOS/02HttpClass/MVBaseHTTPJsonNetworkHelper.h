#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkMethodInterface.h"
#include "MVNetworkiOS/02HttpClass/MVGlobalNetworkSetting.h"
#include "MVNetworkiOS/02HttpClass/SyncMutableDictionary.h"

#include "platform/network/HttpResponse.h"

#include <memory>
#include <optional>

namespace mvnetwork {

// The base of the app's web-API clients. Entry points send a request by path
// (or full URL) through the method object chosen at creation, keep the
// running task in the task table under a key (the decimal task identifier)
// and return that key; an empty key means no task was started. When the
// request ends, its key leaves the table and the caller gets the HTTP status
// code (0 without an answer) with the result. A request retried after a token
// refresh keeps its key: the retry replaces the first task in the table, so
// cancelByTaskId() reaches whichever task is running.
//
// Common header: the source's buildCommonHeader() is sent only with https
// requests to the source's own origin (MVCommonHeaderPolicy), as per-call
// fields below the caller's headers; only those requests carry the source as
// refresh interface. Nothing is stored as a default header, so a request made
// after sign-out carries no old token.
//
// Entry points are called on the main thread; callbacks run there.
class MVBaseHTTPJsonNetworkHelper
{
public:
    using StatusSuccessBlock = std::function<void(qint64 statusCode, const QVariant &responseObject)>;
    using StatusFailureBlock = std::function<void(qint64 statusCode, const platform::Error &error)>;
    using PostFailureBlock = std::function<void(qint64 statusCode,
                                                const std::optional<platform::HttpResponse> &response,
                                                const platform::Error &error)>;

    // Provider 0: the HTTP-client method object.
    MVBaseHTTPJsonNetworkHelper();
    explicit MVBaseHTTPJsonNetworkHelper(quint64 provider);
    virtual ~MVBaseHTTPJsonNetworkHelper();
    MVBaseHTTPJsonNetworkHelper(const MVBaseHTTPJsonNetworkHelper &) = delete;
    MVBaseHTTPJsonNetworkHelper &operator=(const MVBaseHTTPJsonNetworkHelper &) = delete;

    // Stores both, hands the flags to the method object, starts an empty table.
    void setupNetworkByProvider(std::shared_ptr<MVNetworkMethodInterface> networkMethod,
                                std::shared_ptr<MVGlobalNetworkSetting> networkSetting);

    // Cancels the request under `key` (its failure callback then runs with
    // the URL error Cancelled); false for an empty or unknown key.
    bool cancelByTaskId(const QString &key);
    void cancelAll();

    // Sends a request built by the caller as it is (no common header added).
    QString httpByRequest(const platform::HttpRequest &request, MVProgressBlock uploadProgress,
                          MVProgressBlock downloadProgress, StatusSuccessBlock success,
                          StatusFailureBlock failure);

    // A text starting with "http://" or "https://" is a full URL and is
    // returned unchanged; anything else goes to the source's buildUrlByPath
    // (empty without a source).
    QString getUrlByPath(const QString &path) const;
    // 1 to 60 unchanged; 0 and anything above 60 give timeOutSecond.
    quint64 getTimeoutByInputTimeout(quint64 timeout) const;

    // Task table.
    QString addHttpTask(const MVTask &task);
    void removeHttpTaskKey(const QString &key);
    void removeHttpTask(const MVTask &task);
    std::shared_ptr<SyncMutableDictionary> taskDic() const { return m_taskDic; }

    std::shared_ptr<MVNetworkMethodInterface> networkMethod() const { return m_networkMethod; }
    std::shared_ptr<MVGlobalNetworkSetting> networkGlobalNetworkSeeting() const { return m_networkSetting; }

    // Get (MVBaseHTTPJsonNetworkHelperGet.cpp). An empty path fails at once
    // (before returning) with status 0 and MVNetworkError::pathNullError().
    QString httpGet(const QString &path, const QVariant &parameters, StatusSuccessBlock success,
                    StatusFailureBlock failure);
    QString httpGet(const QString &path, quint64 timeout, const MVHeaders &headers, const QVariant &parameters,
                    StatusSuccessBlock success, StatusFailureBlock failure);

    // Post (MVBaseHTTPJsonNetworkHelperPost.cpp).
    QString httpPost(const QString &path, const QVariant &parameters, StatusSuccessBlock success,
                     PostFailureBlock failure);
    QString httpPost(const QString &path, quint64 timeout, const MVHeaders &headers, const QVariant &parameters,
                     StatusSuccessBlock success, PostFailureBlock failure);

    // OtherMethod (MVBaseHTTPJsonNetworkHelperOtherMethod.cpp). Download and
    // upload pass the time-out through unchanged (0: the session's default).
    QString httpPut(const QString &path, quint64 timeout, const MVHeaders &headers, const QVariant &parameters,
                    StatusSuccessBlock success, StatusFailureBlock failure);
    QString httpDelete(const QString &path, quint64 timeout, const MVHeaders &headers,
                       const QVariant &parameters, StatusSuccessBlock success, StatusFailureBlock failure);
    QString httpDownload(const QString &path, quint64 timeout, const MVHeaders &headers,
                         const QVariant &parameter, const QString &method, const QString &contentType,
                         MVProgressBlock progress, MVDestinationBlock destination,
                         MVDownloadSuccessBlock success, MVFailureBlock failure);
    QString httpUpload(const QString &path, quint64 timeout, const MVHeaders &headers,
                       const QVariant &parameter, const MVMultipartFormDatas &multipartFormDatas,
                       MVProgressBlock progress, StatusSuccessBlock success, StatusFailureBlock failure);

    // What a request by path is sent with: the URL text, the headers (common
    // header only where MVCommonHeaderPolicy allows it) and the refresh
    // interface (the source, only for those same requests).
    struct PreparedRequest
    {
        QString urlString;
        MVHeaders headers;
        MVRefreshToken refreshToken;
    };
    PreparedRequest prepareRequest(const QString &path, const MVHeaders &headers) const;

protected:
    // The key of a request, known once its entry point has the task; the
    // wrappers remove that key whichever task (first or retry) finishes.
    struct RequestKey
    {
        QString value;
    };

    MVSuccessBlock wrapSuccess(const std::shared_ptr<RequestKey> &key, StatusSuccessBlock success) const;
    MVFailureBlock wrapFailure(const std::shared_ptr<RequestKey> &key, StatusFailureBlock failure) const;
    // Registers a started task under its key and follows its retry.
    QString registerTask(const MVTask &task, const std::shared_ptr<RequestKey> &key);
    static qint64 statusCodeOf(const MVTask &task);
    // PUT and DELETE.
    QString httpByMethod(const QString &method, const QString &path, quint64 timeout, const MVHeaders &headers,
                         const QVariant &parameters, StatusSuccessBlock success, StatusFailureBlock failure);

private:
    std::shared_ptr<SyncMutableDictionary> m_taskDic;
    std::shared_ptr<MVNetworkMethodInterface> m_networkMethod;
    std::shared_ptr<MVGlobalNetworkSetting> m_networkSetting;
};

} // namespace mvnetwork
