#pragma once

#include "platform/store/EntityDescription.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace platform {

// One change of an entity's stored layout between two versions of a model.
struct ModelChange
{
    enum class Kind {
        AddAttribute,    // a new column; the rows already stored get `value`
        RenameAttribute, // the column `attribute` is called `newName` from now on, its values kept
    };

    Kind kind = Kind::AddAttribute;
    QString entity;                            // as the entity is named at the step's version
    QString attribute;                         // the added attribute, or the old name of a renamed one
    AttributeType type = AttributeType::Int32; // AddAttribute
    QVariant value;                            // AddAttribute: invalid for the type's default (defaultValue())
    QString newName;                           // RenameAttribute

    static ModelChange addAttribute(const QString &entity, const AttributeDescription &attribute,
                                    const QVariant &value = {});
    static ModelChange renameAttribute(const QString &entity, const QString &from, const QString &to);
};

// What leads a store of version `fromVersion` to version fromVersion + 1.
struct MigrationStep
{
    int fromVersion = 0;
    QList<ModelChange> changes;
};

} // namespace platform
