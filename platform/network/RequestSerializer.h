#pragma once

#include "platform/foundation/Error.h"
#include "platform/network/HttpRequest.h"
#include "platform/network/MultipartFormBuilder.h"

#include <QMutex>
#include <QSet>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform {

// Turns (method, absolute URL, parameters) into a request: adds the default
// header fields, then puts the parameters into the URL query (methods in
// methodsEncodingParametersInUri(); the parameters must then be a dictionary
// or none) or into the body (encodeBody). This base class writes bodies in
// the form encoding (application/x-www-form-urlencoded); JsonRequestSerializer
// writes JSON. Parameters that are not valid (an invalid QVariant) add
// nothing. A Content-Type the default fields already set is kept.
//
// Failures answer nullopt and fill *error: an URL that is not absolute http
// or https (URL domain BadUrl / UnsupportedUrl), parameters without an
// encoding (request domain InvalidParameters). Safe from any thread.
class HttpRequestSerializer
{
public:
    HttpRequestSerializer();
    virtual ~HttpRequestSerializer();

    // Default header fields of every request this serializer builds; an
    // empty value removes the field.
    void setValue(const QString &value, const QString &field);
    QString value(const QString &field) const;
    HttpHeaderFields defaultHeaderFields() const;

    // Upper-case method names; the default is GET, HEAD and DELETE.
    QSet<QString> methodsEncodingParametersInUri() const;
    void setMethodsEncodingParametersInUri(const QSet<QString> &methods);

    std::optional<HttpRequest> requestWithMethod(const QString &method, const QString &urlString,
                                                 const QVariant &parameters, Error *error = nullptr) const;

    // A multipart/form-data request: the parameters (a dictionary, or none)
    // become form fields first, then `constructBody` appends its parts.
    std::optional<HttpRequest> multipartFormRequestWithMethod(
        const QString &method, const QString &urlString, const QVariant &parameters,
        const std::function<void(MultipartFormBuilder &)> &constructBody, Error *error = nullptr) const;

protected:
    virtual bool encodeBody(HttpRequest &request, const QVariant &parameters, Error *error) const;

private:
    std::optional<HttpRequest> baseRequest(const QString &method, const QString &urlString,
                                           Error *error) const;

    mutable QMutex m_mutex;
    HttpHeaderFields m_defaultHeaders;
    QSet<QString> m_methodsInUri;
};

// Bodies as compact JSON (Content-Type "application/json"). Parameters with
// no JSON form (see platform::Json::serialize) fail with InvalidParameters.
class JsonRequestSerializer : public HttpRequestSerializer
{
protected:
    bool encodeBody(HttpRequest &request, const QVariant &parameters, Error *error) const override;
};

} // namespace platform
