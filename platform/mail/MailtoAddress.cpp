#include "platform/mail/MailtoAddress.h"

#include <QByteArray>

namespace platform::mail {

namespace {

// Addresses keep their "@" readable; everything else outside the unreserved
// characters is encoded, including "," ";" "?" "&" "=" and "%".
QByteArray encodedAddresses(const QStringList &addresses)
{
    QByteArrayList parts;
    for (const QString &address : addresses) {
        const QString trimmed = address.trimmed();
        // Blank entries are dropped so that no empty address stands between the commas.
        if (!trimmed.isEmpty())
            parts.append(QUrl::toPercentEncoding(trimmed, QByteArrayLiteral("@")));
    }
    return parts.join(',');
}

// Reduces each kind of line break to "\n" before expanding, so an existing "\r\n" is not doubled:
// "a\r\nb\rc" becomes "a\r\nb\r\nc".
QString withCrlf(const QString &text)
{
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return normalised;
}

// A subject is one header line.
QString singleLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

QUrl mailtoUrl(const MailMessage &message)
{
    QByteArray address = QByteArrayLiteral("mailto:") + encodedAddresses(message.toRecipients);

    QByteArrayList fields;
    // Skips empty values, so "?" and "&" appear only where a field follows.
    const auto add = [&fields](const char *name, const QByteArray &encodedValue) {
        if (!encodedValue.isEmpty())
            fields.append(QByteArray(name) + '=' + encodedValue);
    };
    add("cc", encodedAddresses(message.ccRecipients));
    add("bcc", encodedAddresses(message.bccRecipients));
    add("subject", QUrl::toPercentEncoding(singleLine(message.subject)));
    add("body", QUrl::toPercentEncoding(withCrlf(message.body)));
    if (!fields.isEmpty())
        address += '?' + fields.join('&');
    // The bytes are already encoded; fromEncoded keeps their "%" from being encoded a second time.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

} // namespace platform::mail
