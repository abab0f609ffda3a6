#pragma once

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace kova::test {

// Passes when `text`, something the app shows or mails, names no part of a
// phone: the app runs on a desktop, which has no phone system or model, no
// side buttons and no ringer. Fails naming the first such word.
inline ::testing::AssertionResult namesNoPhonePart(const QString &text)
{
    static const QRegularExpression phoneWords(
        QStringLiteral(R"(\b(iOS|iPhone\w*|iPad|iPod|phone\w*|side buttons?|side of your \w+|ringer)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = phoneWords.match(text);
    if (!match.hasMatch())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << qPrintable(match.captured(0)) << "\" in \"" << qPrintable(text)
                                         << "\"";
}

} // namespace kova::test
