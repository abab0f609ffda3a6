#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkSourceInterface.h"

// The app's source for the network library: the mobile API base URL, the
// signed-in user's authorization header (from AuthorizationProvider) and the
// token refresh. Registered once at start-up (AppNetworkSetup).
class NetworkSettingSource : public mvnetwork::MVNetworkSourceInterface
{
public:
    // The mobile API base URL and the path, joined by exactly one "/"; a
    // query inside the path is carried along unchanged.
    QString buildUrlByPath(const QString &path) override;
    // The provider's authorization header; empty when nobody is signed in.
    mvnetwork::MVHeaders buildCommonHeader() override;
    bool handleResponse(qint64 statusCode, const QVariant &response,
                        const std::optional<platform::Error> &error) override;
    // None: every 401 of a request to the API starts a refresh.
    QStringList refreshTokenExcludedApiPathes() override;
    // Refreshes through the provider, then hands back the request with the
    // fresh authorization fields laid over its own.
    void refreshTokenWithOldRequest(const platform::HttpRequest &request, RequestBlock success,
                                    ErrorBlock failure) override;
    // The signed-in account of the authorization provider.
    QString credentialOwner() override;
};
