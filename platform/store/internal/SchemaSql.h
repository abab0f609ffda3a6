#pragma once

#include "platform/store/EntityDescription.h"

#include <QByteArray>
#include <QString>

namespace platform::sqlite {

// An entity or attribute name as an SQL identifier (the model admits plain
// identifiers only).
inline QByteArray quoted(const QString &identifier)
{
    return '"' + identifier.toUtf8() + '"';
}

// The column of an attribute, as SQLite reports it back (PRAGMA
// table_info): its declared type, whether it refuses NULL, and its default
// (empty for none). A store that gains the attribute later gets the same
// column as a store made with it.
struct ColumnShape
{
    QByteArray type;
    bool notNull = false;
    QByteArray defaultValue;

    bool operator==(const ColumnShape &) const = default;
};

inline ColumnShape columnShape(AttributeType type)
{
    switch (type) {
    case AttributeType::Float:
    case AttributeType::Double:
        return {"REAL", true, "0"};
    case AttributeType::String:
        return {"TEXT", false, {}};
    case AttributeType::Binary:
        return {"BLOB", false, {}};
    default:
        return {"INTEGER", true, "0"};
    }
}

// A column's definition as CREATE TABLE and ADD COLUMN take it.
inline QByteArray columnDefinition(const ColumnShape &shape)
{
    QByteArray definition = shape.type;
    if (shape.notNull)
        definition += " NOT NULL";
    if (!shape.defaultValue.isEmpty())
        definition += " DEFAULT " + shape.defaultValue;
    return definition;
}

inline QByteArray columnType(AttributeType type)
{
    return columnDefinition(columnShape(type));
}

} // namespace platform::sqlite
