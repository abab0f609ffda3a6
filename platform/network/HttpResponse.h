#pragma once

#include "platform/network/HttpHeaderFields.h"

#include <QString>
#include <QUrl>

namespace platform {

// The head of an HTTP answer.
struct HttpResponse
{
    int statusCode = 0;
    QUrl url;                       // after any redirects
    HttpHeaderFields headerFields;  // as received

    QString value(const QString &field) const { return headerFields.value(field); }
    // The Content-Type without parameters, lower-cased ("application/json").
    QString mimeType() const
    {
        return value(QStringLiteral("Content-Type")).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    }

    bool operator==(const HttpResponse &other) const = default;
};

} // namespace platform
