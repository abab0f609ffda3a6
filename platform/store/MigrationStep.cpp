/*
 * Builds the entries of a MigrationStep's change list; a builder fills the fields its kind uses
 * and leaves the others at their defaults, so an attribute added without a value carries an
 * invalid QVariant.
 */
#include "platform/store/MigrationStep.h"

namespace platform {

ModelChange ModelChange::addAttribute(const QString &entity, const AttributeDescription &attribute,
                                      const QVariant &value)
{
    ModelChange change;
    change.kind = Kind::AddAttribute;
    change.entity = entity;
    change.attribute = attribute.name;
    change.type = attribute.type;
    change.value = value;
    return change;
}

ModelChange ModelChange::renameAttribute(const QString &entity, const QString &from, const QString &to)
{
    ModelChange change;
    change.kind = Kind::RenameAttribute;
    change.entity = entity;
    change.attribute = from;
    change.newName = to;
    return change;
}

} // namespace platform
