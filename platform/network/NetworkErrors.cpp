/*
 * Builds the HTTP client's error values and supplies the fixed text for URL loading failures. Each
 * builder ties one code enum to its own domain, so a code cannot be paired with the wrong domain
 * by accident. Code numbers repeat between domains: 1 is both UnacceptableStatusCode and
 * InvalidParameters. A code therefore means something only together with its domain.
 */
#include "platform/network/NetworkErrors.h"

namespace platform::NetworkErrors {

Error urlError(UrlError code, const QString &description, const QUrl &url)
{
    QVariantMap userInfo;
    // Without a URL the key is left out, so readers must expect it to be missing.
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
    // All three keys are set even when the URL or body is empty. Only the user information is
    // removed from the URL; its path and query stay.
    return Error::make(kResponseSerializationErrorDomain, code, description,
                       {{QStringLiteral("statusCode"), statusCode},
                        {QStringLiteral("url"), url.toString(QUrl::RemoveUserInfo)},
                        {QStringLiteral("responseData"), body}});
}

// Fixed texts: Qt's own messages repeat the URL with its query, which may
// carry parameters.
QString localizedDescription(UrlError code)
{
    switch (code) {
    case CannotConnectToHost: return QStringLiteral("Could not connect to the server.");
    case NetworkConnectionLost: return QStringLiteral("The network connection was lost.");
    case CannotFindHost: return QStringLiteral("A server with the specified hostname could not be found.");
    case TimedOut: return QStringLiteral("The request timed out.");
    case Cancelled: return QStringLiteral("cancelled");
    case ServerCertificateUntrusted: return QStringLiteral("The certificate for this server is invalid.");
    case SecureConnectionFailed: return QStringLiteral("A TLS error has occurred and a secure connection to the server cannot be made.");
    case NotConnectedToInternet: return QStringLiteral("The Internet connection appears to be offline.");
    case TooManyRedirects: return QStringLiteral("There were too many redirects.");
    case RedirectRefused: return QStringLiteral("A redirect to another origin or to plain HTTP was refused.");
    case BadUrl: return QStringLiteral("bad URL");
    case UnsupportedUrl: return QStringLiteral("unsupported URL");
    case BadServerResponse: return QStringLiteral("The server sent a malformed answer.");
    // Unknown and the three file codes, such as CannotCreateFile, end up here.
    default: return QStringLiteral("An unknown network error occurred.");
    }
}

bool isCancelled(const Error &error)
{
    // The domain is compared as well, because another domain may use the same number.
    return error.domain == kUrlErrorDomain && error.code == Cancelled;
}

} // namespace platform::NetworkErrors
