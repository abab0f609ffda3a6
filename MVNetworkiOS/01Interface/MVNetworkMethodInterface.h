#pragma once

#include "MVNetworkiOS/01Interface/MVMultipartFormData.h"
#include "MVNetworkiOS/01Interface/MVNetworkTypes.h"
#include "MVNetworkiOS/01Interface/MVRefreshTokenInterface.h"

#include <QList>

#include <memory>

namespace mvnetwork {

using MVRefreshToken = std::shared_ptr<MVRefreshTokenInterface>;
using MVMultipartFormDatas = QList<std::shared_ptr<MVMultipartFormData>>;

// A request-method object: the library's one way of carrying a request out.
// URL texts are absolute; time-outs are seconds. An empty method or content
// type means none. `refreshToken` (or none) is asked for a fresh credential
// once when an answer is 401. Each request ends in exactly one success or
// failure callback on the main thread, provided the refresh interface
// answers.
class MVNetworkMethodInterface
{
public:
    virtual ~MVNetworkMethodInterface() = default;

    virtual void setCanAcceptUnTrustCer(bool canAccept) = 0;
    // Default header fields of every request built afterwards.
    virtual void setupHeader(const MVHeaders &headers) = 0;
    virtual void setTLSMinimumProtocolVersion(qint32 version) = 0;

    virtual MVTask doPost(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                          const QVariant &parameters, MVProgressBlock progress, MVSuccessBlock success,
                          MVFailureBlock failure, MVRefreshToken refreshToken) = 0;
    // A POST that only reads (platform::HttpRequest::readOnly): the service
    // answers it alike however often it comes, so a connection that closes
    // before its answer sends it again rather than failing it.
    virtual MVTask doReadOnlyPost(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                                  const QVariant &parameters, MVProgressBlock progress, MVSuccessBlock success,
                                  MVFailureBlock failure, MVRefreshToken refreshToken) = 0;
    virtual MVTask doGet(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                         const QVariant &parameters, MVProgressBlock progress, MVSuccessBlock success,
                         MVFailureBlock failure, MVRefreshToken refreshToken) = 0;
    virtual MVTask doHttpByMethod(const QString &method, const QString &urlString, quint64 timeout,
                                  const MVHeaders &headers, const QVariant &parameters,
                                  MVProgressBlock uploadProgress, MVProgressBlock downloadProgress,
                                  MVSuccessBlock success, MVFailureBlock failure,
                                  MVRefreshToken refreshToken) = 0;
    virtual MVTask doHttpByRequest(const platform::HttpRequest &request, MVProgressBlock uploadProgress,
                                   MVProgressBlock downloadProgress, MVSuccessBlock success,
                                   MVFailureBlock failure, MVRefreshToken refreshToken) = 0;
    virtual MVTask doDownload(const QString &urlString, const QString &httpMethod,
                              const QString &contentType, quint64 timeout, const MVHeaders &headers,
                              const QVariant &parameters, MVDestinationBlock destination,
                              MVProgressBlock progress, MVDownloadSuccessBlock success,
                              MVFailureBlock failure, MVRefreshToken refreshToken) = 0;
    virtual MVTask doUpload(const QString &urlString, quint64 timeout, const MVHeaders &headers,
                            const QVariant &parameters, const MVMultipartFormDatas &multipartFormDatas,
                            MVProgressBlock progress, MVSuccessBlock success, MVFailureBlock failure,
                            MVRefreshToken refreshToken) = 0;
};

} // namespace mvnetwork
