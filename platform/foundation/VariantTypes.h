#pragma once

#include <QVariant>

namespace platform {

// True for the QVariant types that hold a number of a property list or a
// user-defaults value: booleans, the integer types and the real types.
inline bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace platform
