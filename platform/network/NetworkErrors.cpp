#include "platform/network/NetworkErrors.h"

namespace platform::NetworkErrors {

Error urlError(UrlError code, const QString &description, const QUrl &url)
{
    QVariantMap userInfo;
    if (!url.isEmpty())
        userInfo.insert(QStringLiteral("url"), url.toString(QUrl::RemoveUserInfo));
    return Error::make(kUrlErrorDomain, code, description, userInfo);
}

Error requestError(RequestError code, const QString &description)
{
    return Error::make(kRequestSerializationErrorDomain, code, description);
}

Error responseError(ResponseError code, const QString &description, int statusCode,
                    const QUrl &url, const QByteArray &body)
{
    return Error::make(kResponseSerializationErrorDomain, code, description,
                       {{QStringLiteral("statusCode"), statusCode},
                        {QStringLiteral("url"), url.toString(QUrl::RemoveUserInfo)},
                        {QStringLiteral("responseData"), body}});
}

bool isCancelled(const Error &error)
{
    return error.domain == kUrlErrorDomain && error.code == Cancelled;
}

} // namespace platform::NetworkErrors
