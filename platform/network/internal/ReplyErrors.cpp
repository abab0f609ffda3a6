#include "platform/network/internal/ReplyErrors.h"

#include "platform/network/NetworkErrors.h"

namespace platform::detail {

using namespace NetworkErrors;

namespace {

// Fixed texts: Qt's own messages repeat the URL with its query, which may
// carry parameters.
QString describe(UrlError code)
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
    case UnsupportedUrl: return QStringLiteral("unsupported URL");
    case BadServerResponse: return QStringLiteral("The server sent a malformed answer.");
    default: return QStringLiteral("An unknown network error occurred.");
    }
}

} // namespace

bool isTransportFailure(QNetworkReply::NetworkError error, bool hasHttpStatus, AbortReason reason)
{
    if (reason != AbortReason::None)
        return true;
    if (error == QNetworkReply::NoError)
        return false;
    if (!hasHttpStatus)
        return true;
    // Errors of the connection itself (1-99), of a proxy (101-199) and of
    // the protocol machinery; Qt's other codes stand for HTTP statuses.
    const int code = int(error);
    return code < 100 || (code > 100 && code < 200) || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

Error transportError(QNetworkReply::NetworkError error, AbortReason reason, bool sslErrorsSeen,
                     const QUrl &url)
{
    switch (reason) {
    case AbortReason::Cancelled:
        return urlError(Cancelled, describe(Cancelled), url);
    case AbortReason::TimedOut:
        return urlError(TimedOut, describe(TimedOut), url);
    case AbortReason::TrustRejected:
        return urlError(SecureConnectionFailed, QStringLiteral("The server's certificate was rejected."), url);
    case AbortReason::FileWriteFailed:
        return urlError(CannotWriteToFile, QStringLiteral("The download could not be written."), url);
    case AbortReason::None:
        break;
    }

    UrlError code = Unknown;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        code = CannotConnectToHost;
        break;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        code = NetworkConnectionLost;
        break;
    case QNetworkReply::HostNotFoundError:
        code = CannotFindHost;
        break;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        code = TimedOut;
        break;
    case QNetworkReply::OperationCanceledError:
        code = Cancelled;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        code = sslErrorsSeen ? ServerCertificateUntrusted : SecureConnectionFailed;
        break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        code = NotConnectedToInternet;
        break;
    case QNetworkReply::TooManyRedirectsError:
        code = TooManyRedirects;
        break;
    case QNetworkReply::InsecureRedirectError:
        code = RedirectRefused;
        break;
    case QNetworkReply::ProtocolUnknownError:
        code = UnsupportedUrl;
        break;
    case QNetworkReply::ProtocolFailure:
        code = BadServerResponse;
        break;
    default:
        code = Unknown;
        break;
    }
    return urlError(code, describe(code), url);
}

} // namespace platform::detail
