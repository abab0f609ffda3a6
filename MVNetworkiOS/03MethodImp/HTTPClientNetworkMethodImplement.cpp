/*
 * Turns the calls of the method interface into calls on a MovaraHTTPSessionManager. Each request
 * method fetches the manager through sessionManager(), wraps missing completion callbacks with
 * orNothing and passes the rest on unchanged. An instance keeps its manager once it has one, but
 * unless setSessionManager gave another, that manager is shared by the whole process, so
 * serializers and default headers set through one instance affect the others. The manager member
 * is read and written without a lock, so callers must not use one instance from several threads at
 * once.
 */
#include "MVNetworkiOS/03MethodImp/HTTPClientNetworkMethodImplement.h"

#include "MVNetworkiOS/03MethodImp/MVNetworkLogging.h"

#include "platform/network/CredentialHeaderFields.h"

#include <mutex>

namespace mvnetwork {

namespace {

// Wrappers that stand in for callbacks the caller did not give.
MVSuccessBlock orNothing(MVSuccessBlock block)
{
    // The overload is chosen by block type, so the manager receives a callable success, failure or
    // download block even when the caller passed null. Progress, destination and refresh arguments
    // are not wrapped and may arrive empty.
    return block ? block : [](const MVTask &, const QVariant &) {};
}

MVFailureBlock orNothing(MVFailureBlock block)
{
    return block ? block : [](const MVTask &, const platform::Error &) {};
}

MVDownloadSuccessBlock orNothing(MVDownloadSuccessBlock block)
{
    return block ? block : [](const MVTask &, const QString &) {};
}

} // namespace

void HTTPClientNetworkMethodImplement::setupHeader(const MVHeaders &headers)
{
    // Fetching the manager first matters: on an instance's first use this installs the new
    // serializer, and the fields must land on that one.
    const auto serializer = sessionManager()->requestSerializer();
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
        if (platform::CredentialHeaderFields::isCredentialField(it.key())) {
            // Only the field's name is logged, which keeps its value out of the console.
            qCWarning(lcMVNetwork) << "refused credential field as default header:" << it.key();
            // A refused field is skipped alone; the remaining fields are still set.
            continue;
        }
        serializer->setValue(it.value().toString(), it.key());
    }
}

void HTTPClientNetworkMethodImplement::setTLSMinimumProtocolVersion(qint32 version)
{
    // The copy is taken afresh on each call, so it starts from the manager's settings and an
    // earlier version number is lost. Until the first call, configuration() returns a default-made
    // object.
    m_configuration = sessionManager()->configuration();
    m_configuration.tlsMinimumProtocolVersion = version;
}

MVTask HTTPClientNetworkMethodImplement::doPost(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                                                const QVariant &parameters, MVProgressBlock progress,
                                                MVSuccessBlock success, MVFailureBlock failure,
                                                MVRefreshToken refreshToken)
{
    // A POST reports progress on what it sends, so the caller's block goes into the upload slot
    // and the download slot stays null.
    return sessionManager()->doHttpByMethod(QStringLiteral("POST"), urlString, timeout, headers, parameters,
                                            std::move(progress), nullptr, orNothing(std::move(success)),
                                            orNothing(std::move(failure)), std::move(refreshToken));
}

MVTask HTTPClientNetworkMethodImplement::doReadOnlyPost(const QString &urlString, quint64 timeout,
                                                        const MVHeaders &headers, const QVariant &parameters,
                                                        MVProgressBlock progress, MVSuccessBlock success,
                                                        MVFailureBlock failure, MVRefreshToken refreshToken)
{
    // The last argument marks the request as readOnly, the one difference from doPost, which
    // leaves it at its default.
    return sessionManager()->doHttpByMethod(QStringLiteral("POST"), urlString, timeout, headers, parameters,
                                            std::move(progress), nullptr, orNothing(std::move(success)),
                                            orNothing(std::move(failure)), std::move(refreshToken), true);
}

MVTask HTTPClientNetworkMethodImplement::doGet(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                                               const QVariant &parameters, MVProgressBlock progress,
                                               MVSuccessBlock success, MVFailureBlock failure,
                                               MVRefreshToken refreshToken)
{
    // The slots are swapped against doPost: a GET reports the progress of the answer coming in.
    return sessionManager()->doHttpByMethod(QStringLiteral("GET"), urlString, timeout, headers, parameters,
                                            nullptr, std::move(progress), orNothing(std::move(success)),
                                            orNothing(std::move(failure)), std::move(refreshToken));
}

