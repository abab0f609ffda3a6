#include "platform/text/TextMatch.h"

#include <QRegularExpression>

namespace platform::ui {

namespace {

// Compiled once and shared. Unicode properties make \w and the look-behind
// cover every script, not just ASCII, so "é@x" holds no handle and "@émile"
// is one whole handle.
const QRegularExpression &userHandleExpression()
{
    static const QRegularExpression expression(QStringLiteral("(?<!\\w)@([\\w\\_]+)?"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

const QRegularExpression &hashtagExpression()
{
    static const QRegularExpression expression(QStringLiteral("(?<!\\w)#([\\w\\_]+)?"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

} // namespace

QList<TextMatch> regularExpressionMatches(const QRegularExpression &expression, const QString &text)
{
    QList<TextMatch> matches;
    if (!expression.isValid())
        return matches;
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() > 0)
            matches.append({TextRange{match.capturedStart(), match.capturedLength()}, match.captured()});
    }
    return matches;
}

QList<TextMatch> userHandleMatches(const QString &text)
{
    return regularExpressionMatches(userHandleExpression(), text);
}

QList<TextMatch> hashtagMatches(const QString &text)
{
    return regularExpressionMatches(hashtagExpression(), text);
}

} // namespace platform::ui
