/*
 * Builds HTTP requests from a method, a URL text and parameters. Both public builders start with
 * baseRequest(), which checks the URL and copies the default header fields. requestWithMethod()
 * then extends the query or calls the virtual encodeBody(), the one step the JSON serializer
 * replaces; the multipart builder always writes a body. The mutex guards only the default fields
 * and the method set, and is held just long enough to copy or replace them, so encoding runs
 * unlocked.
 */
#include "platform/network/RequestSerializer.h"

#include "platform/codec/Json.h"
#include "platform/network/NetworkErrors.h"
#include "platform/network/QueryEncoding.h"

namespace platform {

namespace {

const QString kContentType = QStringLiteral("Content-Type");

bool fail(Error *error, const Error &value)
{
    // Callers may pass no error object. The false result lets a failing step fill the error and
    // return in one statement.
    if (error)
        *error = value;
    return false;
}

bool hasParameters(const QVariant &parameters)
{
    return parameters.isValid() && !Json::isNull(parameters);
}

// Form pairs need a dictionary; anything else has no form encoding.
bool formPairs(const QVariant &parameters, QueryEncoding::Pairs &pairs, Error *error)
{
    // No parameters is a success that leaves the pairs as they were, which is empty for the
    // callers here.
    if (!hasParameters(parameters))
        return true;
    if (parameters.typeId() != QMetaType::QVariantMap)
        return fail(error, NetworkErrors::requestError(NetworkErrors::InvalidParameters,
                                                       QStringLiteral("form parameters must be a dictionary")));
    pairs = QueryEncoding::flatten(parameters.toMap());
    return true;
}

void setContentTypeUnlessSet(HttpRequest &request, const QString &type)
{
    // Keeps a type that came from the default header fields.
    if (!request.headerFields.contains(kContentType))
        request.setValue(type, kContentType);
}

} // namespace

HttpRequestSerializer::HttpRequestSerializer()
    : m_methodsInUri{QStringLiteral("GET"), QStringLiteral("HEAD"), QStringLiteral("DELETE")}
{
}

HttpRequestSerializer::~HttpRequestSerializer() = default;

void HttpRequestSerializer::setValue(const QString &value, const QString &field)
{
    QMutexLocker lock(&m_mutex);
    // The header container takes the field first, the reverse of this method's order.
    m_defaultHeaders.setValue(field, value);
}

QString HttpRequestSerializer::value(const QString &field) const
{
    QMutexLocker lock(&m_mutex);
    return m_defaultHeaders.value(field);
}

HttpHeaderFields HttpRequestSerializer::defaultHeaderFields() const
{
    QMutexLocker lock(&m_mutex);
    // Returned as a copy made under the lock, so later setValue() calls do not alter a request
    // already being built.
    return m_defaultHeaders;
}

QSet<QString> HttpRequestSerializer::methodsEncodingParametersInUri() const
{
    QMutexLocker lock(&m_mutex);
    return m_methodsInUri;
}

void HttpRequestSerializer::setMethodsEncodingParametersInUri(const QSet<QString> &methods)
{
    QMutexLocker lock(&m_mutex);
    m_methodsInUri = methods;
}

std::optional<HttpRequest> HttpRequestSerializer::baseRequest(const QString &method,
                                                              const QString &urlString,
                                                              Error *error) const
{
    const QUrl url(urlString, QUrl::StrictMode);
    // The host check also turns away absolute URLs without a host, such as "mailto:x".
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        fail(error, NetworkErrors::urlError(NetworkErrors::BadUrl,
                                            QStringLiteral("not an absolute URL")));
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    // Checked after validity, so this error can carry the parsed URL, while the one above has
    // none.
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        fail(error, NetworkErrors::urlError(NetworkErrors::UnsupportedUrl,
                                            QStringLiteral("unsupported URL scheme"), url));
        return std::nullopt;
    }
    HttpRequest request;
    // Upper case is needed for the lookup in the method set: "get" must match "GET".
    request.method = method.toUpper();
    request.url = url;
    request.headerFields = defaultHeaderFields();
    return request;
}

std::optional<HttpRequest> HttpRequestSerializer::requestWithMethod(const QString &method,
                                                                    const QString &urlString,
                                                                    const QVariant &parameters,
                                                                    Error *error) const
{
    std::optional<HttpRequest> request = baseRequest(method, urlString, error);
    // Returns either the failure from baseRequest() or, without parameters, a finished request
    // with no body and no added Content-Type.
    if (!request || !hasParameters(parameters))
        return request;

    // This choice comes before encodeBody(), so a JSON serializer also puts the parameters of a
    // GET into the query and needs a dictionary for them.
    if (methodsEncodingParametersInUri().contains(request->method)) {
        QueryEncoding::Pairs pairs;
        if (!formPairs(parameters, pairs, error))
            return std::nullopt;
        const QString added = QueryEncoding::encode(pairs);
        // An empty dictionary gives no text; skipping it leaves the URL unchanged, without a bare
        // "?".
        if (!added.isEmpty()) {
            const QString existing = request->url.query(QUrl::FullyEncoded);
            // A query already in the URL stays in front: "x=1" with {"a": 2} becomes "x=1&a=2".
            // Both sides are percent-encoded by now, so an "&" inside a value does not split it.
            request->url.setQuery(existing.isEmpty() ? added : existing + u'&' + added, QUrl::StrictMode);
        }
        return request;
    }
    if (!encodeBody(*request, parameters, error))
        return std::nullopt;
    return request;
}

std::optional<HttpRequest> HttpRequestSerializer::multipartFormRequestWithMethod(
    const QString &method, const QString &urlString, const QVariant &parameters,
    const std::function<void(MultipartFormBuilder &)> &constructBody, Error *error) const
{
    std::optional<HttpRequest> request = baseRequest(method, urlString, error);
    if (!request)
        return std::nullopt;
    QueryEncoding::Pairs pairs;
    if (!formPairs(parameters, pairs, error))
        return std::nullopt;

    MultipartFormBuilder builder;
    // A null value has no counterpart in multipart, so it becomes a field with empty data.
    for (const auto &pair : pairs)
        builder.appendFormField(pair.second.toUtf8(), pair.first);
    if (constructBody)
        constructBody(builder);
    // The body and the content type are read only after the callback, since each added part may
    // change the boundary and the two must agree.
    request->body = builder.body();
    // Replaces even a default Content-Type, unlike encodeBody(): without this boundary the
    // receiver could not split the body.
    request->setValue(builder.contentType(), kContentType);
    return request;
}

bool HttpRequestSerializer::encodeBody(HttpRequest &request, const QVariant &parameters,
                                       Error *error) const
{
    QueryEncoding::Pairs pairs;
    if (!formPairs(parameters, pairs, error))
        return false;
    // Percent-encoded text is pure ASCII, so Latin-1 loses nothing.
    request.body = QueryEncoding::encode(pairs).toLatin1();
    setContentTypeUnlessSet(request, QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    return true;
}

bool JsonRequestSerializer::encodeBody(HttpRequest &request, const QVariant &parameters,
                                       Error *error) const
{
    // Serialized before the request is touched, so a failure leaves its body and header fields as
    // they were.
    const std::optional<QByteArray> body = Json::serialize(parameters);
    if (!body)
        return fail(error, NetworkErrors::requestError(NetworkErrors::InvalidParameters,
                                                       QStringLiteral("parameters have no JSON form")));
    request.body = *body;
    setContentTypeUnlessSet(request, QStringLiteral("application/json"));
    return true;
}

} // namespace platform
