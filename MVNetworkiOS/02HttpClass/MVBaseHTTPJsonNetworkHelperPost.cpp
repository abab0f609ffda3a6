// The Post group of MVBaseHTTPJsonNetworkHelper: its failure callback also
// receives the HTTP response.
#include "MVNetworkiOS/02HttpClass/MVBaseHTTPJsonNetworkHelper.h"

#include "MVNetworkiOS/01Interface/MVNetworkError.h"

namespace mvnetwork {

QString MVBaseHTTPJsonNetworkHelper::httpPost(const QString &path, const QVariant &parameters,
                                              StatusSuccessBlock success, PostFailureBlock failure)
{
    // Time-out 0 selects the setting's value; no extra headers are added.
    return httpPost(path, 0, MVHeaders(), parameters, std::move(success), std::move(failure));
}

QString MVBaseHTTPJsonNetworkHelper::httpPost(const QString &path, quint64 timeout, const MVHeaders &headers,
                                              const QVariant &parameters, StatusSuccessBlock success,
                                              PostFailureBlock failure)
{
    if (path.isEmpty()) {
        // No request was made, so there is no response to hand over, and the status is 0.
        if (failure)
            failure(0, std::nullopt, MVNetworkError::pathNullError());
        return QString();
    }
    const PreparedRequest prepared = prepareRequest(path, headers);
    auto key = std::make_shared<RequestKey>();
    const auto table = taskDic();
    // Stands in for wrapFailure(), which passes on only the status code; here the caller also gets
    // the whole response, for example to read the details of a 400 answer.
    MVFailureBlock postFailure = [table, key, failure = std::move(failure)](const MVTask &task,
                                                                            const platform::Error &error) {
        table->removeObjectForKey(key->value);
        // The task may be null, so it is tested before its response is read; the caller then gets
        // 0 and no response.
        if (failure)
            failure(statusCodeOf(task), task ? task->response() : std::nullopt, error);
    };
    // Uses doPost() and not doReadOnlyPost(), because a general POST may change data and must not
    // be declared repeatable after a closed connection.
    const MVTask task = networkMethod()->doPost(prepared.urlString, getTimeoutByInputTimeout(timeout),
                                                prepared.headers, parameters, nullptr,
                                                wrapSuccess(key, std::move(success)), std::move(postFailure),
                                                prepared.refreshToken);
    return registerTask(task, key);
}

} // namespace mvnetwork
