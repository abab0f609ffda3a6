#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace movaramfa {

// How the token request's body is encoded.
enum class MovaraMFANetworkContentType : int {
    json = 0,           // one JSON object, "application/json"
    formUrlEncoded = 1, // key=value pairs joined by "&", "application/x-www-form-urlencoded"
};

// nullopt for any integer but 0 and 1.
inline std::optional<MovaraMFANetworkContentType> movaraMFANetworkContentTypeFromRawValue(int rawValue)
{
    if (rawValue != 0 && rawValue != 1)
        return std::nullopt;
    return static_cast<MovaraMFANetworkContentType>(rawValue);
}

// Decides what the code-for-token request carries, given the parameters of
// the sign-in's callback.
class MovaraMFAGetTokenRequestDataProviderProtocol
{
public:
    virtual ~MovaraMFAGetTokenRequestDataProviderProtocol() = default;
    // The request's parameters; nullopt means no request is made.
    virtual std::optional<QVariantMap> parameters(const std::optional<QMap<QString, QString>> &redirect) = 0;
    // Extra request headers; they never replace "Content-Type".
    virtual QMap<QString, QString> headers() = 0;
    virtual MovaraMFANetworkContentType contentType() = 0;
};

using MovaraMFAGetTokenRequestDataProviderPtr = std::shared_ptr<MovaraMFAGetTokenRequestDataProviderProtocol>;

} // namespace movaramfa
