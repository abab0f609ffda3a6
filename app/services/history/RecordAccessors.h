#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"

#include <QString>

// Each record class lists its attributes once, as an X-macro of
// (kind, getter, setter) entries; the list expands here into typed accessors
// in the class (KOVA_RECORD_ATTRIBUTES) and into the entity's attribute
// descriptions in the model, in the same order.
//
// Kinds: Int16, Int32, Int64, Float, Double, Bool, String, Binary.
//
// A record's list is its entity's table layout: changing it changes the
// log store's model (see KovaModel::kVersion).

// Expands, inside the record class, into the attributes' declaration
// indexes (Attribute::name) and the typed accessors, which reach each value
// by its index without searching the entity's names.
#define KOVA_RECORD_ATTRIBUTES(LIST)                                                                                   \
    struct Attribute                                                                                                   \
    {                                                                                                                  \
        enum : int { LIST(KOVA_RECORD_ATTRIBUTE_INDEX) };                                                              \
    };                                                                                                                 \
    LIST(KOVA_RECORD_ACCESSORS)

#define KOVA_RECORD_ATTRIBUTE_INDEX(kind, name, setter) name,

#define KOVA_RECORD_ACCESSORS(kind, name, setter) KOVA_RECORD_ACCESSORS_##kind(name, setter)

#define KOVA_RECORD_INTEGER_ACCESSORS(type, name, setter)                                                              \
    type name() const { return static_cast<type>(integerValueAt(Attribute::name, QStringLiteral(#name))); }           \
    void setter(type value)                                                                                            \
    {                                                                                                                  \
        setValueAt(Attribute::name, QStringLiteral(#name), QVariant::fromValue<qint64>(value));                         \
    }

#define KOVA_RECORD_ACCESSORS_Int16(name, setter) KOVA_RECORD_INTEGER_ACCESSORS(qint16, name, setter)
#define KOVA_RECORD_ACCESSORS_Int32(name, setter) KOVA_RECORD_INTEGER_ACCESSORS(qint32, name, setter)
#define KOVA_RECORD_ACCESSORS_Int64(name, setter) KOVA_RECORD_INTEGER_ACCESSORS(qint64, name, setter)
#define KOVA_RECORD_ACCESSORS_Float(name, setter)                                                                     \
    float name() const { return static_cast<float>(doubleValueAt(Attribute::name, QStringLiteral(#name))); }          \
    void setter(float value) { setValueAt(Attribute::name, QStringLiteral(#name), static_cast<double>(value)); }
#define KOVA_RECORD_ACCESSORS_Double(name, setter)                                                                    \
    double name() const { return doubleValueAt(Attribute::name, QStringLiteral(#name)); }                             \
    void setter(double value) { setValueAt(Attribute::name, QStringLiteral(#name), value); }
#define KOVA_RECORD_ACCESSORS_Bool(name, setter)                                                                      \
    bool name() const { return integerValueAt(Attribute::name, QStringLiteral(#name)) != 0; }                         \
    void setter(bool value) { setValueAt(Attribute::name, QStringLiteral(#name), value); }
#define KOVA_RECORD_ACCESSORS_String(name, setter)                                                                    \
    QString name() const { return valueAt(Attribute::name, QStringLiteral(#name)).toString(); }                       \
    void setter(const QString &value) { setValueAt(Attribute::name, QStringLiteral(#name), value); }
#define KOVA_RECORD_ACCESSORS_Binary(name, setter)                                                                    \
    QByteArray name() const { return valueAt(Attribute::name, QStringLiteral(#name)).toByteArray(); }                 \
    void setter(const QByteArray &value) { setValueAt(Attribute::name, QStringLiteral(#name), value); }

#define KOVA_RECORD_ATTRIBUTE_DESCRIPTION(kind, name, setter)                                                          \
    platform::AttributeDescription{QStringLiteral(#name), platform::AttributeType::kind},