MVTask HTTPClientNetworkMethodImplement::doHttpByMethod(const QString &method, const QString &urlString,
                                                        quint64 timeout, const MVHeaders &headers,
                                                        const QVariant &parameters, MVProgressBlock uploadProgress,
                                                        MVProgressBlock downloadProgress, MVSuccessBlock success,
                                                        MVFailureBlock failure, MVRefreshToken refreshToken)
{
    // Both progress blocks are given by the caller, so the method name does not decide which
    // direction is reported.
    return sessionManager()->doHttpByMethod(method, urlString, timeout, headers, parameters,
                                            std::move(uploadProgress), std::move(downloadProgress),
                                            orNothing(std::move(success)), orNothing(std::move(failure)),
                                            std::move(refreshToken));
}

MVTask HTTPClientNetworkMethodImplement::doHttpByRequest(const platform::HttpRequest &request,
                                                         MVProgressBlock uploadProgress,
                                                         MVProgressBlock downloadProgress, MVSuccessBlock success,
                                                         MVFailureBlock failure, MVRefreshToken refreshToken)
{
    // There is no separate time-out, header or parameter argument: the request must already hold
    // them.
    return sessionManager()->doHttpByRequest(request, std::move(uploadProgress), std::move(downloadProgress),
                                             orNothing(std::move(success)), orNothing(std::move(failure)),
                                             std::move(refreshToken));
}

MVTask HTTPClientNetworkMethodImplement::doDownload(const QString &urlString, const QString &httpMethod,
                                                    const QString &contentType, quint64 timeout,
                                                    const MVHeaders &headers, const QVariant &parameters,
                                                    MVDestinationBlock destination, MVProgressBlock progress,
                                                    MVDownloadSuccessBlock success, MVFailureBlock failure,
                                                    MVRefreshToken refreshToken)
{
    // The download success block takes a string where the other requests hand over a QVariant, so
    // a different orNothing overload applies.
    return sessionManager()->doHttpDownload(urlString, httpMethod, contentType, timeout, headers, parameters,
                                            std::move(destination), std::move(progress),
                                            orNothing(std::move(success)), orNothing(std::move(failure)),
                                            std::move(refreshToken));
}

MVTask HTTPClientNetworkMethodImplement::doUpload(const QString &urlString, quint64 timeout,
                                                  const MVHeaders &headers, const QVariant &parameters,
                                                  const MVMultipartFormDatas &multipartFormDatas,
                                                  MVProgressBlock progress, MVSuccessBlock success,
                                                  MVFailureBlock failure, MVRefreshToken refreshToken)
{
    return sessionManager()->doHttpUpload(urlString, timeout, headers, parameters, multipartFormDatas,
                                          std::move(progress), orNothing(std::move(success)),
                                          orNothing(std::move(failure)), std::move(refreshToken));
}

std::shared_ptr<MovaraHTTPSessionManager> HTTPClientNetworkMethodImplement::sessionManager()
{
    // Made on first need, so an instance that is never used leaves the shared serializers alone.
    if (!m_sessionManager)
        m_sessionManager = createSessionManager();
    return m_sessionManager;
}

void HTTPClientNetworkMethodImplement::setSessionManager(std::shared_ptr<MovaraHTTPSessionManager> sessionManager)
{
    // Giving null makes the next sessionManager() call run createSessionManager again, which
    // replaces the shared serializers.
    m_sessionManager = std::move(sessionManager);
}

std::shared_ptr<MovaraHTTPSessionManager> HTTPClientNetworkMethodImplement::createSessionManager()
{
    std::shared_ptr<MovaraHTTPSessionManager> manager = createSharedSessionManager();
    auto requestSerializer = std::make_shared<platform::JsonRequestSerializer>();
    // With these two methods listed, doGet with page 2 puts page=2 in the query, while doPost
    // sends it in the JSON body.
    requestSerializer->setMethodsEncodingParametersInUri({QStringLiteral("GET"), QStringLiteral("HEAD")});
    manager->setRequestSerializer(std::move(requestSerializer));
    manager->setResponseSerializer(std::make_shared<platform::JsonResponseSerializer>());
    return manager;
}

std::shared_ptr<MovaraHTTPSessionManager> HTTPClientNetworkMethodImplement::createSharedSessionManager()
{
    static std::once_flag once;
    static std::shared_ptr<MovaraHTTPSessionManager> shared;
    // Concurrent first callers wait here until the manager exists. The TLS minimum must be set
    // before the manager is built, because the local configuration is handed over only there.
    std::call_once(once, [] {
        platform::SessionConfiguration configuration;
        configuration.tlsMinimumProtocolVersion = platform::TlsProtocolVersion::TLSv12;
        shared = std::make_shared<MovaraHTTPSessionManager>(configuration);
    });
    // No answer is ever cached (the client keeps no cache; the hook says so).
    shared->setCacheResponseHook([](const MVTask &, const platform::HttpResponse &) { return false; });
    return shared;
}

} // namespace mvnetwork
