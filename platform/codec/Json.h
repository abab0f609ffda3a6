#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace platform {

// JSON to and from QVariant. Objects are QVariantMap, arrays QVariantList,
// null is a QVariant holding std::nullptr_t (QVariant::fromValue(nullptr)),
// numbers with an integral value that fits are qint64 (also when spelled
// 2.0 or 1e2) and all other numbers double.
namespace Json {

enum class Writing { Compact, Indented };

// Parses an object or array; a lone scalar ("42", "null") at the top level is
// refused. On failure answers nullopt and, when given, fills *error with
// domain "parserError", code 2 and the parser's message.
std::optional<QVariant> parse(const QByteArray &bytes, Error *error = nullptr);

// Writes a QVariantMap, QVariantHash, QVariantList or QStringList made of
// those, QString, bool, int, uint, qint64, double, float and null. nullopt
// for anything else anywhere inside (an invalid QVariant, QByteArray,
// QDateTime...), for NaN and infinities, for quint64 above INT64_MAX (no exact
// JSON number) and for a top-level value that is not an object or array.
std::optional<QByteArray> serialize(const QVariant &value, Writing writing = Writing::Compact);

// True for the null that JSON null becomes.
bool isNull(const QVariant &value);

} // namespace Json
} // namespace platform
