/*
 * Turns a path or a ready-made request into a running task of the method object and keeps that
 * task cancellable by key until it ends. prepareRequest() settles URL, headers and refresh
 * interface, the method object starts the task with wrapped callbacks, and registerTask() then
 * files it. The callbacks share the task table and a RequestKey with the helper by pointer,
 * because the key is known only after the start. setupNetworkByProvider() has to come first, as
 * the other methods use the table and the setting without a null check.
 */
#include "MVNetworkiOS/02HttpClass/MVBaseHTTPJsonNetworkHelper.h"

#include "MVNetworkiOS/02HttpClass/MVCommonHeaderPolicy.h"
#include "MVNetworkiOS/03MethodImp/MVNetworkMethod.h"

namespace mvnetwork {

MVBaseHTTPJsonNetworkHelper::MVBaseHTTPJsonNetworkHelper()
    : MVBaseHTTPJsonNetworkHelper(0)
{
}

MVBaseHTTPJsonNetworkHelper::MVBaseHTTPJsonNetworkHelper(quint64 provider)
{
    setupNetworkByProvider(MVNetworkMethod::createNetworkMethodImplementByProvider(provider),
                           MVGlobalNetworkSetting::sharedSetting());
}

MVBaseHTTPJsonNetworkHelper::~MVBaseHTTPJsonNetworkHelper() = default;

void MVBaseHTTPJsonNetworkHelper::setupNetworkByProvider(std::shared_ptr<MVNetworkMethodInterface> networkMethod,
                                                         std::shared_ptr<MVGlobalNetworkSetting> networkSetting)
{
    m_networkMethod = std::move(networkMethod);
    m_networkSetting = std::move(networkSetting);
    // The flags are read once, here; this helper does not pass a later change of the setting on to
    // the method object.
    if (m_networkMethod && m_networkSetting) {
        m_networkMethod->setCanAcceptUnTrustCer(m_networkSetting->isAcceptUntrustCer());
        if (m_networkSetting->shouldChangeTLSMinimumProtocolVersion())
            m_networkMethod->setTLSMinimumProtocolVersion(m_networkSetting->tlsMinimumProtocolVersion());
    }
    // A second setup call swaps the table. Requests still running keep the old one alive through
    // their callbacks, but cancelByTaskId() and cancelAll() no longer reach them.
    m_taskDic = std::make_shared<SyncMutableDictionary>();
}

bool MVBaseHTTPJsonNetworkHelper::cancelByTaskId(const QString &key)
{
    if (key.isEmpty())
        return false;
    const MVTask task = m_taskDic->objectForKey(key);
    if (!task)
        return false;
    task->cancel();
    // The entry goes now, not when the failure callback runs, so a second call with the same key
    // returns false.
    m_taskDic->removeObjectForKey(key);
    return true;
}

void MVBaseHTTPJsonNetworkHelper::cancelAll()
{
    for (const MVTask &task : m_taskDic->allValues())
        task->cancel();
    m_taskDic->removeAllObjects();
}

QString MVBaseHTTPJsonNetworkHelper::httpByRequest(const platform::HttpRequest &request,
                                                   MVProgressBlock uploadProgress,
                                                   MVProgressBlock downloadProgress,
                                                   StatusSuccessBlock success, StatusFailureBlock failure)
{
    // Only a request to the source's own origin may have the source refresh
    // (and so rewrite) its credential.
    MVRefreshToken refresh;
    // Without a source, or for another origin, the refresh interface stays null and a 401 leads to
    // no refresh.
    if (const auto source = m_networkSetting->networkSettingSource();
        source && MVCommonHeaderPolicy::appliesTo(request.url.toString(QUrl::FullyEncoded), *source))
        refresh = source;
    // The callbacks must exist before the task and its identifier do, so they capture this empty
    // holder and registerTask() fills it in afterwards.
    auto key = std::make_shared<RequestKey>();
    const MVTask task = m_networkMethod->doHttpByRequest(request, std::move(uploadProgress),
                                                         std::move(downloadProgress),
                                                         wrapSuccess(key, std::move(success)),
                                                         wrapFailure(key, std::move(failure)), refresh);
    return registerTask(task, key);
}

QString MVBaseHTTPJsonNetworkHelper::getUrlByPath(const QString &path) const
{
    if (path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return path;
    const auto source = m_networkSetting->networkSettingSource();
    return source ? source->buildUrlByPath(path) : QString();
}

quint64 MVBaseHTTPJsonNetworkHelper::getTimeoutByInputTimeout(quint64 timeout) const
{
    // 30 stays 30, while 0 and 61 both give the setting's value. The type is unsigned, so a
    // caller's -1 arrives as a huge number and gets the setting's value too.
    if (timeout >= 1 && timeout <= 60)
        return timeout;
    return m_networkSetting->timeOutSecond();
}

QString MVBaseHTTPJsonNetworkHelper::addHttpTask(const MVTask &task)
{
    if (!task)
        return QString();
    // A task with identifier 12 is filed under "12". removeHttpTask() builds the same text, so
    // both must keep the same format.
    const QString key = QString::number(task->taskIdentifier());
    m_taskDic->setObject(task, key);
    return key;
}

void MVBaseHTTPJsonNetworkHelper::removeHttpTaskKey(const QString &key)
{
    m_taskDic->removeObjectForKey(key);
}

void MVBaseHTTPJsonNetworkHelper::removeHttpTask(const MVTask &task)
{
    // Looks the entry up by this task's own identifier, whereas a retry is filed under the key of
    // the first task.
    if (task)
        removeHttpTaskKey(QString::number(task->taskIdentifier()));
}

MVBaseHTTPJsonNetworkHelper::PreparedRequest
MVBaseHTTPJsonNetworkHelper::prepareRequest(const QString &path, const MVHeaders &headers) const
{
    PreparedRequest prepared;
    // The URL is settled first because the origin rule judges the finished text: a full URL to
    // another host passed as the path gets neither common header nor refresh.
    prepared.urlString = getUrlByPath(path);
    const auto source = m_networkSetting->networkSettingSource();
    // One check of the rule decides both the common header and the refresh.
    if (source && MVCommonHeaderPolicy::appliesTo(prepared.urlString, *source)) {
        prepared.headers = MVCommonHeaderPolicy::laidOverCommonHeader(*source, headers);
        prepared.refreshToken = source;
    } else {
        prepared.headers = headers;
    }
    return prepared;
}

QString MVBaseHTTPJsonNetworkHelper::registerTask(const MVTask &task, const std::shared_ptr<RequestKey> &key)
{
    const QString value = addHttpTask(task);
    // No task was started, so the holder stays empty and there is nothing to observe.
    if (value.isEmpty())
        return value;
    // Entry points and callbacks share the main thread, so a callback delivered after the entry
    // point returns finds the key filled in.
    key->value = value;
    // A retry after a token refresh takes the first task's place.
    std::weak_ptr<SyncMutableDictionary> table = m_taskDic;
    // The pointer is weak because the table holds the task and the task holds this observer; a
    // strong one would close a cycle and keep both alive.
    task->addReplacementObserver([table, value](const MVTask &next) {
        // Replaces only an entry that is still there, so a key already removed by a finished or
        // cancelled request does not come back.
        if (const auto strong = table.lock(); strong && strong->objectForKey(value))
            strong->setObject(next, value);
    });
    return value;
}

qint64 MVBaseHTTPJsonNetworkHelper::statusCodeOf(const MVTask &task)
{
    // The task is null when the request could not be built; a task without a response also ends as
    // 0, so 0 stands for "no answer" in both cases.
    if (!task)
        return 0;
    const std::optional<platform::HttpResponse> response = task->response();
    return response ? response->statusCode : 0;
}

MVSuccessBlock MVBaseHTTPJsonNetworkHelper::wrapSuccess(const std::shared_ptr<RequestKey> &key,
                                                        StatusSuccessBlock success) const
{
    // The table, not `this`: the helper may be gone when the answer comes.
    const auto table = m_taskDic;
    return [table, key, success = std::move(success)](const MVTask &task, const QVariant &object) {
        // The key goes before the caller's callback runs, so inside it cancelByTaskId() with this
        // key returns false. The holder gives the first task's key even when `task` is the retry.
        table->removeObjectForKey(key->value);
        if (success)
            success(statusCodeOf(task), object);
    };
}

MVFailureBlock MVBaseHTTPJsonNetworkHelper::wrapFailure(const std::shared_ptr<RequestKey> &key,
                                                        StatusFailureBlock failure) const
{
    const auto table = m_taskDic;
    return [table, key, failure = std::move(failure)](const MVTask &task, const platform::Error &error) {
        table->removeObjectForKey(key->value);
        if (failure)
            failure(statusCodeOf(task), error);
    };
}

} // namespace mvnetwork
