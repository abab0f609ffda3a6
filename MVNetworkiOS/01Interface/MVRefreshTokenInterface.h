#pragma once

#include "platform/foundation/Error.h"
#include "platform/network/HttpRequest.h"

#include <QStringList>

#include <functional>

namespace mvnetwork {

// Refreshes the credential after a 401 answer.
class MVRefreshTokenInterface
{
public:
    using RequestBlock = std::function<void(const platform::HttpRequest &request)>;
    using ErrorBlock = std::function<void(const platform::Error &error)>;

    virtual ~MVRefreshTokenInterface() = default;

    // URL fragments: a 401 answer whose URL contains one of the non-empty
    // fragments (case-sensitive) starts no refresh.
    virtual QStringList refreshTokenExcludedApiPathes() = 0;
    // `request` is the request that was answered 401 (method, URL, header
    // fields, body, time-out). Refresh the credential, then call exactly one
    // of the callbacks, on any thread: `success` with the request to send
    // again (as a rule the same one with refreshed header fields), or
    // `failure` with an error. Later calls are ignored.
    virtual void refreshTokenWithOldRequest(const platform::HttpRequest &request, RequestBlock success,
                                            ErrorBlock failure) = 0;
    // Whose credential the common header carries now (the signed-in
    // account; empty for nobody). A request answered 401 goes again only
    // while this is what it was when the request was made: a request of one
    // account is never sent with another's credential.
    virtual QString credentialOwner() { return QString(); }
};

} // namespace mvnetwork
