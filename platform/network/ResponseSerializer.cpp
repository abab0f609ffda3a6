#include "platform/network/ResponseSerializer.h"

#include "platform/codec/Json.h"
#include "platform/network/NetworkErrors.h"

namespace platform {

HttpResponseSerializer::~HttpResponseSerializer() = default;

std::optional<Error> HttpResponseSerializer::validateStatus(const HttpResponse &response,
                                                           const QByteArray &body)
{
    if (response.statusCode >= 200 && response.statusCode <= 299)
        return std::nullopt;
    return NetworkErrors::responseError(
        NetworkErrors::UnacceptableStatusCode,
        QStringLiteral("Request failed: unacceptable status code %1").arg(response.statusCode),
        response.statusCode, response.url, body);
}

HttpResponseSerializer::Result HttpResponseSerializer::serialize(const HttpResponse &response,
                                                                 const QByteArray &body) const
{
    if (auto error = validateStatus(response, body))
        return {QVariant(), error};
    return {QVariant(body), std::nullopt};
}

JsonResponseSerializer::Result JsonResponseSerializer::serialize(const HttpResponse &response,
                                                                 const QByteArray &body) const
{
    if (auto error = validateStatus(response, body))
        return {QVariant(), error};
    if (body.trimmed().isEmpty())
        return {QVariant(), std::nullopt};
    if (std::optional<QVariant> object = Json::parse(body))
        return {*object, std::nullopt};
    return {QVariant(),
            NetworkErrors::responseError(NetworkErrors::NotJson,
                                         QStringLiteral("Request failed: the answer is not JSON"),
                                         response.statusCode, response.url, body)};
}

} // namespace platform
