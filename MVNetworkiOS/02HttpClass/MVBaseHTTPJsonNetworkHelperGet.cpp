// The Get group of MVBaseHTTPJsonNetworkHelper.
#include "MVNetworkiOS/02HttpClass/MVBaseHTTPJsonNetworkHelper.h"

#include "MVNetworkiOS/01Interface/MVNetworkError.h"

namespace mvnetwork {

QString MVBaseHTTPJsonNetworkHelper::httpGet(const QString &path, const QVariant &parameters,
                                             StatusSuccessBlock success, StatusFailureBlock failure)
{
    // Time-out 0 selects the setting's value, and the empty headers leave just the common header,
    // where it applies.
    return httpGet(path, 0, MVHeaders(), parameters, std::move(success), std::move(failure));
}

QString MVBaseHTTPJsonNetworkHelper::httpGet(const QString &path, quint64 timeout, const MVHeaders &headers,
                                             const QVariant &parameters, StatusSuccessBlock success,
                                             StatusFailureBlock failure)
{
    // Checked before prepareRequest(), so an empty path never reaches the source's
    // buildUrlByPath(). The failure runs before the caller has a return value.
    if (path.isEmpty()) {
        if (failure)
            failure(0, MVNetworkError::pathNullError());
        return QString();
    }
    const PreparedRequest prepared = prepareRequest(path, headers);
    auto key = std::make_shared<RequestKey>();
    // The prepared URL, headers and refresh interface belong together and should be passed as one
    // set. No progress is offered for GET.
    const MVTask task = networkMethod()->doGet(prepared.urlString, getTimeoutByInputTimeout(timeout),
                                               prepared.headers, parameters, nullptr,
                                               wrapSuccess(key, std::move(success)),
                                               wrapFailure(key, std::move(failure)), prepared.refreshToken);
    // Files the task and fills the key that both wrappers already hold.
    return registerTask(task, key);
}

} // namespace mvnetwork
