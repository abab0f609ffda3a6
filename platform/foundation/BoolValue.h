#pragma once

#include <QStringView>
#include <QVariant>

namespace platform {

// The phone platform's reading of a text as a flag: leading white space, one
// optional sign ("+" or "-") and any zeros are skipped; the text is YES when
// the next character is Y, y, T, t or a digit 1 to 9, whatever follows, and
// NO otherwise (the end of the text included). So "YES", "true", "1" and
// " -007" are YES; "NO", "no", "n", "false", "00" and "" are NO.
bool stringBoolValue(QStringView text);

// A decoded value as a flag: a text by stringBoolValue(), a boolean as
// itself, a number YES when it is not zero; nothing, JSON null and every
// other kind of value NO.
bool boolValue(const QVariant &value);

} // namespace platform
