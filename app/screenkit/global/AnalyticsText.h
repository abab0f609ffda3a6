#pragma once

#include <QString>

// Texts for analytics parameters, which never carry a missing value.

// The text, or "NONE" when there is none (a null QString); an empty text is
// a text and stays as it is.
inline QString stringOrNone(const QString &text)
{
    return text.isNull() ? QStringLiteral("NONE") : text;
}

inline QString yesNoStringFromBool(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}
