#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform::mail {

// A message as a mailto: address (RFC 6068) for the desktop's mail handler.
// Every part is percent-encoded, so nothing in a recipient, the subject or
// the body can add header fields or end the address early; line breaks in
// the body travel as CRLF and a subject stays on one line.
struct MailMessage
{
    QStringList toRecipients;
    QStringList ccRecipients;
    QStringList bccRecipients;
    QString subject;
    QString body;
};

QUrl mailtoUrl(const MailMessage &message);

} // namespace platform::mail
