#pragma once

#include "MovaraMFA/MovaraMFAGetTokenRequestDataProviderProtocol.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class HttpSessionManager;
}

namespace movaramfa {

// Sends the code-for-token request: one HTTPS POST of the provider's
// parameters, answered with the JSON object the server returns. It knows
// nothing of tokens. The session keeps no cookies, cache or credentials and
// accepts TLS 1.2 or later with the platform's trust evaluation. No URL,
// header value, parameter or answer is ever logged.
class MovaraMFANetworkHelper
{
public:
    // (answer, error): the server's JSON object whatever its HTTP status, or
    // why there is none.
    using Completion = std::function<void(const std::optional<QVariantMap> &answer,
                                          const std::optional<platform::Error> &error)>;

    explicit MovaraMFANetworkHelper(bool disableCache);
    ~MovaraMFANetworkHelper();
    MovaraMFANetworkHelper(const MovaraMFANetworkHelper &) = delete;
    MovaraMFANetworkHelper &operator=(const MovaraMFANetworkHelper &) = delete;

    // Starts the request and returns. The completion runs exactly once,
    // always later on the main thread (never inside this call):
    //  - a transport failure: (nothing, that error);
    //  - a body that is not JSON: (nothing, the parser's error);
    //  - JSON that is not an object, or no body and no error: (nothing,
    //    1002 "no auth code data");
    //  - a JSON object: (the object, nothing).
    void getToken(const QUrl &url, const QVariantMap &params, const QMap<QString, QString> &headers,
                  MovaraMFANetworkContentType contentType, Completion completion);

    // The form body: each key and each value percent-encoded on its own
    // (only unreserved characters stay), joined as key=value pairs by "&";
    // so "&", "=" and "+" inside a key or value cannot split or change a
    // pair. nullopt when a value has no textual form.
    static std::optional<QByteArray> formUrlEncodedData(const QVariantMap &params);

    static constexpr double kTimeoutSeconds = 60.0;

private:
    std::shared_ptr<platform::HttpSessionManager> m_session;
};

using MovaraMFANetworkHelperPtr = std::shared_ptr<MovaraMFANetworkHelper>;

} // namespace movaramfa
