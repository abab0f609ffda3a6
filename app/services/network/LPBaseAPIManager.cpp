/*
 * Sends GET and POST requests straight through an HTTP session, writes a signature of the
 * parameters into the session's headers before each one, and keeps each started task in a table
 * under its request id until it answers or is cancelled. Both verbs run through
 * startSignedRequest, whose callbacks come back through parseSuccessTask or parseFailureTask;
 * these tell the caller first and drop the table entry afterwards. The callbacks hold only a weak
 * handle on the manager, so an answer that arrives after its destruction still reaches the
 * caller's blocks but touches no table.
 */
#include "app/services/network/LPBaseAPIManager.h"

#include "app/base/AppSettings.h"
#include "app/services/network/APISignHelper.h"
#include "app/services/network/ApiSessionPolicy.h"

#include <QUrl>

LPBaseAPIManager::LPBaseAPIManager()
    : m_self(std::make_shared<LPBaseAPIManager *>(this))
{
}

LPBaseAPIManager::~LPBaseAPIManager()
{
    // The handle must go before the cancellation: failure callbacks that follow then find it
    // expired and call the caller's block directly, instead of entering parseFailureTask on a
    // manager that is being destroyed.
    m_self.reset();
    cancelAll();
}

QString LPBaseAPIManager::GET(const QString &path, const QVariant &parameters, platform::ProgressHandler progress,
                              SuccessBlock success, FailureBlock failure)
{
    return startSignedRequest(QStringLiteral("GET"), path, parameters, std::move(progress), std::move(success),
                              std::move(failure));
}

QString LPBaseAPIManager::POST(const QString &path, const QVariant &parameters, platform::ProgressHandler progress,
                               SuccessBlock success, FailureBlock failure)
{
    return startSignedRequest(QStringLiteral("POST"), path, parameters, std::move(progress), std::move(success),
                              std::move(failure));
}

QString LPBaseAPIManager::startSignedRequest(const QString &method, const QString &path,
                                             const QVariant &parameters, platform::ProgressHandler progress,
                                             SuccessBlock success, FailureBlock failure)
{
    const auto session = defaultSessionManager();
    if (const auto refused = ApiSessionPolicy::checkPath(*session, path)) {
        // A refused path is reported through the failure block with the same empty id that is
        // returned here. No signature is written and no table entry is made for it.
        platform::HttpSessionManager::failLater(
            [failure](const platform::HttpTaskPtr &, const platform::Error &error) {
                if (failure)
                    failure(QString(), error);
            },
            *refused);
        return QString();
    }

    // The signature stays a default field of this manager's session until
    // the next signed request replaces it; the session only talks to the API.
    session->requestSerializer()->setValue(APISignHelper::signKeyForParameters(parameters),
                                           QStringLiteral("auth_key"));

    std::weak_ptr<LPBaseAPIManager *> self = m_self;
    auto onSuccess = [self, success, failure](const platform::HttpTaskPtr &task, const QVariant &object) {
        if (const auto manager = self.lock())
            (*manager)->parseSuccessTask(task, object, success, failure);
        else if (success)
            success(requstIdFromSessionDataTask(task), object);
    };
    auto onFailure = [self, failure](const platform::HttpTaskPtr &task, const platform::Error &error) {
        if (const auto manager = self.lock())
            (*manager)->parseFailureTask(task, error, failure);
        else if (failure)
            failure(requstIdFromSessionDataTask(task), error);
    };

    // Any method text other than "GET" takes the POST branch. Only one branch is evaluated, so the
    // blocks are moved from once.
    const platform::HttpTaskPtr task = method == QLatin1String("GET")
        ? session->GET(path, parameters, {}, std::move(progress), std::move(onSuccess), std::move(onFailure))
        : session->POST(path, parameters, {}, std::move(progress), std::move(onSuccess), std::move(onFailure));
    const QString requestId = requstIdFromSessionDataTask(task);
    // The entry is written after the start, which relies on the answer coming later and not from
    // inside the call: a removal that ran first would leave the finished task in the table.
    if (!requestId.isEmpty())
        m_sessionTaskDict.insert(requestId, task);
    return requestId;
}

void LPBaseAPIManager::cancelRequest(const QString &requestId)
{
    const auto it = m_sessionTaskDict.find(requestId);
    if (requestId.isEmpty() || it == m_sessionTaskDict.end())
        return;
    // The local pointer keeps the task alive once its entry is erased. Erasing before cancel()
    // means that the failure callback finds nothing left to remove, and removing a missing key
    // does nothing.
    const platform::HttpTaskPtr task = it.value();
    m_sessionTaskDict.erase(it);
    if (task)
        task->cancel();
}

void LPBaseAPIManager::cancelAll()
{
    // The loop runs over a copied list, so a change to the table during a cancel() cannot
    // invalidate it.
    const auto tasks = m_sessionTaskDict.values();
    for (const auto &task : tasks)
        if (task)
            task->cancel();
    m_sessionTaskDict.clear();
}

void LPBaseAPIManager::parseSuccessTask(const platform::HttpTaskPtr &task, const QVariant &responseObject,
                                        const SuccessBlock &success, const FailureBlock &)
{
    // The id is worked out again from the task instead of being passed along, so it matches the
    // table key only as long as the task's address and identifier stay the same.
    const QString requestId = requstIdFromSessionDataTask(task);
    if (success)
        success(requestId, responseObject);
    m_sessionTaskDict.remove(requestId);
}

void LPBaseAPIManager::parseFailureTask(const platform::HttpTaskPtr &task, const platform::Error &error,
                                        const FailureBlock &failure)
{
    const QString requestId = requstIdFromSessionDataTask(task);
    if (failure)
        failure(requestId, error);
    m_sessionTaskDict.remove(requestId);
}

QString LPBaseAPIManager::requstIdFromSessionDataTask(const platform::HttpTaskPtr &task)
{
    if (!task)
        return QString();
    // For example, hash 4660 and identifier 7 give "4660_7". The identifier helps to tell apart
    // two tasks that get the same address one after the other.
    const auto hash = static_cast<quint64>(std::hash<const platform::HttpTask *>{}(task.get()));
    return QStringLiteral("%1_%2").arg(hash).arg(task->taskIdentifier());
}

std::shared_ptr<platform::HttpSessionManager> LPBaseAPIManager::defaultSessionManager()
{
    // The session is built once, from the base URL and configuration of that moment, and the
    // policy is applied before the session is handed to a caller. Even a request that is then
    // refused builds it.
    if (!m_defaultSessionManager) {
        m_defaultSessionManager = std::make_shared<platform::HttpSessionManager>(
            QUrl(AppSettings::mobileApiBaseUrl()), defaultSessionConfiguration());
        ApiSessionPolicy::apply(*m_defaultSessionManager);
    }
    return m_defaultSessionManager;
}

platform::SessionConfiguration LPBaseAPIManager::defaultSessionConfiguration()
{
    if (!m_defaultSessionConfiguration) {
        platform::SessionConfiguration configuration;
        configuration.timeoutIntervalForRequest = 30.0;
        configuration.tlsMinimumProtocolVersion = platform::TlsProtocolVersion::TLSv12;
        m_defaultSessionConfiguration = configuration;
    }
    return *m_defaultSessionConfiguration;
}

// Changes the stored configuration only. An existing session was built from a copy, so a new
// configuration has to be set before defaultSessionManager first runs to have an effect.
void LPBaseAPIManager::setDefaultSessionConfiguration(const platform::SessionConfiguration &configuration)
{
    m_defaultSessionConfiguration = configuration;
}
