#pragma once

#include <QString>
#include <QVariant>

// Reads of the values in the plan file. The file is package data, but a
// damaged or hand-edited copy must still load: a value of the wrong kind reads
// as absent instead of failing the plan.
namespace PlanFileValues {

// A number, or the leading integer of a numeric string ("90", " 90 s"),
// truncated toward zero and kept within 64 bits. Anything else, a missing
// value included, reads as 0.
qint64 integerValue(const QVariant &value);

// The text of a string value; a null QString for anything else.
QString stringValue(const QVariant &value);

// The dictionary of a dictionary value; an empty one for anything else.
QVariantMap dictionaryValue(const QVariant &value);

} // namespace PlanFileValues
