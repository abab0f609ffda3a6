#include "platform/text/WebAddressDetector.h"

#include <QRegularExpression>

namespace platform::ui {

namespace {

const QRegularExpression &webAddressExpression()
{
    // Top-level domains a bare name must end in; kept to common ones so that
    // "notes.txt" or "e.g" stay plain words.
    static const QString topLevel = QStringLiteral(
        "com|org|net|edu|gov|mil|int|info|biz|io|co|ai|app|dev|me|tv|fm|ly|us|uk|ca|au|nz|ie|de|fr|es|it|nl|"
        "be|ch|at|se|no|dk|fi|pl|pt|ru|jp|cn|kr|in|br|mx|za|eu|club|blog|shop|online|site|store|tech|xyz");
    static const QString label = QStringLiteral("[a-z0-9](?:[a-z0-9\\-]*[a-z0-9])?");
    static const QString tail = QStringLiteral("(?::\\d{1,5})?(?:[/?#][^\\s<>\"]*)?");
    static const QRegularExpression expression(
        QStringLiteral("(?<![\\w@.\\-/])(?:https?://[^\\s<>\"]+"
                       "|www\\.(?:%1\\.)+[a-z]{2,63}(?![\\w\\-@])%2"
                       "|(?:%1\\.)+(?:%3)(?![\\w\\-@])%2)")
            .arg(label, tail, topLevel),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

bool isTrailingPunctuation(QChar c)
{
    return QStringLiteral(".,;:!?'\"").contains(c);
}

// Drops sentence punctuation and closing brackets the address did not open.
QString trimmedAddress(QString text)
{
    static const QString opening = QStringLiteral("([{");
    static const QString closing = QStringLiteral(")]}");
    while (!text.isEmpty()) {
        const QChar last = text.back();
        const qsizetype bracket = closing.indexOf(last);
        if (isTrailingPunctuation(last)
            || (bracket >= 0 && text.count(opening.at(bracket)) < text.count(last)))
            text.chop(1);
        else
            break;
    }
    return text;
}

} // namespace

QList<WebAddressMatch> detectWebAddresses(const QString &text)
{
    QList<WebAddressMatch> found;
    for (const TextMatch &candidate : regularExpressionMatches(webAddressExpression(), text)) {
        const QString address = trimmedAddress(candidate.text);
        const QUrl url = webAddressUrl(address);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        found.append({TextMatch{TextRange{candidate.range.location, address.size()}, address}, url});
    }
    return found;
}

QUrl webAddressUrl(const QString &linkText)
{
    // "example.com:8080" is a host and port, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[a-z][a-z0-9+.\\-]*:(?!\\d)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = linkText.trimmed();
    if (trimmed.isEmpty())
        return {};
    return QUrl(scheme.match(trimmed).hasMatch() ? trimmed : QStringLiteral("http://") + trimmed);
}

bool isOpenableWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // A user name or password before the host makes the address read as
    // one site ("http://trusted.example@other.example/") and open another.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty() && url.userInfo().isEmpty();
}

} // namespace platform::ui
