/*
 * Posts a sign-in code to the token service and turns whatever comes back into either a JSON
 * object or an error. The constructor builds one session that each getToken call uses; a call
 * encodes its parameters as a form or as JSON, adds the caller's headers and starts a task. The
 * serializer passes the raw body through, so the JSON is parsed in the task's callback here and
 * not inside the session. Each outcome then goes through one deliver closure, which moves it to
 * the main thread and fills in an error where there is neither answer nor error.
 */
#include "MovaraMFA/MovaraMFANetworkHelper.h"

#include "MovaraMFA/MovaraMFAError.h"
#include "platform/codec/Json.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/ResponseSerializer.h"

namespace movaramfa {

namespace {

// Hands every answer on as its body, whatever the status: the token
// service's refusals are JSON objects the caller reads like any other.
class AnyStatusBodySerializer : public platform::HttpResponseSerializer
{
public:
    // Ignores the response and leaves the error slot empty, so a 400 with a JSON body reaches
    // getToken's callback as bytes just as a 200 does.
    Result serialize(const platform::HttpResponse &, const QByteArray &body) const override
    {
        return Result{QVariant(body), std::nullopt};
    }
};

platform::Error noAuthCodeData()
{
    return MovaraMFAError::error(MovaraMFAErrorCode::noParamFound, QStringLiteral("no auth code data"));
}

// Text form of a scalar. Other types, such as a list, a nested map or a null, give nullopt, and
// formUrlEncodedData then gives up the whole body.
std::optional<QString> plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return std::nullopt;
    }
}

} // namespace

MovaraMFANetworkHelper::MovaraMFANetworkHelper(bool disableCache)
{
    // Platform sessions are ephemeral already (no cookies, no cache, no
    // credentials kept), so the disable-cache flag has nothing left to turn
    // off. TLS 1.2 is the floor.
    Q_UNUSED(disableCache);
    platform::SessionConfiguration configuration;
    configuration.tlsMinimumProtocolVersion = platform::TlsProtocolVersion::TLSv12;
    configuration.timeoutIntervalForRequest = kTimeoutSeconds;
    m_session = std::make_shared<platform::HttpSessionManager>(QUrl(), configuration);
    m_session->setResponseSerializer(std::make_shared<AnyStatusBodySerializer>());
}

MovaraMFANetworkHelper::~MovaraMFANetworkHelper() = default;

// A QVariantMap iterates in key order, so the pairs come out sorted by key. With code = "a+b" and
// n = 1 the result is code=a%2Bb&n=1. An empty map gives an empty body, not nullopt.
std::optional<QByteArray> MovaraMFANetworkHelper::formUrlEncodedData(const QVariantMap &params)
{
    QByteArrayList pairs;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // One value without a text form drops the whole body, so a request never carries just some
        // of its pairs.
        const std::optional<QString> value = plainText(it.value());
        if (!value)
            return std::nullopt;
        pairs.append(QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(*value));
    }
    return pairs.join('&');
}

void MovaraMFANetworkHelper::getToken(const QUrl &url, const QVariantMap &params,
                                      const QMap<QString, QString> &headers,
                                      MovaraMFANetworkContentType contentType, Completion completion)
{
    platform::HttpRequest request;
    request.method = QStringLiteral("POST");
    request.url = url;
    request.timeoutInterval = kTimeoutSeconds;
    // The body carries an authorisation code: redirects may not take it to
    // another origin.
    request.carriesCredential = true;
    const bool form = contentType == MovaraMFANetworkContentType::formUrlEncoded;
    // A body that cannot be written is left out; the server's answer says
    // what that means.
    if (form)
        request.body = formUrlEncodedData(params).value_or(QByteArray());
    else
        request.body = platform::Json::serialize(params).value_or(QByteArray());
    // Set before the caller's headers are looked at: an entry of theirs under this same key is
    // then skipped, and the type keeps matching the way the body was encoded.
    request.setValue(form ? QStringLiteral("application/x-www-form-urlencoded") : QStringLiteral("application/json"),
                     QStringLiteral("Content-Type"));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (!request.headerFields.contains(it.key()))
            request.setValue(it.value(), it.key());
    }

    auto deliver = [completion = std::move(completion)](const std::optional<QVariantMap> &answer,
                                                       const std::optional<platform::Error> &error) {
        // Always later on the main thread, never inside getToken.
        platform::Dispatch::runOnMainThread([completion, answer, error] {
            // If both are set the error wins, and if neither is set the "no auth code data" error
            // is used, so the completion gets exactly one of the two.
            if (answer && !error)
                completion(answer, std::nullopt);
            else
                completion(std::nullopt, error ? *error : noAuthCodeData());
        });
    };

    // The callback captures deliver and not this, so it uses nothing of the helper when the answer
    // arrives.
    const platform::HttpTaskPtr task = m_session->dataTask(
        request, nullptr, nullptr,
        [deliver](const platform::HttpTaskPtr &, const std::optional<platform::HttpResponse> &,
                  const QVariant &object, const std::optional<platform::Error> &error) {
            if (error) {
                deliver(std::nullopt, error);
                return;
            }
            const QByteArray body = object.toByteArray();
            platform::Error parseError;
            const std::optional<QVariant> parsed = platform::Json::parse(body, &parseError);
            if (!parsed) {
                deliver(std::nullopt, parseError);
                return;
            }
            // An array or a bare number is valid JSON but holds no named fields: both arguments
            // stay empty, and deliver supplies the error.
            if (parsed->typeId() == QMetaType::QVariantMap)
                deliver(parsed->toMap(), std::nullopt);
            else
                deliver(std::nullopt, std::nullopt);
        });
    task->resume();
}

} // namespace movaramfa
