#pragma once

#include <QString>

namespace platform::ui {

// Button texts are shown literally: Qt would take a single "&" as a keyboard
// mnemonic marker and drop it.
inline QString literalButtonText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

} // namespace platform::ui
