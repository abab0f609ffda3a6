#pragma once

#include "platform/network/HttpHeaderFields.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace platform {

// A request as a value ("mutable request"): copy it, change it, send it again.
struct HttpRequest
{
    QString method = QStringLiteral("GET");
    QUrl url;
    HttpHeaderFields headerFields;
    QByteArray body;
    // Seconds without progress after which the request fails with TimedOut;
    // 0 takes the session configuration's timeoutIntervalForRequest.
    double timeoutInterval = 0.0;
    // The body (or URL) carries a credential, e.g. a refresh token: such a
    // request follows redirects only within its own origin, as one with a
    // credential header field does (CredentialHeaderFields).
    bool carriesCredential = false;
    // The request only reads: the service answers it alike however often it
    // comes, whatever its method (an API that reads with POST). When its
    // connection closes before the answer, as a kept-alive connection does
    // when the server ends it for standing idle just as the request goes
    // out, the connection pool sends it again on a new connection as it
    // does a GET; any other POST fails as a lost connection.
    bool readOnly = false;

    // Header field helpers (see HttpHeaderFields for the refusal rules).
    bool setValue(const QString &value, const QString &field) { return headerFields.setValue(field, value); }
    QString value(const QString &field) const { return headerFields.value(field); }

    bool operator==(const HttpRequest &other) const = default;
};

} // namespace platform
