#pragma once

#include "app/services/network/MultipartFormData.h"

#include "MVNetworkiOS/02HttpClass/MVBaseHTTPJsonNetworkHelper.h"

#include <QList>
#include <QVariantMap>

#include <functional>
#include <memory>

// The base of the app's web-API clients. Sends GET, POST (a POST that only
// reads marked so) and multipart uploads by path (or full URL), adds
// "appName" to the parameters and the signed-in user's authorization to the
// headers, and lets the library refresh the token and repeat the request
// once on a 401 answer.
//
// Credentials go only where MVCommonHeaderPolicy allows: over https to the
// mobile API's own origin. A full URL to any other origin, or plain http,
// gets neither the authorization fields nor the token refresh. The fields
// are read from the provider for each request, never kept as defaults.
//
// Requests started here are not registered in the task table and cannot be
// cancelled. Use from the main thread; callbacks run there.
class NetworkHelperBase : public mvnetwork::MVBaseHTTPJsonNetworkHelper
{
public:
    using SuccessBlock = std::function<void(const QVariant &responseObject)>;
    using FailureBlock = std::function<void(const platform::Error &error)>;
    using FormDatas = QList<std::shared_ptr<MultipartFormData>>;

    // The refresh interface is the source registered at this moment (none
    // when no source is registered yet).
    NetworkHelperBase();

    // The common header laid under `headers` (a given field wins over a
    // common field of the same name) for a request to `urlString`; an empty
    // `urlString` means the mobile API itself. Only `headers` for a URL the
    // credentials may not go to.
    mvnetwork::MVHeaders buildHeaders(const mvnetwork::MVHeaders &headers,
                                      const QString &urlString = QString()) const;
    // "appName" first, then the given entries over it.
    QVariantMap constructParameters(const QVariantMap &parameters) const;

    void sendGetRequestByPath(const QString &path, const mvnetwork::MVHeaders &header,
                              const QVariantMap &parameter, SuccessBlock success, FailureBlock failure);
    void sendPostRequestByPath(const QString &path, const mvnetwork::MVHeaders &header,
                               const QVariantMap &parameter, SuccessBlock success, FailureBlock failure);
    // A POST that only reads: the service answers it alike however often it
    // comes, so a connection that closes before its answer (a kept-alive
    // one the server ended as it went out) sends it again rather than
    // failing it (platform::HttpRequest::readOnly).
    void sendReadRequestByPath(const QString &path, const mvnetwork::MVHeaders &header,
                               const QVariantMap &parameter, SuccessBlock success, FailureBlock failure);
    void sendUploadRequestByPath(const QString &path, const mvnetwork::MVHeaders &header,
                                 const QVariantMap &parameter, const FormDatas &formDatas,
                                 mvnetwork::MVProgressBlock progress, SuccessBlock success,
                                 FailureBlock failure);

    mvnetwork::MVRefreshToken refreshTokenInterface() const { return m_refreshTokenInterface; }
    void setRefreshTokenInterface(mvnetwork::MVRefreshToken refreshTokenInterface)
    {
        m_refreshTokenInterface = std::move(refreshTokenInterface);
    }

private:
    struct Prepared
    {
        QString urlString;
        mvnetwork::MVHeaders headers;
        QVariantMap parameters;
        mvnetwork::MVRefreshToken refreshToken;
    };
    Prepared prepare(const QString &path, const mvnetwork::MVHeaders &header,
                     const QVariantMap &parameter) const;

    static mvnetwork::MVSuccessBlock forwardSuccess(SuccessBlock success);
    static mvnetwork::MVFailureBlock forwardFailure(FailureBlock failure);

    mvnetwork::MVRefreshToken m_refreshTokenInterface;
};
