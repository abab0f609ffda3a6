/*
 * Looks up attributes and relationships by name and defines which form each attribute type's
 * values take. All integer widths are carried as qint64 and both floating types as double, so
 * readers deal with few QVariant types whatever the column's width.
 */
#include "platform/store/EntityDescription.h"

namespace platform {

int EntityDescription::attributeIndex(const QString &attribute) const
{
    // A linear search with exact, case-sensitive comparison; the first match wins if a name occurs
    // twice.
    for (int i = 0; i < attributes.size(); ++i) {
        if (attributes[i].name == attribute)
            return i;
    }
    return -1;
}

int EntityDescription::relationshipIndex(const QString &relationship) const
{
    for (int i = 0; i < relationships.size(); ++i) {
        if (relationships[i].name == relationship)
            return i;
    }
    return -1;
}

bool isNumeric(AttributeType type)
{
    // Bool counts as numeric, as it lives in a cell like the integers. Whatever is not numeric
    // gets a place among the texts in AttributeLayout.
    return type != AttributeType::String && type != AttributeType::Binary;
}

QVariant defaultValue(AttributeType type)
{
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
        return QVariant::fromValue<qint64>(0);
    case AttributeType::Float:
    case AttributeType::Double:
        return QVariant(0.0);
    case AttributeType::Bool:
        return QVariant(false);
    case AttributeType::String:
    case AttributeType::Binary:
        return QVariant();
    }
    return QVariant();
}

QVariant normalizedValue(AttributeType type, const QVariant &value)
{
    // Must agree with AttributeValues::set(), which does the number conversions itself and calls
    // this only for texts. A value that cannot be converted to a number becomes 0.
    switch (type) {
    case AttributeType::Int16:
        return QVariant::fromValue<qint64>(static_cast<qint16>(value.toLongLong()));
    case AttributeType::Int32:
        return QVariant::fromValue<qint64>(static_cast<qint32>(value.toLongLong()));
    case AttributeType::Int64:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case AttributeType::Float:
        // The detour through float drops the digits a float cannot hold: 0.1 becomes about
        // 0.100000001.
        return QVariant(static_cast<double>(static_cast<float>(value.toDouble())));
    case AttributeType::Double:
        return QVariant(value.toDouble());
    case AttributeType::Bool:
        return QVariant(value.toBool());
    case AttributeType::String:
        // An invalid value stays invalid instead of turning into an empty string, so "none" and
        // "empty" remain distinct.
        return value.isNull() ? QVariant() : QVariant(value.toString());
    case AttributeType::Binary:
        return value.isNull() ? QVariant() : QVariant(value.toByteArray());
    }
    return QVariant();
}

} // namespace platform
