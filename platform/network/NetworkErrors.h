#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>

// The errors of the HTTP client, in three domains.
//
// URL loading (kUrlErrorDomain): the request never got a usable HTTP
// answer. userInfo carries "url" (the request's URL text, without user
// information) when one is known.
//
// Response serialization (kResponseSerializationErrorDomain): an HTTP answer
// arrived but is not acceptable. userInfo always carries "statusCode" (int),
// "url" (the answer's URL after redirects) and "responseData" (the raw body,
// for callers that read a service's error message; never logged).
//
// Request serialization (kRequestSerializationErrorDomain): the request could
// not be built from the caller's parameters.
namespace platform::NetworkErrors {

inline const QString kUrlErrorDomain = QStringLiteral("platform.network.url");
inline const QString kResponseSerializationErrorDomain = QStringLiteral("platform.network.response");
inline const QString kRequestSerializationErrorDomain = QStringLiteral("platform.network.request");

// Codes of kUrlErrorDomain.
enum UrlError : int {
    Unknown = -1,
    Cancelled = -999,               // cancel() before the task completed
    BadUrl = -1000,                 // not an absolute http(s) URL
    TimedOut = -1001,               // no progress within the request's time-out
    UnsupportedUrl = -1002,         // a scheme other than http and https
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    TooManyRedirects = -1007,
    NotConnectedToInternet = -1009,
    RedirectRefused = -1010,        // a redirect the request's policy forbids (other origin, or https -> http)
    BadServerResponse = -1011,      // the server broke the HTTP protocol
    SecureConnectionFailed = -1200, // TLS handshake failed, or the trust hook rejected the server
    ServerCertificateUntrusted = -1202, // chain or host name did not verify
    CannotCreateFile = -3000,       // download: no temporary file
    CannotWriteToFile = -3003,      // download: writing the temporary file failed
    CannotMoveFile = -3005,         // download: the file could not be put at its destination
};

// Codes of kResponseSerializationErrorDomain.
enum ResponseError : int {
    UnacceptableStatusCode = 1, // status outside 200-299
    NotJson = 2,                // the body does not parse as a JSON object or array
};

// Codes of kRequestSerializationErrorDomain.
enum RequestError : int {
    InvalidParameters = 1, // parameters with no JSON / form encoding
};

// The text a person is shown for a URL-domain error.
QString localizedDescription(UrlError code);

Error urlError(UrlError code, const QString &description, const QUrl &url = {});
Error requestError(RequestError code, const QString &description);
Error responseError(ResponseError code, const QString &description, int statusCode,
                    const QUrl &url, const QByteArray &body);

// True for a URL-domain error with code Cancelled.
bool isCancelled(const Error &error);

} // namespace platform::NetworkErrors
