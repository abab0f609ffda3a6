#pragma once

#include "platform/foundation/Error.h"
#include "platform/network/HttpResponse.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace platform {

// Turns an HTTP answer into the object handed to the caller. This base class
// accepts status 200-299 and answers the body as a QByteArray. A status
// outside that range fails with UnacceptableStatusCode (response domain); the
// error carries the status code, the URL and the body (NetworkErrors.h).
// Safe from any thread (no mutable state).
class HttpResponseSerializer
{
public:
    virtual ~HttpResponseSerializer();

    struct Result
    {
        QVariant object;
        std::optional<Error> error;
    };

    virtual Result serialize(const HttpResponse &response, const QByteArray &body) const;

    // The status test alone (downloads use it: their body is a file).
    static std::optional<Error> validateStatus(const HttpResponse &response, const QByteArray &body = {});
};

// JSON answers: after the status test the body must parse as a JSON object or
// array (platform::Json), else NotJson. An empty body (or only white space)
// with an acceptable status gives no object (an invalid QVariant) and no
// error, as for 204 No Content.
class JsonResponseSerializer : public HttpResponseSerializer
{
public:
    Result serialize(const HttpResponse &response, const QByteArray &body) const override;
};

} // namespace platform
