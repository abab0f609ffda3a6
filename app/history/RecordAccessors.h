/*
 * Builds typed getters and setters, and the matching attribute descriptions, from one list per
 * record class. The kind token selects the accessor macro by pasting, and the same token names the
 * attribute type in the description, so the two cannot drift apart. No member variables are
 * generated: the accessors read and write values of the record by attribute name.
 */
#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"

#include <QString>

// Each record class lists its attributes once, as an X-macro of
// (kind, getter, setter) entries; the list expands here into typed accessors
// in the class and into the entity's attribute descriptions in the model.
//
// Kinds: Int16, Int32, Int64, Float, Double, Bool, String, Binary.

#define KOVA_RECORD_ACCESSORS(kind, name, setter) KOVA_RECORD_ACCESSORS_##kind(name, setter)

// The getter's name, turned into a string, is the storage key, so renaming a getter also renames
// the attribute. The setter widens to qint64 and the getter narrows with a cast that does not
// check the range: a stored 70000 read as Int16 comes back as 4464.
#define KOVA_RECORD_INTEGER_ACCESSORS(type, name, setter)                                                              \
    type name() const { return static_cast<type>(integerValue(QStringLiteral(#name))); }                              \
    void setter(type value) { setValue(QStringLiteral(#name), QVariant::fromValue<qint64>(value)); }

#define KOVA_RECORD_ACCESSORS_Int16(name, setter) KOVA_RECORD_INTEGER_ACCESSORS(qint16, name, setter)
#define KOVA_RECORD_ACCESSORS_Int32(name, setter) KOVA_RECORD_INTEGER_ACCESSORS(qint32, name, setter)
#define KOVA_RECORD_ACCESSORS_Int64(name, setter) KOVA_RECORD_INTEGER_ACCESSORS(qint64, name, setter)
// The float is widened before it is stored, so Float and Double attributes both hand setValue a
// double. Widening is exact, but 0.1f is then held as about 0.1000000015.
#define KOVA_RECORD_ACCESSORS_Float(name, setter)                                                                     \
    float name() const { return floatValue(QStringLiteral(#name)); }                                                  \
    void setter(float value) { setValue(QStringLiteral(#name), static_cast<double>(value)); }
#define KOVA_RECORD_ACCESSORS_Double(name, setter)                                                                    \
    double name() const { return doubleValue(QStringLiteral(#name)); }                                                \
    void setter(double value) { setValue(QStringLiteral(#name), value); }
#define KOVA_RECORD_ACCESSORS_Bool(name, setter)                                                                      \
    bool name() const { return boolValue(QStringLiteral(#name)); }                                                    \
    void setter(bool value) { setValue(QStringLiteral(#name), value); }
#define KOVA_RECORD_ACCESSORS_String(name, setter)                                                                    \
    QString name() const { return stringValue(QStringLiteral(#name)); }                                               \
    void setter(const QString &value) { setValue(QStringLiteral(#name), value); }
#define KOVA_RECORD_ACCESSORS_Binary(name, setter)                                                                    \
    QByteArray name() const { return dataValue(QStringLiteral(#name)); }                                              \
    void setter(const QByteArray &value) { setValue(QStringLiteral(#name), value); }

// The trailing comma lets a whole list expand inside a braced initializer. A new kind needs both
// an AttributeType enumerator of that name and an accessor macro above; the setter goes unused
// here but must be accepted, since list entries have three parts.
#define KOVA_RECORD_ATTRIBUTE_DESCRIPTION(kind, name, setter)                                                          \
    platform::AttributeDescription{QStringLiteral(#name), platform::AttributeType::kind},
