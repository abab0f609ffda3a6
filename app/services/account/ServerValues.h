#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// How the account records read the values of decoded web answers. A value of
// an unexpected kind never fails a read; it converts the way the service's
// first clients read it.
namespace ServerValues {

// The entry under `key` as text; `defaultValue` when it is missing or null.
// A number is written in decimal.
QString stringForKey(const QVariantMap &dictionary, const QString &key, const QString &defaultValue = QString());

// A number truncated toward zero, or the leading integer of a text ("2",
// " 2 people"); anything else 0. Kept in 32 bits by dropping the high bits.
qint32 int32Value(const QVariant &value);
// The same in 64 bits, for ids.
qint64 int64Value(const QVariant &value);

// A boolean or number as itself (non-zero is true); a text is true when it
// starts, after blanks and zeros, with one of "YyTt1-9"; anything else false.
bool boolValue(const QVariant &value);

// The value as a debug text, "(null)" when missing.
QString debugText(const QVariant &value);

} // namespace ServerValues
