#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The "auth_key" of a signed request: the SHA-256 digest, as 64 lower-case
// hexadecimal digits, of a canonical text of the request's parameters.
//
// Canonical text: a dictionary is "key:value" pairs joined by ";" in
// ascending key order (plain code-unit comparison, capitals first); a list
// is its elements joined by "," inside "[" and "]"; nested dictionaries have
// no brackets, nested lists keep theirs; other values are their plain text
// (a number as its decimal numeral). The digest is no secret: it only ties
// the header to the parameters it was made for.
namespace APISignHelper {

// Empty text (no digest) for no value.
QString signKeyForParameters(const QVariant &parameters);
QString signSourceForDictionary(const QVariantMap &dictionary);
QString signSourceForArray(const QVariantList &array);

} // namespace APISignHelper
