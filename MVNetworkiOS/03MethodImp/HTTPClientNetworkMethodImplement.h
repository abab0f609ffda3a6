#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkMethodInterface.h"
#include "MVNetworkiOS/03MethodImp/MovaraHTTPSessionManager.h"

#include "platform/network/SessionConfiguration.h"

#include <memory>

namespace mvnetwork {

// The method object of provider 0: forwards every request to the one
// process-wide MovaraHTTPSessionManager. The first use of any instance
// installs fresh serializers on it (JSON bodies, parameters of GET and HEAD
// in the query, JSON answers), which drops the default header fields set
// before.
class HTTPClientNetworkMethodImplement : public MVNetworkMethodInterface
{
public:
    HTTPClientNetworkMethodImplement() = default;

    // Stored only: certificate checks are never relaxed.
    void setCanAcceptUnTrustCer(bool canAccept) override { m_isCanAcceptUnTrustCer = canAccept; }
    bool isCanAcceptUnTrustCer() const { return m_isCanAcceptUnTrustCer; }
    // Default header fields of the shared manager's request serializer.
    // Credential fields (platform::CredentialHeaderFields) are refused: a
    // default field would go to every host; send credentials per call.
    void setupHeader(const MVHeaders &headers) override;
    // Kept in this object's copy of the session configuration; the shared
    // session keeps its TLS 1.2 minimum (a lower number could never weaken
    // it anyway).
    void setTLSMinimumProtocolVersion(qint32 version) override;

    MVTask doPost(const QString &urlString, quint64 timeout, const MVHeaders &headers, const QVariant &parameters,
                  MVProgressBlock progress, MVSuccessBlock success, MVFailureBlock failure,
                  MVRefreshToken refreshToken) override;
    MVTask doReadOnlyPost(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                          const QVariant &parameters, MVProgressBlock progress, MVSuccessBlock success,
                          MVFailureBlock failure, MVRefreshToken refreshToken) override;
    MVTask doGet(const QString &urlString, quint64 timeout, const MVHeaders &headers, const QVariant &parameters,
                 MVProgressBlock progress, MVSuccessBlock success, MVFailureBlock failure,
                 MVRefreshToken refreshToken) override;
    MVTask doHttpByMethod(const QString &method, const QString &urlString, quint64 timeout,
                          const MVHeaders &headers, const QVariant &parameters, MVProgressBlock uploadProgress,
                          MVProgressBlock downloadProgress, MVSuccessBlock success, MVFailureBlock failure,
                          MVRefreshToken refreshToken) override;
    MVTask doHttpByRequest(const platform::HttpRequest &request, MVProgressBlock uploadProgress,
                           MVProgressBlock downloadProgress, MVSuccessBlock success, MVFailureBlock failure,
                           MVRefreshToken refreshToken) override;
    MVTask doDownload(const QString &urlString, const QString &httpMethod, const QString &contentType,
                      quint64 timeout, const MVHeaders &headers, const QVariant &parameters,
                      MVDestinationBlock destination, MVProgressBlock progress, MVDownloadSuccessBlock success,
                      MVFailureBlock failure, MVRefreshToken refreshToken) override;
    MVTask doUpload(const QString &urlString, quint64 timeout, const MVHeaders &headers, const QVariant &parameters,
                    const MVMultipartFormDatas &multipartFormDatas, MVProgressBlock progress,
                    MVSuccessBlock success, MVFailureBlock failure, MVRefreshToken refreshToken) override;

    // The shared manager; the first call makes it ready (createSessionManager).
    std::shared_ptr<MovaraHTTPSessionManager> sessionManager();
    void setSessionManager(std::shared_ptr<MovaraHTTPSessionManager> sessionManager);
    std::shared_ptr<MovaraHTTPSessionManager> createSessionManager();
    // Made once per process on an ephemeral configuration with TLS 1.2 at
    // least; every call installs the hook that caches nothing.
    static std::shared_ptr<MovaraHTTPSessionManager> createSharedSessionManager();

    platform::SessionConfiguration configuration() const { return m_configuration; }

private:
    bool m_isCanAcceptUnTrustCer = false;
    std::shared_ptr<MovaraHTTPSessionManager> m_sessionManager;
    platform::SessionConfiguration m_configuration;
};

} // namespace mvnetwork
