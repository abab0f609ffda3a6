#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Reading a push's payload, which comes from outside: an entry of another
// type than expected reads as missing, never converted.
namespace RemoteNotificationPayload {

// "type" when it is text; empty otherwise.
QString type(const QVariantMap &payload);
// The "aps" dictionary's "alert" entry as it is (text, dictionary, ...);
// invalid when "aps" is not a dictionary or has no alert.
QVariant alert(const QVariantMap &payload);
// The alert when it is text.
std::optional<QString> alertText(const QVariantMap &payload);

// The push token as lower-case hexadecimal, two characters a byte in byte
// order, leading zeros kept.
QString deviceTokenText(const QByteArray &token);

// A preference value that counts as a number: integers and finite
// floating-point values (not booleans, not numeric text).
bool isNumber(const QVariant &value);

} // namespace RemoteNotificationPayload
