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

// The column of an attribute. A store that gains the attribute later gets
// the same column as a store made with it.
inline const char *columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::Float:
    case AttributeType::Double:
        return "REAL NOT NULL DEFAULT 0";
    case AttributeType::String:
        return "TEXT";
    case AttributeType::Binary:
        return "BLOB";
    default:
        return "INTEGER NOT NULL DEFAULT 0";
    }
}

} // namespace platform::sqlite
