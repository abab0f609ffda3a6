#pragma once

#include "platform/text/TextAttributes.h"

#include <QList>
#include <QString>

class QRegularExpression;

namespace platform::ui {

// One match found in a text: where it is and what it says.
struct TextMatch
{
    TextRange range;
    QString text;
    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

// Every non-overlapping match of the expression, in text order; none when
// the expression is invalid.
QList<TextMatch> regularExpressionMatches(const QRegularExpression &expression, const QString &text);

// User handles and hashtags as the community writes them: an "@" or "#" not
// directly after a letter, digit or underscore (so not inside an e-mail
// address), then any run of letters, digits and underscores of any script.
// The name is optional: a lone "@" or "#" is a match too.
QList<TextMatch> userHandleMatches(const QString &text);
QList<TextMatch> hashtagMatches(const QString &text);

} // namespace platform::ui
