#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace platform {

enum class AttributeType { Int16, Int32, Int64, Float, Double, Bool, String, Binary };

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::Int32;
};

enum class DeleteRule {
    Nullify, // the objects on the other side lose their link
    Cascade, // the objects on the other side are deleted too
};

struct RelationshipDescription
{
    QString name;
    QString destination; // entity name
    QString inverse;     // relationship name on the destination
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
};

// One entity of a model: its attributes (a column each) and relationships.
// Names must be plain identifiers; the model refuses anything else, so the
// SQL built from them never carries outside text.
struct EntityDescription
{
    QString name;
    QList<AttributeDescription> attributes;
    QList<RelationshipDescription> relationships;

    // Index of the attribute or relationship, -1 when there is none.
    int attributeIndex(const QString &attribute) const;
    int relationshipIndex(const QString &relationship) const;
};

// The value a new object reads for an attribute it was never given: 0, NO,
// 0.0 for numbers; a null string or null bytes otherwise.
QVariant defaultValue(AttributeType type);

// `value` converted to what the attribute holds (float rounding, integer
// width); an invalid QVariant for a null string or bytes.
QVariant normalizedValue(AttributeType type, const QVariant &value);

bool isNumeric(AttributeType type);

} // namespace platform
