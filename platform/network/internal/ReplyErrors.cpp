#include "platform/network/internal/ReplyErrors.h"

#include "platform/network/NetworkErrors.h"

namespace platform::detail {

using namespace NetworkErrors;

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
        return urlError(Cancelled, localizedDescription(Cancelled), url);
    case AbortReason::TimedOut:
        return urlError(TimedOut, localizedDescription(TimedOut), url);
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
    case QNetworkReply::ContentReSendError:   // closed, and not to be sent again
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
    return urlError(code, localizedDescription(code), url);
}

} // namespace platform::detail
