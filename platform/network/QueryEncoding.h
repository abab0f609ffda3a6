#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// The form encoding of parameters, shared by URL queries, form bodies and the
// form fields of multipart bodies.
//
// A dictionary becomes name/value pairs in key order; a nested dictionary
// adds "[key]" to the name ("user[name]"), a list adds "[]" per element.
// Values: text as is, true/false as "true"/"false", numbers as their shortest
// decimal form, JSON null as a name without value (null QString).
namespace platform::QueryEncoding {

using Pairs = QList<QPair<QString, QString>>;

Pairs flatten(const QVariantMap &parameters);

// "a=1&b%5B%5D=x": every byte except RFC 3986's unreserved characters is
// percent-encoded in UTF-8, in names and in values.
QString encode(const Pairs &pairs);

} // namespace platform::QueryEncoding
